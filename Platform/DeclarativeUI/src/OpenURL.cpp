/*
 * Carries out a request to open a URL: a handler decides, and when it is absent or returns
 * systemAction the URL is appended to a process-wide log guarded by one mutex.
 */
#include "DeclarativeUI/OpenURL.h"

#include <mutex>

namespace DeclarativeUI {

namespace {
std::mutex& systemMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& systemLog() {
    static std::vector<std::string> log;
    return log;
}
}  // namespace

OpenURLAction::Result OpenURLAction::operator()(const std::string& url) const {
    // The handler runs before the lock is taken, so it may itself open URLs.
    const Result result = handler_ && *handler_ ? (*handler_)(url) : Result::systemAction;
    if (result == Result::systemAction) {
        std::lock_guard lock(systemMutex());
        systemLog().push_back(url);
    }
    return result;
}

std::vector<std::string> OpenURLAction::systemOpenedURLs() {
    std::lock_guard lock(systemMutex());
    return systemLog();
}

void OpenURLAction::clearSystemOpenedURLs() {
    std::lock_guard lock(systemMutex());
    systemLog().clear();
}

}  // namespace DeclarativeUI
