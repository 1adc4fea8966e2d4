/*
 * Fans out changes of defaults keys to handlers on the main queue. The first handler for a key
 * creates its registration and later ones join the list; the registrations capture this, which is
 * why the destructor cancels them.
 */
#include "VurizFoundation/DefaultsObserver.h"

#include <utility>

#include "VurizFoundation/DispatchQueueExt.h"

namespace VurizFoundation {

DefaultsChangeObserver::DefaultsChangeObserver(std::shared_ptr<Foundation::UserDefaults> defaults)
    : defaults_(std::move(defaults)) {}

DefaultsChangeObserver::~DefaultsChangeObserver() {
    // Without the lock: releasing a registration waits for a callback running on another thread,
    // and that callback takes the lock.
    for (auto& [key, registration] : registrations_) registration.cancel();
}

void DefaultsChangeObserver::observe(const std::vector<std::string>& keys, Handler handler) {
    std::lock_guard guard(lock_);
    for (const std::string& key : keys) {
        auto entry = handlers_.find(key);
        if (entry == handlers_.end()) {
            registrations_.insert_or_assign(
                key, defaults_->observe(key, [this](std::string_view changed) { observeValue(changed); }));
            entry = handlers_.emplace(key, std::vector<Handler>()).first;
        }
        // A key listed twice gets the handler twice, and it then runs twice per change.
        entry->second.push_back(handler);
    }
}

void DefaultsChangeObserver::observeValue(std::optional<std::string_view> keyPath) {
    if (!keyPath) return;
    std::vector<Handler> handlers;
    {
        std::lock_guard guard(lock_);
        const auto entry = handlers_.find(std::string(*keyPath));
        // Copied under the lock and run without it, so a handler may call observe, and a queued
        // run does not depend on this object.
        if (entry != handlers_.end()) handlers = entry->second;
    }
    DispatchQueueExt::runOnMain([handlers = std::move(handlers)] {
        for (const Handler& handler : handlers) handler();
    });
}

}  // namespace VurizFoundation
