// The kit's navigation layer over UIKit's navigation stack.
//
// - `NavigationController`: its own delegate, it gives every controller it shows a back button
//   without a title, lets the top controller decide the status-bar style, runs `onDismiss` once when
//   it is itself dismissed, and goes back to its root when its already-selected tab is tapped again
//   (telling the root, when the root hears re-selections).
// - `TabBarReselectable`: a tab's content hears a second tap on its selected tab.
// - `InteractivePopRecognizer`: the delegate of a navigation controller's swipe back, allowing it
//   only with a controller to go back to and while enabled; the caller installs and keeps it.
// - Pops with a completion that always runs once, later on the main queue, and the frontmost test.
// Main-thread only.
//   auto nav = std::make_shared<NavigationController>(root);
//   UINavigationControllerExt::popToRootViewController(*nav, UIKit::Animated::yes, [] { ... });
#pragma once

#include <functional>
#include <memory>

#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UINavigationController.h"

namespace VurizUI {

// A tab's content that hears a second tap on its already-selected tab.
class TabBarReselectable {
public:
    virtual ~TabBarReselectable() = default;
    virtual void tabBarItemReselected() = 0;
};

class NavigationController : public UIKit::UINavigationController,
                             public UIKit::UINavigationControllerDelegate,
                             public TabBarReselectable {
public:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<UIKit::UIViewController> root)
        : UINavigationController(std::move(root)) {}
    NavigationController(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle)
        : UINavigationController(std::move(nibName), std::move(bundle)) {}
    explicit NavigationController(const UIKit::NSCoder& coder) : UINavigationController(coder) {}

    // Runs once, when this controller itself is dismissed; cleared before it runs.
    const std::function<void()>& onDismiss() const { return onDismiss_; }
    void setOnDismiss(std::function<void()> action) { onDismiss_ = std::move(action); }

    void viewDidLoad() override;
    // The first appearance shows the root: it gets its back item as every shown controller does.
    void viewWillAppear(UIKit::Animated animated) override;
    void viewDidDisappear(UIKit::Animated animated) override;
    std::shared_ptr<UIKit::UIViewController> childForStatusBarStyle() const override;
    void willShow(UIKit::UINavigationController& navigation, const std::shared_ptr<UIKit::UIViewController>& controller,
                  UIKit::Animated animated) override;
    void tabBarItemReselected() override;

private:
    std::function<void()> onDismiss_;
    bool appeared_ = false;
};

// Governs a navigation controller's swipe back: it may begin only with two or more controllers on
// the stack and while enabled; it never blocks other recognizers.
class InteractivePopRecognizer : public UIKit::UIGestureRecognizerDelegate,
                                 public UIKit::UINavigationInteractivePopDelegate {
public:
    explicit InteractivePopRecognizer(std::shared_ptr<UIKit::UINavigationController> navigationController)
        : navigationController_(std::move(navigationController)) {}

    const std::shared_ptr<UIKit::UINavigationController>& navigationController() const { return navigationController_; }
    void setNavigationController(std::shared_ptr<UIKit::UINavigationController> controller) {
        navigationController_ = std::move(controller);
    }
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }

    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;
    bool shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer&, UIKit::UIGestureRecognizer&) override {
        return true;
    }
    // The navigation controller's own question for its swipe back.
    bool shouldBegin(UIKit::UINavigationController& navigation) override;

private:
    bool allowsPop() const;
    std::shared_ptr<UIKit::UINavigationController> navigationController_;
    bool isEnabled_ = true;
};

namespace UINavigationControllerExt {
// Pops to the root; `completion` runs once on the main queue after the transition (or at the next
// turn when nothing was popped or nothing animates).
void popToRootViewController(UIKit::UINavigationController& navigation, UIKit::Animated animated,
                             std::function<void()> completion = nullptr);
// Pops to `target`; nothing is popped when it is not on the stack or already the top.
void popToViewController(UIKit::UINavigationController& navigation,
                         const std::shared_ptr<UIKit::UIViewController>& target, UIKit::Animated animated,
                         std::function<void()> completion = nullptr);
}  // namespace UINavigationControllerExt

namespace UIViewControllerExt {
// Returns whether `controller` is loaded, in a window, presents nothing and (in a navigation stack)
// is the stack's top.
bool isFrontmost(UIKit::UIViewController& controller);
}  // namespace UIViewControllerExt

}  // namespace VurizUI
