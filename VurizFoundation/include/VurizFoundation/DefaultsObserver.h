// DefaultsChangeObserver: runs handlers on the main thread whenever a value of a user-defaults store
// changes under one of the observed keys.
//
// The observer registers with the store once per key, however often the key is observed, and keeps
// an ordered list of handlers per key; a change runs the key's handlers, in registration order, on
// the main thread: at once when the store reports it there, else queued on the main queue. Handlers
// are not told which key changed and are never removed; destroying the observer unregisters every
// key. `observe` is thread-safe and may be called from a handler.
//
//   auto observer = std::make_unique<DefaultsChangeObserver>(Foundation::UserDefaults::standard());
//   observer->observe({"debugMarket", "debugStorefront"}, [] { reloadMarket(); });
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Foundation/ObservationToken.h"
#include "Foundation/UserDefaults.h"

namespace VurizFoundation {

class DefaultsChangeObserver {
public:
    // A block run on the main thread after a change.
    using Handler = std::function<void()>;

    // Observes `defaults` (must not be null).
    explicit DefaultsChangeObserver(std::shared_ptr<Foundation::UserDefaults> defaults);
    // Unregisters every observed key from the store.
    ~DefaultsChangeObserver();
    DefaultsChangeObserver(const DefaultsChangeObserver&) = delete;
    DefaultsChangeObserver& operator=(const DefaultsChangeObserver&) = delete;

    // Runs `handler` after every later change under any of `keys`.
    void observe(const std::vector<std::string>& keys, Handler handler);

    // The store's change callback: hands the handlers of `keyPath` (none: nothing) to the main thread.
    void observeValue(std::optional<std::string_view> keyPath);

    const std::shared_ptr<Foundation::UserDefaults>& defaults() const { return defaults_; }

private:
    std::shared_ptr<Foundation::UserDefaults> defaults_;
    std::mutex lock_;
    // A key has an entry exactly when the observer is registered with the store for it.
    std::unordered_map<std::string, std::vector<Handler>> handlers_;
    std::unordered_map<std::string, Foundation::ObservationToken> registrations_;
};

}  // namespace VurizFoundation
