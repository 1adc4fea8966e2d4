/*
 * Gives navigation stacks untitled back buttons, a one-time dismissal action, a reaction to
 * tapping the selected tab again and pops with a completion. NavigationController becomes its own
 * delegate on load, so willShow reaches it for the controllers that follow.
 * InteractivePopRecognizer answers both begin questions with the same test. The pop functions pass
 * their completions through the main queue, whether or not anything was popped.
 */
#include "VurizUI/Routing/NavigationController.h"

#include "Dispatch/MainQueue.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIViewControllerTransitioning.h"
#include "UIKit/UIWindow.h"

namespace VurizUI {

using UIKit::Animated;
using UIKit::UIViewController;

void NavigationController::viewDidLoad() {
    UINavigationController::viewDidLoad();
    // shared_from_this needs a shared_ptr to own this controller already, and throws otherwise.
    // The pointer handed over shares that ownership but points at the delegate base.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    setDelegate(std::shared_ptr<UIKit::UINavigationControllerDelegate>(
        self, static_cast<UIKit::UINavigationControllerDelegate*>(self.get())));
}

void NavigationController::viewWillAppear(Animated animated) {
    UINavigationController::viewWillAppear(animated);
    // On the first appearance the top controller may have been in the stack before the delegate
    // was set, so willShow is called by hand. A back button item it already has is kept.
    if (appeared_) return;
    appeared_ = true;
    if (auto top = topViewController(); top && !top->navigationItem()->backBarButtonItem())
        willShow(*this, top, animated);
}

void NavigationController::viewDidDisappear(Animated animated) {
    UINavigationController::viewDidDisappear(animated);
    // Disappearing also happens when another screen covers this one; only a real dismissal counts.
    if (!isBeingDismissed()) return;
    // The action is taken out and the field cleared before the call, so it runs at most once, and
    // an action stored during the call is not wiped. The explicit null is needed because a
    // moved-from std::function has no specified state.
    auto action = std::move(onDismiss_);
    onDismiss_ = nullptr;
    if (action) action();
}

std::shared_ptr<UIViewController> NavigationController::childForStatusBarStyle() const {
    return const_cast<NavigationController*>(this)->topViewController();
}

void NavigationController::willShow(UIKit::UINavigationController&, const std::shared_ptr<UIViewController>& controller,
                                    Animated) {
    if (!controller) return;
    // UIKit takes the back button from the controller underneath, so this item shows once
    // something is pushed on top of `controller`. An existing item is replaced.
    controller->navigationItem()->setBackBarButtonItem(
        std::make_shared<UIKit::UIBarButtonItem>(std::nullopt, UIKit::UIBarButtonItemStyle::plain));
}

// Returns to the root and passes the tap on if the root can handle it. The two isViewLoaded tests
// avoid forwarding to a screen that has not been loaded yet.
void NavigationController::tabBarItemReselected() {
    if (!isViewLoaded()) return;
    popToRootViewController(Animated::yes);
    const auto& stack = viewControllers();
    if (stack.empty()) return;
    const auto& root = stack.front();
    if (!root->isViewLoaded()) return;
    if (auto reselectable = std::dynamic_pointer_cast<TabBarReselectable>(root)) reselectable->tabBarItemReselected();
}

bool InteractivePopRecognizer::allowsPop() const {
    // With fewer than two controllers there is nothing to go back to, so the gesture must not
    // begin.
    return navigationController_ && navigationController_->viewControllers().size() >= 2 && isEnabled_;
}

bool InteractivePopRecognizer::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer&) { return allowsPop(); }

bool InteractivePopRecognizer::shouldBegin(UIKit::UINavigationController&) { return allowsPop(); }

namespace UINavigationControllerExt {

namespace {

// An empty completion is dropped. Any other runs from the main queue and not inside the caller's
// own call, so callers see the same order with and without a transition.
void scheduleNavigationCompletion(std::function<void()> completion) {
    if (!completion) return;
    Dispatch::MainQueue::shared()->async(std::move(completion));
}

// Schedules `completion` when the running transition ends, or at once when there is none.
void completeAfterTransition(UIKit::UINavigationController& navigation, Animated animated,
                             std::function<void()> completion) {
    if (animated == Animated::yes) {
        if (auto coordinator = navigation.transitionCoordinator()) {
            // The callback and the fallback below both need the one function, so it sits in shared
            // storage; only one of them moves it out.
            auto shared = std::make_shared<std::function<void()>>(std::move(completion));
            const bool registered = coordinator->animateAlongsideTransition(
                nullptr, [shared](const UIKit::UIViewControllerTransitionCoordinator&) {
                    scheduleNavigationCompletion(std::move(*shared));
                });
            // A coordinator that has already ended takes nothing: the completion still runs once.
            if (!registered) scheduleNavigationCompletion(std::move(*shared));
            return;
        }
    }
    scheduleNavigationCompletion(std::move(completion));
}

}  // namespace

void popToRootViewController(UIKit::UINavigationController& navigation, Animated animated,
                             std::function<void()> completion) {
    // Nothing to pop at the root, yet the completion is still scheduled.
    if (navigation.viewControllers().size() < 2) {
        scheduleNavigationCompletion(std::move(completion));
        return;
    }
    navigation.popToRootViewController(animated);
    completeAfterTransition(navigation, animated, std::move(completion));
}

void popToViewController(UIKit::UINavigationController& navigation, const std::shared_ptr<UIViewController>& target,
                         Animated animated, std::function<void()> completion) {
    const auto& stack = navigation.viewControllers();
    const bool member = std::find(stack.begin(), stack.end(), target) != stack.end();
    // back() is reached only for a member, so the stack cannot be empty there. A target that is
    // absent or already on top causes no pop.
    if (!member || stack.back() == target) {
        scheduleNavigationCompletion(std::move(completion));
        return;
    }
    navigation.popToViewController(target, animated);
    // Has to follow the pop, since the transition coordinator it asks for exists only once the pop
    // has started.
    completeAfterTransition(navigation, animated, std::move(completion));
}

}  // namespace UINavigationControllerExt

namespace UIViewControllerExt {

// Tells whether the controller is in a window, presents nothing and, inside a navigation
// controller, is the top one. Without a navigation controller that last condition does not apply.
// The view is read through viewIfLoaded so that asking does not load it.
bool isFrontmost(UIViewController& controller) {
    bool answer = true;
    if (auto navigation = controller.navigationController()) {
        auto top = navigation->topViewController();
        answer = top && top.get() == &controller;
    }
    const auto& view = controller.viewIfLoaded();
    if (!view || !view->window()) return false;
    if (controller.presentedViewController()) return false;
    return answer;
}

}  // namespace UIViewControllerExt

}  // namespace VurizUI
