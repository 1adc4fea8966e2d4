#pragma once
// Once / Lazy<T>: once-only initialisation. `Once::call` runs its function the first time only, even when
// threads race (the others wait until it finished); if it throws, the next call tries again.
// `Lazy<T>` builds its value on first `get()` with the factory given at construction.
//
//     static Dispatch::Lazy<Catalogue> catalogue([] { return Catalogue::load(); });
//     catalogue.get().lookup(key);

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace Dispatch {

class Once {
public:
    // Runs `f` unless a previous call completed.
    template <class F>
    void call(F&& f) {
        std::call_once(flag_, std::forward<F>(f));
    }

private:
    std::once_flag flag_;
};

template <class T>
class Lazy {
public:
    explicit Lazy(std::function<T()> factory) : factory_(std::move(factory)) {}

    // Returns the value, building it on the first call.
    T& get() {
        std::call_once(flag_, [this] {
            value_.emplace(factory_());
            factory_ = nullptr;
        });
        return *value_;
    }

private:
    std::once_flag flag_;
    std::function<T()> factory_;
    std::optional<T> value_;
};

}  // namespace Dispatch
