// SwipeInteractionController: drag down to dismiss a bottom panel or rounded modal.
//
// Made for one presented `CustomPresentable`; at the next main-queue turn it puts its pan recognizer
// on the presentable's view (and, when the screen has a dismissal scroll view, lets the drag start
// only while that view is at its top with the finger moving down, or cannot scroll). A drag asks the
// presentable to dismiss itself, animated; the transitioning delegate then hands this object out as
// the interaction controller and the view follows the finger, the backdrop fading with the progress.
// Dragging above the resting place, or a screen that may not be dismissed, gives damped resistance
// (p ÷ (|24p| + 1)); a vetoed screen is moved without starting the dismissal at all. A release faster
// than 300 pt/s down, or past half the distance without a fast upward flick, dismisses with a spring
// (0.5 s, damping 0.8); otherwise the view springs back, and a vetoed release that asked to dismiss
// is reported to the presentation delegate as an attempt. A new drag during a spring-back continues
// from where the view is. A finished dismissal leaves the pan recognizer disabled. Main-thread only.
//   auto swipe = std::make_shared<SwipeInteractionController>(presentable);
#pragma once

#include <memory>
#include <optional>

#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UIViewControllerTransitioning.h"
#include "UIKit/UIViewPropertyAnimator.h"
#include "VurizUI/Presentation/CustomPresentation.h"

namespace VurizUI {

class SwipeInteractionController : public InteractionControlling,
                                   public UIKit::UIViewControllerInteractiveTransitioning,
                                   public UIKit::UIGestureRecognizerDelegate,
                                   public std::enable_shared_from_this<SwipeInteractionController> {
public:
    // Prefer `make`, which also schedules the recognizer's set-up.
    explicit SwipeInteractionController(const std::shared_ptr<UIKit::UIViewController>& presentable);
    // Makes the controller for `presentable` (a `CustomPresentable` controller) and schedules the
    // set-up of its pan recognizer on the main queue.
    static std::shared_ptr<SwipeInteractionController> make(
        const std::shared_ptr<UIKit::UIViewController>& presentable);

    bool interactionInProgress() const override { return interactionInProgress_; }
    const std::shared_ptr<UIKit::UIPanGestureRecognizer>& panGestureRecognizer();
    bool presentableCanDismiss() const { return presentableCanDismiss_; }
    CGFloat interactionDistance() const { return interactionDistance_; }
    CGFloat interruptedTranslation() const { return interruptedTranslation_; }
    bool dismissalWasAttemptedAndFailed() const { return dismissalWasAttemptedAndFailed_; }
    const std::optional<CoreGraphics::CGRect>& presentedFrame() const { return presentedFrame_; }
    const std::shared_ptr<UIKit::UIViewPropertyAnimator>& cancellationAnimator() const { return cancellationAnimator_; }
    const std::shared_ptr<UIKit::UIView>& outsideTouchInterceptorView() const { return outsideTouchInterceptorView_; }
    const std::shared_ptr<UIKit::UIView>& insideTouchInterceptorView() const { return insideTouchInterceptorView_; }
    // The animator of the finishing spring, while it runs.
    const std::shared_ptr<UIKit::UIViewPropertyAnimator>& finishAnimator() const { return finishAnimator_; }

    void startInteractiveTransition(const UIKit::ContextPtr& context) override;
    // The pan's action.
    void recognizedWithGestureRecognizer(UIKit::UIGestureRecognizer& recognizer);
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;

private:
    // The presented controller the interaction moves, with what belongs to it.
    struct SwipeTarget {
        std::shared_ptr<UIKit::UIViewController> controller;
        std::shared_ptr<UIKit::UIPresentationController> presentationController;
        std::shared_ptr<UIKit::UIView> container;
    };
    void setUp();
    void start();
    void update(CGFloat progress);
    void decide(CGFloat distance, CGFloat velocity);
    void finish(CGFloat initialVelocity);
    void cancel(CGFloat initialVelocity);
    std::optional<SwipeTarget> target() const;
    // Remembers the resting frame and distance of a drag that runs without a transition (vetoed).
    void prepareDetachedDrag();
    // Undoes the start of a drag whose dismissal the platform refused (a transition was running):
    // the interceptors go and the controller is at rest again; the rest of that drag is ignored.
    void abandonDrag();

    std::weak_ptr<UIKit::UIViewController> presentable_;
    std::weak_ptr<UIKit::UIViewControllerContextTransitioning> transitionContext_;
    std::shared_ptr<UIKit::UIPanGestureRecognizer> panGestureRecognizer_;
    bool presentableCanDismiss_ = true;
    CGFloat interactionDistance_ = 0;
    CGFloat interruptedTranslation_ = 0;
    bool dismissalWasAttemptedAndFailed_ = false;
    std::optional<CoreGraphics::CGRect> presentedFrame_;
    std::shared_ptr<UIKit::UIViewPropertyAnimator> cancellationAnimator_;
    std::shared_ptr<UIKit::UIViewPropertyAnimator> finishAnimator_;
    std::shared_ptr<UIKit::UIView> outsideTouchInterceptorView_;
    std::shared_ptr<UIKit::UIView> insideTouchInterceptorView_;
    bool interactionInProgress_ = false;
    bool dragAbandoned_ = false;
};

}  // namespace VurizUI
