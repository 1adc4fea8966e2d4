// UINavigationController: a container that shows a stack of controllers, the top one on screen,
// with push and pop transitions, a delegate told before and after each change, and an interactive
// pop: the swipe back from the left edge, recognized by `interactivePopGestureRecognizer()` (a
// screen-edge pan on the navigation controller's view that tests drive through its simulate calls)
// or driven step by step through `beginInteractivePop` and the calls after it.
//
// The swipe: the pan begins only at the window's left edge, with somewhere to go back to, no
// transition running, the gesture enabled and both the interactive-pop delegate and the
// recognizer's own delegate agreeing. Its horizontal translation over the view's width is the
// pop's progress. When it ends, the pop completes when the finger moves right faster than
// `kPopCommitVelocity`, or moves no faster left than that and the progress passed one half;
// otherwise (and when the pan is cancelled) the top stays. The rest of the transition then takes
// its share of the default duration on the main queue's clock.
//
// A reference object; main-thread only. The stack's controllers are its children in stack order.
// Push and pop follow the platform's appearance order (the old top's viewWillDisappear, the new
// top's viewWillAppear, then viewDidDisappear and viewDidAppear when the transition ends). An
// animated change of a navigation controller that is in a window runs on the main queue's scheduler
// for `kDefaultTransitionDuration`, with a transition coordinator; otherwise it completes at once.
// A change asked for while one runs completes the running one first.
//   auto nav = std::make_shared<UIKit::UINavigationController>(root);
//   nav->pushViewController(detail, UIKit::Animated::yes);
#pragma once

#include <memory>
#include <vector>

#include "UIKit/NSCoder.h"
#include "UIKit/UIViewController.h"

namespace UIKit {

class UINavigationController;
class UINavigationBar;
class UIGestureRecognizer;
class UIScreenEdgePanGestureRecognizer;

namespace detail {
class TransitionContext;
}

// The delegate of a navigation controller; every method is optional.
class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    // Called before `controller` becomes the top (push, pop, replacement of the stack).
    virtual void willShow(UINavigationController&, const std::shared_ptr<UIViewController>& /*controller*/, Animated) {}
    // Called once `controller` is the top and its transition ended.
    virtual void didShow(UINavigationController&, const std::shared_ptr<UIViewController>& /*controller*/, Animated) {}
};

// The delegate of the interactive pop: decides whether a swipe back may begin.
class UINavigationInteractivePopDelegate {
public:
    virtual ~UINavigationInteractivePopDelegate() = default;
    virtual bool shouldBegin(UINavigationController&) { return true; }
};

class UINavigationController : public UIViewController {
public:
    UINavigationController();
    // Makes a stack with `root` (it joins as a child on the first use of the navigation controller).
    explicit UINavigationController(std::shared_ptr<UIViewController> root);
    // Makes a stack with no controllers, whose view comes from the nib `nibName`.
    UINavigationController(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle);
    // Makes a stack from a storyboard scene (the scene's builder sets the stack).
    explicit UINavigationController(const NSCoder& coder);
    ~UINavigationController() override;

    // Returns the stack, root first.
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers();
    // Replaces the stack; controllers that leave it leave as children, the new top appears.
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, Animated animated);
    // Returns the top of the stack, or null.
    std::shared_ptr<UIViewController> topViewController();
    // Returns what the user sees: what the navigation controller presents, else the top.
    std::shared_ptr<UIViewController> visibleViewController();

    // Pushes `controller` on the stack. Refused (with a message) for a controller already in the
    // stack and for a navigation controller.
    void pushViewController(const std::shared_ptr<UIViewController>& controller, Animated animated);
    // Pops the top; returns it, or null when only the root is left.
    std::shared_ptr<UIViewController> popViewController(Animated animated);
    // Pops down to the root; returns the popped controllers (empty when only the root is left).
    std::vector<std::shared_ptr<UIViewController>> popToRootViewController(Animated animated);
    // Pops down to `controller`; returns the popped controllers (empty, with a message, when the
    // controller is not in the stack).
    std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>& controller, Animated animated);

    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UINavigationControllerDelegate>& delegate) { delegate_ = delegate; }

    // Returns the navigation bar (made on first use with the bar appearance proxy's values).
    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, Animated animated = Animated::no);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, Animated = Animated::no) { toolbarHidden_ = hidden; }

    // The interactive pop's delegate (held weakly) and whether the gesture is enabled.
    std::shared_ptr<UINavigationInteractivePopDelegate> interactivePopDelegate() const { return popDelegate_.lock(); }
    void setInteractivePopDelegate(const std::shared_ptr<UINavigationInteractivePopDelegate>& delegate) {
        popDelegate_ = delegate;
    }
    bool isInteractivePopEnabled() const { return popEnabled_; }
    void setInteractivePopEnabled(bool enabled) { popEnabled_ = enabled; }
    // Starts a swipe back: refused (false) with fewer than two controllers, while a transition runs,
    // when the gesture is disabled or its delegate says no. Otherwise the pop begins interactively.
    bool beginInteractivePop();
    // Moves the running swipe back to `percent` (0 to 1).
    void updateInteractivePop(double percent);
    // Lets go: the pop completes (finish) or the top stays (cancel), after the remaining animation.
    void finishInteractivePop();
    void cancelInteractivePop();

    // The horizontal speed (points per second) past which letting go decides by direction alone.
    static constexpr double kPopCommitVelocity = 300;
    // Returns the recognizer of the swipe back (made on first use, on the view once it is loaded).
    // Its delegate may be set; it is asked after the navigation controller's own rules.
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

protected:
    std::shared_ptr<UIView> loadView() override;

private:
    enum class Operation { push, pop, replace };
    void attachPending();
    // Shows `newTop` in place of `oldTop`; `leaving` are the controllers leaving the stack.
    void transition(const std::shared_ptr<UIViewController>& oldTop, const std::shared_ptr<UIViewController>& newTop,
                    std::vector<std::shared_ptr<UIViewController>> leaving,
                    std::vector<std::shared_ptr<UIViewController>> arriving, Animated animated, bool interactive);
    void finishRunningTransition();
    bool isInWindow() const;
    // Whether a swipe back may start now (everything but the delegates).
    bool canBeginInteractivePop();
    void interactivePopGestureChanged(UIGestureRecognizer& recognizer);
    // Completes or undoes the running interactive pop after its remaining share of the animation.
    void endInteractivePop(bool finish);

    std::shared_ptr<UINavigationBar> navigationBar_;
    std::vector<std::shared_ptr<UIViewController>> pending_;
    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
    std::weak_ptr<UINavigationInteractivePopDelegate> popDelegate_;
    std::shared_ptr<detail::TransitionContext> running_;
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> popRecognizer_;
    bool popEnding_ = false;  // the running interactive pop was let go of
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    bool popEnabled_ = true;
};

}  // namespace UIKit
