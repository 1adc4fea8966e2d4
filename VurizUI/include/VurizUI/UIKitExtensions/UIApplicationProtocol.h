// UIApplicationProtocol and UIApplicationBackgroundTasking: the application's URL opening and its
// background tasks behind interfaces, so that screens can be handed another object in the
// application's place (tests hand a recording double).
//
// `SharedApplicationOpener` and `SharedApplicationBackgroundTasks` are the real ones: they forward
// to `UIKit::UIApplication::shared()`.
// Main-thread only.
//   SharedApplicationOpener application;
//   application.open(*Foundation::URL::fromString(UIKit::UIApplication::openSettingsURLString));
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "UIKit/UIApplication.h"

namespace VurizUI {

class UIApplicationProtocol {
public:
    using OpenOptions = std::map<std::string, std::string>;

    virtual ~UIApplicationProtocol() = default;

    // Asks the system to open `url`; `completion` (when given) hears whether it opened.
    virtual void open(const Foundation::URL& url, const OpenOptions& options, std::function<void(bool)> completion) = 0;
    // Opens `url` with empty options and no completion.
    void open(const Foundation::URL& url) { open(url, {}, nullptr); }

protected:
    UIApplicationProtocol() = default;
    UIApplicationProtocol(const UIApplicationProtocol&) = default;
    UIApplicationProtocol& operator=(const UIApplicationProtocol&) = default;
};

// The process's application as a `UIApplicationProtocol`.
class SharedApplicationOpener final : public UIApplicationProtocol {
public:
    using UIApplicationProtocol::open;
    void open(const Foundation::URL& url, const OpenOptions& options, std::function<void(bool)> completion) override;
};

// Starting and ending background tasks.
class UIApplicationBackgroundTasking {
public:
    virtual ~UIApplicationBackgroundTasking() = default;

    // Starts a background task named `name` (none: unnamed); `expiration` runs if the system ends it.
    virtual UIKit::UIBackgroundTaskIdentifier beginBackgroundTask(std::optional<std::string> name,
                                                                  std::function<void()> expiration) = 0;
    virtual void endBackgroundTask(UIKit::UIBackgroundTaskIdentifier identifier) = 0;

protected:
    UIApplicationBackgroundTasking() = default;
    UIApplicationBackgroundTasking(const UIApplicationBackgroundTasking&) = default;
    UIApplicationBackgroundTasking& operator=(const UIApplicationBackgroundTasking&) = default;
};

// The process's application as a `UIApplicationBackgroundTasking`.
class SharedApplicationBackgroundTasks final : public UIApplicationBackgroundTasking {
public:
    UIKit::UIBackgroundTaskIdentifier beginBackgroundTask(std::optional<std::string> name,
                                                          std::function<void()> expiration) override;
    void endBackgroundTask(UIKit::UIBackgroundTaskIdentifier identifier) override;
};

}  // namespace VurizUI
