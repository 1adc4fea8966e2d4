// Which screen the user sees, and taking down stacks of presented screens in one piece.
//
// `topMostViewController` walks down from a controller: a navigation controller to its visible
// controller, a tab bar controller to its selected one, a split view to its first, a `ContainerVC` to
// its current child, and any other controller to what it presents. `isTopmostInContainer` asks the
// nearest container (custom container, then split view, navigation, tab bar) whether this controller
// is the one it shows. The dismissal operations call their completion exactly once. Main-thread only.
//   if (UIViewControllerExt::isTopmostInContainer(*screen)) report();
//   UIViewControllerExt::dismissWithPresentedStack(*flowRoot, UIKit::Animated::yes, done);
#pragma once

#include <functional>
#include <memory>

#include "UIKit/UIViewController.h"

namespace VurizUI {

// A container screen that shows one child at a time.
class ContainerVC {
public:
    virtual ~ContainerVC() = default;
    // Returns the child shown now.
    virtual std::shared_ptr<UIKit::UIViewController> currentViewController() = 0;
};

namespace UIViewControllerExt {

// Returns the controller the user sees on top, starting at `controller` (null gives null).
std::shared_ptr<UIKit::UIViewController> topMostViewController(
    const std::shared_ptr<UIKit::UIViewController>& controller);
// Returns whether `controller` is the screen its nearest container shows (and presents nothing).
bool isTopmostInContainer(UIKit::UIViewController& controller);
// Returns whether `controller` is in a window and is what `topMostViewController` finds from itself.
bool isVisibleTopMost(UIKit::UIViewController& controller);
// Returns whether the view is loaded and in a window (never loads it).
bool isViewVisible(const UIKit::UIViewController& controller);

// Dismisses, animated, one level at a time from the top, everything `controller` presents; then
// `completion` (at once when it presents nothing).
void dismissAllPresented(UIKit::UIViewController& controller, std::function<void()> completion = nullptr);
// Dismisses `controller` with everything presented above it so that one animation shows: a still
// image of the top-most screen covers the stack while the levels above go without animation, then
// `controller` leaves with `animated`; the image goes before `completion` runs.
void dismissWithPresentedStack(UIKit::UIViewController& controller, UIKit::Animated animated,
                               std::function<void()> completion = nullptr);
// Dismisses `presented` (when `controller` presents it) without animation behind a still image of it
// laid over `controller`'s view, then calls `completion`; the image stays on that view (the caller
// removes it). Calls `completion` at once when `presented` is not what `controller` presents.
void dismissPresentedBehindSnapshot(UIKit::UIViewController& controller,
                                    const std::shared_ptr<UIKit::UIViewController>& presented,
                                    std::function<void()> completion = nullptr);

}  // namespace UIViewControllerExt

}  // namespace VurizUI
