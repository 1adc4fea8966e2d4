// UIWindow: the root of a view tree on screen. It shows its root view controller's view, belongs to
// a window scene, can be the scene's key window, and gives its tree the screen's traits (with its own
// interface-style override on top).
//
// A reference object (a UIView); main-thread only. A window is hidden until `makeKeyAndVisible()`
// (or `setHidden(false)`); while visible, its root controller appears, and replacing the root makes
// the old one disappear and the new one appear. The scene holds its windows weakly, as on the
// platform: keep the window alive yourself.
//   auto window = std::make_shared<UIKit::UIWindow>(scene);
//   window->setRootViewController(root);
//   window->makeKeyAndVisible();
#pragma once

#include <memory>
#include <optional>

#include "UIKit/UIViewController.h"

namespace UIKit {

class UIWindowScene;

class UIWindow : public UIView {
public:
    // Makes a window with the main screen's bounds and no scene.
    UIWindow();
    explicit UIWindow(CGRect frame);
    // Makes a window of `scene`, with the scene's screen bounds.
    explicit UIWindow(const std::shared_ptr<UIWindowScene>& scene);
    ~UIWindow() override;

    std::shared_ptr<UIWindowScene> windowScene() const { return scene_.lock(); }
    // Moves the window to `scene` (null: no scene).
    void setWindowScene(const std::shared_ptr<UIWindowScene>& scene);

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    // Makes `controller` the root: its view fills the window. While the window is visible the old
    // root disappears and the new one appears (no animation).
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);

    // Shows the window and makes it its scene's key window.
    void makeKeyAndVisible();
    // Makes the window its scene's key window (the former key window resigns).
    void makeKey();
    bool isKeyWindow() const;
    bool isHidden() const { return hidden_; }
    // Hides or shows the window; the root controller disappears or appears with it.
    void setHidden(bool hidden);
    // Called when the window became / stopped being the key window.
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    // Returns the scene's (else the main screen's) traits with the window's override on top.
    UITraitCollection traitCollection() const override;

    // Returns the controller shown on top of the window's content: the root, else the last
    // controller of the chain it presents.
    std::shared_ptr<UIViewController> topmostPresentedViewController() const;

    // The software keyboard's frame in screen coordinates while it shows over this window (none
    // while hidden); the keyboard simulator sets it on the key window. The keyboard covers the
    // window from the frame's top edge down, which the keyboard layout guides of the window's
    // views follow.
    const std::optional<CGRect>& keyboardFrame() const { return keyboardFrame_; }
    void setKeyboardFrame(std::optional<CGRect> frame);

private:
    void showRoot(bool appearing);
    std::weak_ptr<UIWindowScene> scene_;
    std::shared_ptr<UIViewController> root_;
    bool hidden_ = true;
    std::optional<CGRect> keyboardFrame_;
};

}  // namespace UIKit
