/*
 * Runs the animated part of showing and dismissing screens, either by sliding them from and to the
 * container's bottom edge or by fading them. The base animator prepares the view and its start and
 * end frames, then takes the property animator from makeAnimator(), which the spring variant
 * replaces with its own. The fade has a separate path that changes opacity instead of position.
 * Each path ends by completing the transition context, which UIKit needs before it considers the
 * transition over.
 */
#include "VurizUI/Presentation/TransitionAnimators.h"

#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace VurizUI {

using UIKit::ContextPtr;
using UIKit::UITransitionContextKey;
using UIKit::UIViewPropertyAnimator;

double BaseAnimationController::transitionDuration(const ContextPtr&) const { return duration_; }

void BaseAnimationController::animateTransition(const ContextPtr& context) {
    if (!context) return;
    // The moving screen is the one arriving when presenting and the one leaving when dismissing.
    auto moving =
        context->viewControllerForKey(isPresenting_ ? UITransitionContextKey::to : UITransitionContextKey::from);
    if (!moving) return;
    auto view = moving->view();
    auto container = context->containerView();
    if (isPresenting_ && container) container->addSubview(view);
    const auto finalFrame = context->finalFrame(moving);
    const double height = container ? container->frame().height() : 0;
    auto start = finalFrame;
    // A top edge at the container's height puts the view just out of sight. In a container 800
    // high with a final top of 500, presenting moves from 800 to 500 and dismissing from 500 to
    // 800.
    if (isPresenting_) start.origin.y = height;
    view->setFrame(start);
    auto end = finalFrame;
    if (!isPresenting_) end.origin.y = height;
    // Kept in a member so that the animator outlives this call.
    running_ = makeAnimator(context, [view, end] { view->setFrame(end); });
    std::weak_ptr<UIKit::UIViewControllerContextTransitioning> weakContext = context;
    running_->addCompletion([weakContext](UIKit::UIViewAnimatingPosition) {
        // Passing the context's own cancelled state tells UIKit whether the screens really changed
        // places.
        if (auto c = weakContext.lock()) c->completeTransition(!c->transitionWasCancelled());
    });
    running_->startAnimation();
}

std::shared_ptr<UIViewPropertyAnimator> BaseAnimationController::makeAnimator(const ContextPtr& context,
                                                                              std::function<void()> animations) {
    return std::make_shared<UIViewPropertyAnimator>(
        transitionDuration(context),
        isPresenting_ ? UIKit::UIViewAnimationCurve::easeOut : UIKit::UIViewAnimationCurve::easeIn,
        std::move(animations));
}

// Must equal the duration in makeAnimator() below, since UIKit is told this value while the
// animator uses its own.
double SpringAnimationController::transitionDuration(const ContextPtr&) const { return 0.6; }

std::shared_ptr<UIViewPropertyAnimator> SpringAnimationController::makeAnimator(const ContextPtr&,
                                                                                std::function<void()> animations) {
    // The second argument is the damping ratio. Below 1 the view overshoots slightly before it
    // settles.
    return std::make_shared<UIViewPropertyAnimator>(0.6, 0.75, std::move(animations));
}

double FadeAnimationController::transitionDuration(const ContextPtr&) const { return 0.5; }

void FadeAnimationController::animateTransition(const ContextPtr& context) {
    if (!context) return;
    auto moving =
        context->viewControllerForKey(isPresenting_ ? UITransitionContextKey::to : UITransitionContextKey::from);
    if (!moving) return;
    auto view = moving->view();
    if (isPresenting_) {
        // The faded-in screen follows its container when that is resized.
        view->setAutoresizingMask(UIKit::UIViewAutoresizing::flexibleWidth() |
                                  UIKit::UIViewAutoresizing::flexibleHeight());
        if (auto container = context->containerView()) container->addSubview(view);
    }
    const double from = isPresenting_ ? 0 : 1;
    const double to = isPresenting_ ? 1 : 0;
    view->setFrame(context->finalFrame(moving));
    // The starting opacity is set outside the animation block, so that the animator has a value to
    // fade from.
    view->setAlpha(from);
    // The 0.5 repeats the value of transitionDuration(), and the two must stay equal.
    running_ = std::make_shared<UIViewPropertyAnimator>(
        0.5, isPresenting_ ? UIKit::UIViewAnimationCurve::easeIn : UIKit::UIViewAnimationCurve::easeOut,
        [view, to] { view->setAlpha(to); });
    std::weak_ptr<UIKit::UIViewControllerContextTransitioning> weakContext = context;
    running_->addCompletion([weakContext](UIKit::UIViewAnimatingPosition) {
        if (auto c = weakContext.lock()) c->completeTransition(!c->transitionWasCancelled());
    });
    running_->startAnimation();
}

std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>
FadeTransitioningDelegate::animationControllerForPresented(const std::shared_ptr<UIKit::UIViewController>&,
                                                           const std::shared_ptr<UIKit::UIViewController>&,
                                                           const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<FadeAnimationController>(true);
}

std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>
FadeTransitioningDelegate::animationControllerForDismissed(const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<FadeAnimationController>(false);
}

}  // namespace VurizUI
