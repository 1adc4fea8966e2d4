// WindowRouter: switches the window's whole screen (its root view controller), optionally with a
// short cross-fade, tells the registered observers of the new root, applies the app's light or dark
// appearance to the window, and answers which controller the user sees on top.
//
// It keeps the window weakly: the app sets it once the window exists. Observers are told only while
// the root they hear of is still the window's root, so of two quick switches only the second is
// reported (both completions run). Main-thread only.
//   router->setWindow(window);
//   router->setRoot(home, UIKit::Animated::yes, [] { ... });
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "UIKit/UITraitCollection.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace VurizUI {

// Answers the controller on top of everything a window shows.
class TopViewControllerProviding {
public:
    virtual ~TopViewControllerProviding() = default;
    virtual std::shared_ptr<UIKit::UIViewController> topViewController() const = 0;
};

class WindowRouter : public TopViewControllerProviding {
public:
    using RootChangeObserver = std::function<void(const std::shared_ptr<UIKit::UIViewController>&)>;

    WindowRouter() = default;
    virtual ~WindowRouter() = default;

    std::shared_ptr<UIKit::UIWindow> window() const { return window_.lock(); }
    void setWindow(const std::shared_ptr<UIKit::UIWindow>& window) { window_ = window; }
    // Forgets the window only when it is `window`.
    void detachWindow(const std::shared_ptr<UIKit::UIWindow>& window);

    // Called after the window's appearance changed.
    const std::function<void()>& onUserInterfaceStyleChange() const { return onUserInterfaceStyleChange_; }
    void setOnUserInterfaceStyleChange(std::function<void()> action) {
        onUserInterfaceStyleChange_ = std::move(action);
    }

    std::shared_ptr<UIKit::UIViewController> topViewController() const override;
    // Makes `style` the window's appearance, then tells `onUserInterfaceStyleChange`; nothing without
    // a window.
    void setUserInterfaceStyle(UIKit::UIUserInterfaceStyle style);
    // Adds an observer of root changes (observers are never removed).
    void addRootChangeObserver(RootChangeObserver observer);
    // Dismisses what the old root presents (at once), makes `root` the window's root and tells the
    // observers, after a 0.2 s cross-fade when animated; then `completion`. Without a window only the
    // completion runs.
    void setRoot(const std::shared_ptr<UIKit::UIViewController>& root, UIKit::Animated animated,
                 std::function<void()> completion = nullptr);

private:
    std::weak_ptr<UIKit::UIWindow> window_;
    std::function<void()> onUserInterfaceStyleChange_;
    std::vector<RootChangeObserver> rootChangeObservers_;
};

}  // namespace VurizUI
