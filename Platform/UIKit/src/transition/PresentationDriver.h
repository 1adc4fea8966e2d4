// The presentation driver: presents and dismisses controllers with the platform's rules, building
// the container view, calling the presentation controller's hooks and the appearance callbacks in
// the platform's order, and running the transitioning delegate's animator or interaction controller
// (or the default transition on the main queue's scheduler).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIKit/UIViewController.h"
#include "UIKit/UIViewControllerTransitioning.h"

namespace UIKit::detail {

class TransitionContext;

// Returns "<ClassName: 0x…>" for messages, with the class's runtime name.
std::string describeController(const UIViewController& controller);
// Prints a presentation warning on standard error.
void warn(const std::string& message);

struct PresentationDriver {
    static void present(UIViewController& source, const std::shared_ptr<UIViewController>& controller,
                        Animated animated, std::function<void()> completion);
    static void dismiss(UIViewController& receiver, Animated animated, std::function<void()> completion);
    // Dismisses `presented` (presented by `presenter`, presenting nothing itself); `completion` runs
    // when the dismissal completed (not when it was cancelled).
    static void dismissOne(const std::shared_ptr<UIViewController>& presenter,
                           const std::shared_ptr<UIViewController>& presented, Animated animated,
                           std::function<void()> completion);
    // Returns (making it on first use) the presentation controller `controller`'s next
    // presentation uses, for its current style.
    static std::shared_ptr<UIPresentationController> pendingPresentationController(UIViewController& controller);
    // Makes the main queue run `work` after the default transition duration.
    static void afterDefaultDuration(std::function<void()> work);

private:
    // Warns and answers true when `controller` may not be presented by `presenter` for `source`.
    static bool refusesPresentation(UIViewController& source, const std::shared_ptr<UIViewController>& controller,
                                    const std::shared_ptr<UIViewController>& presenter);
    // Returns the presentation controller of `controller`'s presentation by `presenter`, tied to both.
    static std::shared_ptr<UIPresentationController> presentationControllerFor(
        UIViewController& source, const std::shared_ptr<UIViewController>& controller,
        const std::shared_ptr<UIViewController>& presenter);
    // Gives `context` its animator (none: the default transition), whether it is interactive and its
    // duration.
    static void chooseAnimator(const std::shared_ptr<TransitionContext>& context,
                               std::shared_ptr<UIViewControllerAnimatedTransitioning> animator, bool interactive,
                               Animated animated);
    // Starts `context`'s animator (through `interactor` when there is one); false without an animator.
    static bool runAnimator(const std::shared_ptr<TransitionContext>& context,
                            const std::shared_ptr<UIViewControllerInteractiveTransitioning>& interactor);
    // Starts the default transition, which completes after the default duration (at once without
    // animation).
    static void runDefaultTransition(const std::shared_ptr<TransitionContext>& context, Animated animated);
    // Returns what ends a presentation: the appearance calls and, when cancelled, the undoing of it.
    static std::function<void(bool)> presentationCompletion(const std::shared_ptr<UIViewController>& presenter,
                                                            const std::shared_ptr<UIViewController>& controller,
                                                            const std::shared_ptr<UIPresentationController>& pc,
                                                            const std::shared_ptr<UIView>& container, bool removes,
                                                            std::function<void()> completion);
    // Returns what ends a dismissal: the teardown and, when cancelled, the reappearance.
    static std::function<void(bool)> dismissalCompletion(const std::shared_ptr<UIViewController>& presenter,
                                                         const std::shared_ptr<UIViewController>& presented,
                                                         const std::shared_ptr<UIPresentationController>& pc,
                                                         const std::shared_ptr<UIView>& container, bool removes,
                                                         std::function<void()> completion);
    // Puts the presenter's view back (under the presentation's container) before it is uncovered.
    static void restorePresenterView(const std::shared_ptr<UIViewController>& presenter,
                                     const std::shared_ptr<UIView>& container);
};

}  // namespace UIKit::detail
