/*
 * Keeps one process-wide log handler behind a mutex and passes failure messages to it. Logging
 * copies the shared pointer under the lock, so a handler replaced in the meantime stays alive
 * until the running call returns.
 */
#include "VurizFoundation/AppDefaultsLogHook.h"

#include <memory>
#include <mutex>
#include <utility>

namespace VurizFoundation {
namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or exchange this pointer only while holding `hookMutex()`; the pointer itself has no other
// protection.
std::shared_ptr<const AppDefaultsLogHandler>& installedHandler() {
    static std::shared_ptr<const AppDefaultsLogHandler> handler;
    return handler;
}

}  // namespace

AppDefaultsLogHandler setAppDefaultsLogHook(AppDefaultsLogHandler handler) {
    auto next = handler ? std::make_shared<const AppDefaultsLogHandler>(std::move(handler)) : nullptr;
    std::lock_guard lock(hookMutex());
    auto previous = std::exchange(installedHandler(), std::move(next));
    return previous ? *previous : AppDefaultsLogHandler();
}

void logAppDefaultsFailure(std::string_view message) {
    std::shared_ptr<const AppDefaultsLogHandler> handler;
    {
        std::lock_guard lock(hookMutex());
        handler = installedHandler();
    }
    if (handler) (*handler)(message);  // called without the lock, so a handler may log again
}

}  // namespace VurizFoundation
