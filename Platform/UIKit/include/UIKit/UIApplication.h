// UIApplication: the running app — its connected scenes, its state (active, inactive, background),
// the URLs it is asked to open, its background tasks and the system-wide interface style.
//
// One per process (`UIApplication::shared()`); main-thread only. Tests connect scenes, move the state
// (which posts the platform's notifications on the default centre), read what was opened, simulate a
// screenshot, and call `resetForTesting()` at the end (a `UIApplicationTestScope` does both ends).
//   UIKit::UIApplicationTestScope app;
//   UIKit::UIApplication::shared().open(url, {}, [](bool ok) { ... });
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Foundation/URL.h"
#include "UIKit/UITraitCollection.h"

namespace UIKit {

class UIScene;
class UIWindowScene;
class UIWindow;

// The app's state. Raw values as the platform numbers them.
enum class UIApplicationState {
    active = 0,      // in the foreground, receiving events
    inactive = 1,    // in the foreground, not receiving events (launching, an alert of the system)
    background = 2,  // off screen
};

// Returns the state's name ("active", "inactive", "background").
const char* applicationStateName(UIApplicationState state);

using UIBackgroundTaskIdentifier = long;
// The identifier of no background task.
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

// Notification names the application posts.
extern const Foundation::Notification::Name UIApplicationDidBecomeActiveNotification;
extern const Foundation::Notification::Name UIApplicationWillResignActiveNotification;
extern const Foundation::Notification::Name UIApplicationDidEnterBackgroundNotification;
extern const Foundation::Notification::Name UIApplicationWillEnterForegroundNotification;
extern const Foundation::Notification::Name UIApplicationUserDidTakeScreenshotNotification;
extern const Foundation::Notification::Name UIApplicationDidReceiveMemoryWarningNotification;

class UIApplication {
public:
    using OpenOptions = std::map<std::string, std::string>;

    // Returns the process's application.
    static UIApplication& shared();
    // The URL that opens the app's page in the system settings.
    static const std::string openSettingsURLString;

    // Scenes. Returns the connected scenes in the order they connected.
    std::vector<std::shared_ptr<UIScene>> connectedScenes() const { return scenes_; }
    // Connects `scene` (it becomes foreground-active when the app is active, else follows the app).
    void connectScene(const std::shared_ptr<UIScene>& scene);
    void disconnectScene(const std::shared_ptr<UIScene>& scene);
    // Returns the key window of the first foreground-active scene that has one (else of any
    // connected scene), or null.
    std::shared_ptr<UIWindow> keyWindow() const;
    // Returns every window of the connected window scenes.
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    UIApplicationState applicationState() const { return state_; }
    // Moves the app to `state`, posting on the default centre what the platform posts on the way
    // (active → background: will-resign-active, did-enter-background; background → active:
    // will-enter-foreground, did-become-active) and moving the connected scenes along.
    void setApplicationState(UIApplicationState state);

    // Asks the system to open `url`; `completion` gets whether it opened, on the next turn of the
    // main queue. Every request is recorded.
    void open(const Foundation::URL& url, const OpenOptions& options = {},
              std::function<void(bool)> completion = nullptr);
    // Returns whether a URL like `url` could be opened (the handler's answer; default: yes).
    bool canOpenURL(const Foundation::URL& url) const;
    // Sets which URLs open (tests); null puts back "every URL opens".
    void setURLOpenHandler(std::function<bool(const Foundation::URL&)> handler) { openHandler_ = std::move(handler); }
    // Returns the absolute strings of the URLs asked to open, in order.
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // Starts a background task; `expiration` runs if the system ends it (see `expireBackgroundTasks`).
    UIBackgroundTaskIdentifier beginBackgroundTask(std::string name, std::function<void()> expiration = nullptr);
    // Ends the task; unknown identifiers are ignored.
    void endBackgroundTask(UIBackgroundTaskIdentifier identifier);
    // Returns the names of the running background tasks, in start order.
    std::vector<std::string> runningBackgroundTasks() const;
    // Runs the expiration handlers of the running tasks (what the system does when time is up).
    void expireBackgroundTasks();

    // The system's interface style (the user's light / dark setting). Changing it tells every
    // window's tree whose traits change.
    UIUserInterfaceStyle systemUserInterfaceStyle() const { return systemStyle_; }
    void setSystemUserInterfaceStyle(UIUserInterfaceStyle style);

    // Posts the screenshot notification, as when the user takes a screenshot.
    void simulateScreenshot();
    // Posts the memory-warning notification and tells every window's controllers.
    void simulateMemoryWarning();

    // Disconnects every scene and puts every value back to its start (tests).
    void resetForTesting();

private:
    UIApplication() = default;
    std::vector<std::shared_ptr<UIScene>> scenes_;
    UIApplicationState state_ = UIApplicationState::active;
    std::function<bool(const Foundation::URL&)> openHandler_;
    std::vector<std::string> opened_;
    struct BackgroundTask {
        UIBackgroundTaskIdentifier identifier;
        std::string name;
        std::function<void()> expiration;
    };
    std::vector<BackgroundTask> tasks_;
    UIBackgroundTaskIdentifier nextTask_ = 1;
    UIUserInterfaceStyle systemStyle_ = UIUserInterfaceStyle::light;
};

// Resets the application on creation and at the end of its scope.
class UIApplicationTestScope {
public:
    UIApplicationTestScope() { UIApplication::shared().resetForTesting(); }
    ~UIApplicationTestScope() { UIApplication::shared().resetForTesting(); }
    UIApplicationTestScope(const UIApplicationTestScope&) = delete;
    UIApplicationTestScope& operator=(const UIApplicationTestScope&) = delete;
};

}  // namespace UIKit
