/*
 * Keeps the process-wide application state: connected scenes, the active or background state,
 * opened URLs, background tasks and the system style. State changes are passed to the scenes and
 * announced through the default notification center, while style changes and memory warnings reach
 * the windows through their scenes. The simulate and reset functions let a caller drive these
 * events by hand.
 */
#include "UIKit/UIApplication.h"

#include <algorithm>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"

namespace UIKit {

using Foundation::Notification;

const Notification::Name UIApplicationDidBecomeActiveNotification{"UIApplicationDidBecomeActiveNotification"};
const Notification::Name UIApplicationWillResignActiveNotification{"UIApplicationWillResignActiveNotification"};
const Notification::Name UIApplicationDidEnterBackgroundNotification{"UIApplicationDidEnterBackgroundNotification"};
const Notification::Name UIApplicationWillEnterForegroundNotification{"UIApplicationWillEnterForegroundNotification"};
const Notification::Name UIApplicationUserDidTakeScreenshotNotification{
    "UIApplicationUserDidTakeScreenshotNotification"};
const Notification::Name UIApplicationDidReceiveMemoryWarningNotification{
    "UIApplicationDidReceiveMemoryWarningNotification"};

const std::string UIApplication::openSettingsURLString = "app-settings:";

const char* applicationStateName(UIApplicationState state) {
    switch (state) {
        case UIApplicationState::active:
            return "active";
        case UIApplicationState::inactive:
            return "inactive";
        case UIApplicationState::background:
            return "background";
    }
    // Reached only by a value outside the enumerators, which is named as active.
    return "active";
}

namespace {

UISceneActivationState sceneState(UIApplicationState state) {
    switch (state) {
        case UIApplicationState::active:
            return UISceneActivationState::foregroundActive;
        case UIApplicationState::inactive:
            return UISceneActivationState::foregroundInactive;
        case UIApplicationState::background:
            return UISceneActivationState::background;
    }
    return UISceneActivationState::foregroundActive;
}

void post(const Notification::Name& name) { Foundation::NotificationCenter::defaultCenter().post(name); }

}  // namespace

UIApplication& UIApplication::shared() {
    static UIApplication application;
    return application;
}

// Ignores null and already connected scenes. A new scene takes the application's current state at
// once, so one connected in the background starts there.
void UIApplication::connectScene(const std::shared_ptr<UIScene>& scene) {
    if (!scene || std::find(scenes_.begin(), scenes_.end(), scene) != scenes_.end()) return;
    scenes_.push_back(scene);
    scene->setActivationState(sceneState(state_));
}

void UIApplication::disconnectScene(const std::shared_ptr<UIScene>& scene) {
    if (!scene) return;
    std::erase(scenes_, scene);
    scene->setActivationState(UISceneActivationState::unattached);
}

// Returns the key window of the first foreground-active scene that has one, otherwise the first
// key window found in connection order, or null. With a background scene first and an active one
// second, both having key windows, the second one's is returned.
std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    std::shared_ptr<UIWindow> fallback;
    for (const auto& scene : scenes_) {
        auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene);
        if (!windowScene) continue;
        auto key = windowScene->keyWindow();
        if (!key) continue;
        if (scene->activationState() == UISceneActivationState::foregroundActive) return key;
        if (!fallback) fallback = key;
    }
    return fallback;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    std::vector<std::shared_ptr<UIWindow>> out;
    for (const auto& scene : scenes_) {
        if (auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene)) {
            for (auto& window : windowScene->windows()) out.push_back(std::move(window));
        }
    }
    return out;
}

// Setting the same state posts nothing. Going from background to active posts
// will-enter-foreground, updates the scenes, then posts did-become-active; going from active to
// background posts will-resign-active and then did-enter-background.
void UIApplication::setApplicationState(UIApplicationState state) {
    if (state == state_) return;
    const auto former = state_;
    if (former == UIApplicationState::active) post(UIApplicationWillResignActiveNotification);
    if (former == UIApplicationState::background) post(UIApplicationWillEnterForegroundNotification);
    // The "will" notifications are posted before this line, so their observers still read the
    // former state, while scenes and "did" observers read the new one.
    state_ = state;
    for (const auto& scene : scenes_) scene->setActivationState(sceneState(state));
    if (state == UIApplicationState::background) post(UIApplicationDidEnterBackgroundNotification);
    if (state == UIApplicationState::active) post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::open(const Foundation::URL& url, const OpenOptions&, std::function<void(bool)> completion) {
    // The URL is recorded even when the handler refuses it.
    opened_.push_back(url.absoluteString());
    const bool ok = canOpenURL(url);
    // The answer is worked out now but delivered through the main queue, so the completion isn't
    // called inline from here.
    if (completion) Dispatch::MainQueue::shared()->async([completion = std::move(completion), ok] { completion(ok); });
}

// Without a handler every URL counts as openable.
bool UIApplication::canOpenURL(const Foundation::URL& url) const { return openHandler_ ? openHandler_(url) : true; }

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTask(std::string name, std::function<void()> expiration) {
    const auto identifier = nextTask_++;
    tasks_.push_back({identifier, std::move(name), std::move(expiration)});
    return identifier;
}

// An unknown or already ended identifier removes nothing.
void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier) {
    std::erase_if(tasks_, [identifier](const BackgroundTask& t) { return t.identifier == identifier; });
}

std::vector<std::string> UIApplication::runningBackgroundTasks() const {
    std::vector<std::string> names;
    for (const auto& task : tasks_) names.push_back(task.name);
    return names;
}

void UIApplication::expireBackgroundTasks() {
    // Works on a copy because an expiration handler may end its own task, which erases from the
    // list. Expiring doesn't remove tasks itself; they stay listed until ended.
    auto tasks = tasks_;
    for (const auto& task : tasks) {
        if (task.expiration) task.expiration();
    }
}

void UIApplication::setSystemUserInterfaceStyle(UIUserInterfaceStyle style) {
    if (style == systemStyle_) return;
    // Stored before the windows update, so traits computed during the update read the new style.
    systemStyle_ = style;
    for (const auto& window : windows()) window->updateTraitsIfNeeded();
}

void UIApplication::simulateScreenshot() { post(UIApplicationUserDidTakeScreenshotNotification); }

void UIApplication::simulateMemoryWarning() {
    // Observers hear of the warning before the root view controllers do.
    post(UIApplicationDidReceiveMemoryWarningNotification);
    for (const auto& window : windows()) {
        if (auto root = window->rootViewController()) root->simulateMemoryWarning();
    }
}

// Detaches the scenes and restores the starting values without posting state notifications. Task
// identifiers start again at 1, so those handed out earlier may be reused.
void UIApplication::resetForTesting() {
    // The copy keeps the iteration valid if a scene's state change alters the connected list.
    auto scenes = scenes_;
    for (const auto& scene : scenes) scene->setActivationState(UISceneActivationState::unattached);
    scenes_.clear();
    state_ = UIApplicationState::active;
    openHandler_ = nullptr;
    opened_.clear();
    tasks_.clear();
    nextTask_ = 1;
    systemStyle_ = UIUserInterfaceStyle::light;
}

}  // namespace UIKit
