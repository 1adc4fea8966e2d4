// The animators the kit's transitioning delegates hand to UIKit.
//
// - `BaseAnimationController`: slides the presented view up from just below the container (ease-out)
//   or down out of it (ease-in), over its duration.
// - `SpringAnimationController`: the same slide on a spring (0.6 s, damping 0.75); the bottom panel
//   and the rounded modal present with it.
// - `FadeAnimationController` and `FadeTransitioningDelegate`: a 0.5 s cross-fade in (ease-in) and out
//   (ease-out) for any controller.
// Each ends its transition through the context when its property animator completes. Main-thread
// only; hold them by `std::shared_ptr`.
//   auto animator = std::make_shared<BaseAnimationController>(false, 0.2);
#pragma once

#include <functional>
#include <memory>

#include "UIKit/UIViewControllerTransitioning.h"
#include "UIKit/UIViewPropertyAnimator.h"

namespace VurizUI {

class BaseAnimationController : public UIKit::UIViewControllerAnimatedTransitioning {
public:
    // `isPresenting`: slide in (true) or out; `duration` in seconds.
    BaseAnimationController(bool isPresenting, double duration) : isPresenting_(isPresenting), duration_(duration) {}

    bool isPresenting() const { return isPresenting_; }
    double duration() const { return duration_; }

    double transitionDuration(const UIKit::ContextPtr& context) const override;
    void animateTransition(const UIKit::ContextPtr& context) override;
    // Makes the animator that runs `animations` for the transition.
    virtual std::shared_ptr<UIKit::UIViewPropertyAnimator> makeAnimator(const UIKit::ContextPtr& context,
                                                                        std::function<void()> animations);

private:
    bool isPresenting_;
    double duration_;
    std::shared_ptr<UIKit::UIViewPropertyAnimator> running_;  // kept until the transition ends
};

class SpringAnimationController : public BaseAnimationController {
public:
    using BaseAnimationController::BaseAnimationController;
    // Always 0.6 s, whatever duration it was made with.
    double transitionDuration(const UIKit::ContextPtr& context) const override;
    std::shared_ptr<UIKit::UIViewPropertyAnimator> makeAnimator(const UIKit::ContextPtr& context,
                                                                std::function<void()> animations) override;
};

class FadeAnimationController : public UIKit::UIViewControllerAnimatedTransitioning {
public:
    explicit FadeAnimationController(bool isPresenting) : isPresenting_(isPresenting) {}
    bool isPresenting() const { return isPresenting_; }
    double transitionDuration(const UIKit::ContextPtr& context) const override;
    void animateTransition(const UIKit::ContextPtr& context) override;

private:
    bool isPresenting_;
    std::shared_ptr<UIKit::UIViewPropertyAnimator> running_;  // kept until the transition ends
};

// Cross-fades any controller in and out; supplies no presentation or interaction controller.
class FadeTransitioningDelegate : public UIKit::UIViewControllerTransitioningDelegate {
public:
    std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<UIKit::UIViewController>& presented,
        const std::shared_ptr<UIKit::UIViewController>& presenting,
        const std::shared_ptr<UIKit::UIViewController>& source) override;
    std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<UIKit::UIViewController>& dismissed) override;
};

}  // namespace VurizUI
