// UIScene and UIWindowScene: one instance of the app's interface, connected to the application, with
// its windows, its key window, its screen, orientation and status bar.
//
// Reference objects held by `std::shared_ptr`; main-thread only. Tests make a scene, connect it with
// `UIApplication::shared().connectScene(scene)` and give it windows; `setActivationState` moves it
// through the foreground and background states. The status-bar manager reads its style from the key
// window's content when a controller calls `setNeedsStatusBarAppearanceUpdate()`.
//   auto scene = std::make_shared<UIKit::UIWindowScene>();
//   UIKit::UIApplication::shared().connectScene(scene);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIViewController.h"

namespace UIKit {

class UIWindow;

// Where a scene is in its life.
enum class UISceneActivationState {
    unattached = -1,         // not connected yet
    foregroundActive = 0,    // on screen and receiving events
    foregroundInactive = 1,  // on screen, not receiving events
    background = 2,          // off screen
};

// The orientation of the interface. Raw values as the platform numbers them.
enum class UIInterfaceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 4,
    landscapeRight = 3,
};

class UIScene : public std::enable_shared_from_this<UIScene> {
public:
    UIScene();
    virtual ~UIScene();
    UIScene(const UIScene&) = delete;
    UIScene& operator=(const UIScene&) = delete;

    UISceneActivationState activationState() const { return state_; }
    // Moves the scene to `state` (a test's or the application's step).
    void setActivationState(UISceneActivationState state) { state_ = state; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

private:
    UISceneActivationState state_ = UISceneActivationState::unattached;
    std::string title_;
};

// The scene's status bar as the key window's content asks for it.
class UIStatusBarManager {
public:
    UIStatusBarStyle statusBarStyle() const { return style_; }
    bool isStatusBarHidden() const { return hidden_; }
    // Returns the bar's frame: the scene's width, the key window's top safe-area inset tall.
    CGRect statusBarFrame() const { return frame_; }
    // Returns how many times the style was read again.
    int updateCount() const { return updates_; }

private:
    friend class UIWindowScene;
    UIStatusBarStyle style_ = UIStatusBarStyle::defaultStyle;
    bool hidden_ = false;
    CGRect frame_;
    int updates_ = 0;
};

class UIWindowScene : public UIScene {
public:
    UIWindowScene();
    ~UIWindowScene() override;

    // Returns the scene's windows that still exist, in the order they joined.
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    // Returns the key window, or null.
    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
    // Returns the bounds of the scene's screen.
    CGRect screenBounds() const;
    // Sets the bounds the scene's screen reports for it (default: the main screen's).
    void setScreenBounds(std::optional<CGRect> bounds) { screenBounds_ = bounds; }
    UIInterfaceOrientation interfaceOrientation() const { return orientation_; }
    void setInterfaceOrientation(UIInterfaceOrientation orientation) { orientation_ = orientation; }
    // Returns the scene's traits: the screen's scale, the device idiom and size classes, and the
    // system's interface style.
    UITraitCollection traitCollection() const;
    // Sets traits that replace the system's in this scene (tests: a dark scene, a regular width).
    void setTraitOverrides(UITraitCollection traits);

    UIStatusBarManager& statusBarManager() { return statusBar_; }
    const UIStatusBarManager& statusBarManager() const { return statusBar_; }
    // Reads the status-bar style from the key window's content again.
    void updateStatusBarAppearance();

private:
    friend class UIWindow;
    void addWindow(const std::shared_ptr<UIWindow>& window);
    void removeWindow(const UIWindow* window);
    void setKeyWindow(const std::shared_ptr<UIWindow>& window);

    std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    std::optional<CGRect> screenBounds_;
    UIInterfaceOrientation orientation_ = UIInterfaceOrientation::portrait;
    UITraitCollection traitOverrides_;
    UIStatusBarManager statusBar_;
};

}  // namespace UIKit
