// The objects of a custom transition between controllers: the transitioning delegate that hands them
// out, the animator and interaction controller it hands out, the context the transition driver gives
// them, and the coordinator through which others run code alongside and after the transition.
//
// Reference objects held by `std::shared_ptr`; main-thread only. The driver asks the presented
// controller's transitioning delegate for a presentation controller (custom style only), an
// animator and, for an animated transition with an animator, an interaction controller. With an
// interaction controller the transition is interactive: the interaction controller drives the
// context with `updateInteractiveTransition`, `finish…` or `cancel…`; either way the transition
// ends when the animator (or interaction controller) calls `completeTransition`.
//   class Fade : public UIKit::UIViewControllerAnimatedTransitioning {
//       double transitionDuration(const ContextPtr&) const override { return 0.5; }
//       void animateTransition(const ContextPtr& c) override { ...; c->completeTransition(!c->transitionWasCancelled()); }
//   };
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CoreGraphics/CGGeometry.h"

namespace UIKit {

class UIView;
class UIViewController;
class UIPresentationController;

// Which side of a transition a key names.
enum class UITransitionContextKey {
    from,  // the controller (or view) that leaves: the presenter when presenting
    to,    // the controller (or view) that arrives: the presenter when dismissing
};

// What a running transition gives its animator and interaction controller.
class UIViewControllerContextTransitioning {
public:
    virtual ~UIViewControllerContextTransitioning() = default;

    // Returns the view the transition happens in (the presentation's container view).
    virtual std::shared_ptr<UIView> containerView() const = 0;
    // Returns the controller on `key`'s side.
    virtual std::shared_ptr<UIViewController> viewControllerForKey(UITransitionContextKey key) const = 0;
    // Returns the view the animator adds or removes on `key`'s side; null when the presentation
    // controller keeps the presenter's view in place (the presenter's side of a sheet).
    virtual std::shared_ptr<UIView> viewForKey(UITransitionContextKey key) const = 0;
    // Returns the frame `controller`'s view has at the start / should have at the end (all zeros
    // when the controller's view is not in the container at that time).
    virtual CoreGraphics::CGRect initialFrame(const std::shared_ptr<UIViewController>& controller) const = 0;
    virtual CoreGraphics::CGRect finalFrame(const std::shared_ptr<UIViewController>& controller) const = 0;
    virtual bool isAnimated() const = 0;
    virtual bool isInteractive() const = 0;
    // Returns whether the transition was cancelled (interactively).
    virtual bool transitionWasCancelled() const = 0;
    // Ends the transition: `didComplete` false puts everything back as it was. Later calls are
    // ignored.
    virtual void completeTransition(bool didComplete) = 0;
    // Interactive progress, from 0 to 1.
    virtual void updateInteractiveTransition(double percentComplete) = 0;
    virtual void finishInteractiveTransition() = 0;
    virtual void cancelInteractiveTransition() = 0;
    virtual double percentComplete() const = 0;
};

using ContextPtr = std::shared_ptr<UIViewControllerContextTransitioning>;

// An animator: moves the views of a transition and ends it.
class UIViewControllerAnimatedTransitioning {
public:
    virtual ~UIViewControllerAnimatedTransitioning() = default;
    // Returns the duration in seconds.
    virtual double transitionDuration(const ContextPtr& context) const = 0;
    // Animates and then calls the context's `completeTransition`.
    virtual void animateTransition(const ContextPtr& context) = 0;
    // Called after the transition ended.
    virtual void animationEnded(bool /*transitionCompleted*/) {}
};

// An interaction controller: drives the transition from user input.
class UIViewControllerInteractiveTransitioning {
public:
    virtual ~UIViewControllerInteractiveTransitioning() = default;
    virtual void startInteractiveTransition(const ContextPtr& context) = 0;
};

// An interaction controller that runs the animator and reports progress through three calls.
class UIPercentDrivenInteractiveTransition : public UIViewControllerInteractiveTransitioning {
public:
    // Starts the animator of the transition (the one the delegate handed out with this object).
    void startInteractiveTransition(const ContextPtr& context) override;
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const { return percent_; }
    // The animator run when the transition starts; the driver sets it.
    void setAnimator(std::shared_ptr<UIViewControllerAnimatedTransitioning> animator) {
        animator_ = std::move(animator);
    }

private:
    std::weak_ptr<UIViewControllerContextTransitioning> context_;
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator_;
    double percent_ = 0;
};

// Hands out the objects of a controller's custom transitions. Every method is optional: the
// base answers none, which leaves that part to the system.
class UIViewControllerTransitioningDelegate {
public:
    virtual ~UIViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<UIPresentationController> presentationController(
        const std::shared_ptr<UIViewController>& /*presented*/, const std::shared_ptr<UIViewController>& /*presenting*/,
        const std::shared_ptr<UIViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<UIViewController>& /*presented*/, const std::shared_ptr<UIViewController>& /*presenting*/,
        const std::shared_ptr<UIViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<UIViewController>& /*dismissed*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionControllerForPresentation(
        const std::shared_ptr<UIViewControllerAnimatedTransitioning>& /*animator*/) {
        return nullptr;
    }
    virtual std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<UIViewControllerAnimatedTransitioning>& /*animator*/) {
        return nullptr;
    }
};

// What others see of a running transition: they may run code alongside it and after it.
class UIViewControllerTransitionCoordinator {
public:
    using Block = std::function<void(const UIViewControllerTransitionCoordinator&)>;
    virtual ~UIViewControllerTransitionCoordinator() = default;

    virtual bool isAnimated() const = 0;
    virtual bool isInteractive() const = 0;
    virtual bool isCancelled() const = 0;
    virtual double transitionDuration() const = 0;
    virtual std::shared_ptr<UIView> containerView() const = 0;
    virtual std::shared_ptr<UIViewController> viewControllerForKey(UITransitionContextKey key) const = 0;
    // Runs `animation` with the transition's animations (at once when it has already started)
    // and `completion` when it ends; returns false, running neither, when it has already ended.
    virtual bool animateAlongsideTransition(Block animation, Block completion) = 0;
    // Runs `handler` when an interactive transition's interaction ends (finished or cancelled).
    virtual void notifyWhenInteractionChanges(Block handler) = 0;
};

}  // namespace UIKit
