/*
 * Lets the user drag a presented screen down to dismiss it, or spring it back. The pan handler
 * feeds a small state machine: start() prepares a drag and asks for the dismissal,
 * startInteractiveTransition() records the context and the distance to travel, update() moves the
 * view, and decide() picks finish() or cancel(). A screen that may not be dismissed takes the same
 * path without a transition context and is only moved, with resistance. The resting frame, travel
 * distance and progress flag are shared by these steps and are cleared once a cancelled drag has
 * settled, so a new drag can catch the view while it springs back.
 */
#include "VurizUI/Presentation/SwipeInteractionController.h"

#include <cmath>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIView.h"

namespace VurizUI {

using CoreGraphics::CGRect;
using UIKit::UITransitionContextKey;
using UIKit::UIView;
using UIKit::UIViewController;

namespace {

// A spring of 0.5 s with damping 0.8 whose vertical start velocity is `initialVelocity` (in whole
// distances per second).
std::shared_ptr<UIKit::UIViewPropertyAnimator> swipeSpring(CGFloat initialVelocity) {
    return std::make_shared<UIKit::UIViewPropertyAnimator>(
        0.5, UIKit::UISpringTimingParameters{.dampingRatio = 0.8, .initialVelocity = {0, initialVelocity}});
}

// Reuses the given view if there is one, but sets its frame again, since the bounds may have
// changed since the last drag.
std::shared_ptr<UIView> swipeClearView(std::shared_ptr<UIView> reuse, const CGRect& frame) {
    if (!reuse) reuse = std::make_shared<UIView>();
    reuse->setFrame(frame);
    reuse->setBackgroundColor(UIKit::UIColor::clear());
    return reuse;
}

}  // namespace

SwipeInteractionController::SwipeInteractionController(const std::shared_ptr<UIViewController>& presentable)
    : presentable_(presentable) {}

std::shared_ptr<SwipeInteractionController> SwipeInteractionController::make(
    const std::shared_ptr<UIViewController>& presentable) {
    auto controller = std::make_shared<SwipeInteractionController>(presentable);
    std::weak_ptr<SwipeInteractionController> weak = controller;
    // setUp() runs in a later main queue turn, so the pan is not yet attached when make() returns.
    // The weak pointer turns the block into a no-op if the controller has been released by then.
    Dispatch::MainQueue::shared()->async([weak] {
        if (auto self = weak.lock()) self->setUp();
    });
    return controller;
}

const std::shared_ptr<UIKit::UIPanGestureRecognizer>& SwipeInteractionController::panGestureRecognizer() {
    if (!panGestureRecognizer_) {
        // The handler captures a weak pointer because this object owns the recognizer, and a
        // strong one would form a cycle. The first call must come after a shared_ptr owns the
        // controller, otherwise the captured pointer stays empty and the handler does nothing.
        std::weak_ptr<SwipeInteractionController> weak = weak_from_this();
        panGestureRecognizer_ = std::make_shared<UIKit::UIPanGestureRecognizer>([weak](UIKit::UIGestureRecognizer& r) {
            if (auto self = weak.lock()) self->recognizedWithGestureRecognizer(r);
        });
    }
    return panGestureRecognizer_;
}

void SwipeInteractionController::setUp() {
    auto presentable = presentable_.lock();
    if (!presentable) return;
    auto pan = panGestureRecognizer();
    presentable->view()->addGestureRecognizer(pan);
    auto custom = asCustomPresentable(presentable);
    if (auto scroll = custom ? custom->dismissalScrollView() : nullptr) {
        // The aliasing constructor shares ownership with this controller while pointing at its
        // delegate base.
        pan->setDelegate(std::shared_ptr<UIKit::UIGestureRecognizerDelegate>(
            shared_from_this(), static_cast<UIKit::UIGestureRecognizerDelegate*>(this)));
        // Scrolling waits until the dismissal pan has failed. When gestureRecognizerShouldBegin()
        // refuses the pan, the scroll view takes over the touch.
        scroll->panGestureRecognizer()->require(pan);
    }
}

bool SwipeInteractionController::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) {
    if (&recognizer != panGestureRecognizer_.get()) return true;
    auto view = recognizer.view();
    auto custom = asCustomPresentable(presentable_.lock());
    auto scroll = custom ? custom->dismissalScrollView() : nullptr;
    if (!view || !scroll) return true;
    const CGFloat velocity = panGestureRecognizer_->velocity(view.get()).y;
    // The drag may take the touch when the content rests at its top and the finger is not moving
    // up, or when the content is too short to scroll. With 900 points of content in a 600 point
    // view scrolled to 120, both tests fail and the list scrolls instead.
    const bool atTopMovingDown = scroll->contentOffset().y <= 0 && velocity >= 0;
    const bool cannotScroll = scroll->contentSize().height <= scroll->bounds().height();
    return atTopMovingDown || cannotScroll;
}

void SwipeInteractionController::recognizedWithGestureRecognizer(UIKit::UIGestureRecognizer& recognizer) {
    auto view = recognizer.view();
    auto superview = view ? view->superview() : nullptr;
    if (!superview) return;
    auto* pan = dynamic_cast<UIKit::UIPanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    // Measured in the superview, which stays still while update() moves the view itself.
    const CGFloat translation = pan->translation(superview.get()).y;
    const CGFloat velocity = pan->velocity(superview.get()).y;
    if (recognizer.state() == UIKit::UIGestureRecognizerState::began) {
        dragAbandoned_ = false;
        start();
        return;
    }
    // A drag whose dismissal the platform refused moves nothing and decides nothing.
    if (dragAbandoned_) return;
    switch (recognizer.state()) {
        case UIKit::UIGestureRecognizerState::changed: {
            // Progress is the share of the way to the container's bottom edge. The part already
            // travelled when a spring was interrupted is added, so the view does not jump under
            // the finger.
            CGFloat progress =
                interactionDistance_ != 0 ? (translation + interruptedTranslation_) / interactionDistance_ : 0;
            // Resistance for upward drags and for screens that may not be dismissed: the result
            // keeps its sign but stays below 1/24 in size. A progress of 0.5 becomes 0.5 / 13,
            // about 0.038.
            if (progress < 0 || !presentableCanDismiss_) progress = progress / (std::fabs(24 * progress) + 1);
            update(progress);
            break;
        }
        case UIKit::UIGestureRecognizerState::ended:
            decide(translation + interruptedTranslation_, velocity);
            break;
        case UIKit::UIGestureRecognizerState::cancelled: {
            // A cancelled drag asked for nothing: it never reports an attempt to dismiss.
            dismissalWasAttemptedAndFailed_ = false;
            const CGFloat distance = translation + interruptedTranslation_;
            cancel(distance != 0 ? velocity / -distance : 0);
            break;
        }
        default:
            break;
    }
}

void SwipeInteractionController::start() {
    auto presentable = presentable_.lock();
    // While the screen is still coming in (or going out) no drag may begin: the platform would
    // refuse the dismissal, and a moved view would fight the running transition.
    if (!interactionInProgress_ && presentable &&
        (presentable->isBeingPresented() || presentable->isBeingDismissed())) {
        abandonDrag();
        return;
    }
    // Asked afresh at the start of each drag, so a screen may change its answer between drags.
    presentableCanDismiss_ = presentable ? UIViewControllerExt::allowsInteractiveDismissal(*presentable) : true;
    if (presentable) {
        auto view = presentable->view();
        if (outsideTouchInterceptorView_) outsideTouchInterceptorView_->removeFromSuperview();
        auto pc = presentable->presentationController();
        if (auto container = pc ? pc->containerView() : nullptr) {
            outsideTouchInterceptorView_ = swipeClearView(outsideTouchInterceptorView_, container->bounds());
            // Placed below the presented view, the clear view covers the rest of the container, so
            // touches outside the screen land on it during the drag.
            container->insertSubviewBelow(outsideTouchInterceptorView_, *view);
        }
        if (insideTouchInterceptorView_) insideTouchInterceptorView_->removeFromSuperview();
        insideTouchInterceptorView_ = swipeClearView(insideTouchInterceptorView_, view->bounds());
        // Lies over the content so that new touches do not reach the controls beneath. The pan
        // still receives them, as its view is an ancestor.
        view->addSubview(insideTouchInterceptorView_);
    }
    if (cancellationAnimator_ && cancellationAnimator_->state() == UIKit::UIViewAnimatingState::active) {
        // Stopping without finishing leaves the view where it is and skips the completion block,
        // so the resting frame and the progress flag survive for the drag that takes over.
        cancellationAnimator_->stopAnimation(true);
    }
    if (presentedFrame_ && presentable) {
        // A set resting frame here means the previous drag had not settled. If the view rests at
        // 300 and is caught at 340, the new drag starts with 40 already travelled.
        interruptedTranslation_ = presentable->view()->frame().minY() - presentedFrame_->minY();
    }
    // A caught spring still has its transition running, so a second dismissal must not be
    // requested.
    if (interactionInProgress_) return;
    if (presentableCanDismiss_) {
        // The flag must be set before dismiss(), because the transitioning delegate hands out the
        // interaction only while one is in progress. The old context is dropped so that the check
        // after dismiss() sees only a context stored during that call.
        interactionInProgress_ = true;
        transitionContext_.reset();
        if (presentable) presentable->dismiss(UIKit::Animated::yes, nullptr);
        // The platform refuses a dismissal while the screen is still being presented (or another
        // transition runs): no interactive transition started, so this drag must leave nothing behind.
        if (transitionContext_.expired()) abandonDrag();
        return;
    }
    // A screen that may not be dismissed is only moved: no dismissal transition starts, so its
    // presentation delegate hears of no dismissal that is not going to happen.
    prepareDetachedDrag();
}

// Returns to the state before the drag and sets dragAbandoned_, which makes the pan handler ignore
// the remaining events of this gesture until the next one begins.
void SwipeInteractionController::abandonDrag() {
    if (outsideTouchInterceptorView_) outsideTouchInterceptorView_->removeFromSuperview();
    outsideTouchInterceptorView_ = nullptr;
    if (insideTouchInterceptorView_) insideTouchInterceptorView_->removeFromSuperview();
    insideTouchInterceptorView_ = nullptr;
    interactionInProgress_ = false;
    interactionDistance_ = 0;
    interruptedTranslation_ = 0;
    presentedFrame_.reset();
    dragAbandoned_ = true;
}

void SwipeInteractionController::prepareDetachedDrag() {
    auto t = target();
    if (!t) return;
    // A frame kept from an interrupted spring is not replaced, since interruptedTranslation_ was
    // measured against it.
    if (!presentedFrame_) presentedFrame_ = t->presentationController->frameOfPresentedViewInContainerView();
    if (t->container) interactionDistance_ = t->container->bounds().height() - presentedFrame_->minY();
}

// Called by UIKit once a dismissal starts interactively. It stores the context that start() checks
// for right after dismiss(), so it has to run within that call. With a container 800 high and a
// resting top of 300, the distance is 500.
void SwipeInteractionController::startInteractiveTransition(const UIKit::ContextPtr& context) {
    if (!context) return;
    auto from = context->viewControllerForKey(UITransitionContextKey::from);
    presentedFrame_ = context->finalFrame(from);
    transitionContext_ = context;
    auto container = context->containerView();
    interactionDistance_ = (container ? container->bounds().height() : 0) - presentedFrame_->minY();
}

// Prefers the live transition's controller and container. Without a context it falls back to the
// presented screen itself, which is what lets update() and cancel() serve a drag with no
// dismissal.
std::optional<SwipeInteractionController::SwipeTarget> SwipeInteractionController::target() const {
    std::shared_ptr<UIViewController> controller;
    auto context = transitionContext_.lock();
    if (context) {
        controller = context->viewControllerForKey(UITransitionContextKey::from);
    } else {
        controller = presentable_.lock();
    }
    if (!controller) return std::nullopt;
    auto pc = controller->presentationController();
    if (!pc) return std::nullopt;
    auto container = context ? context->containerView() : pc->containerView();
    return SwipeTarget{controller, pc, container};
}

void SwipeInteractionController::update(CGFloat progress) {
    auto t = target();
    if (!t || !presentedFrame_) return;
    if (auto context = transitionContext_.lock()) context->updateInteractiveTransition(progress);
    const CGFloat offset = progress * interactionDistance_;
    // A presentation controller that knows about swipes gets the offset and places the view
    // itself. Otherwise the frame is derived from the resting frame each time, so offsets do not
    // add up.
    if (auto aware = std::dynamic_pointer_cast<SwipeInteractionAwareness>(t->presentationController)) {
        aware->updateSwipeOffset(offset);
    } else {
        auto frame = *presentedFrame_;
        frame.origin.y += offset;
        t->controller->view()->setFrame(frame);
    }
    if (auto dimmed = std::dynamic_pointer_cast<DimmedBackgroundPresentable>(t->presentationController)) {
        if (auto dimming = dimmed->dimmedBackgroundView()) dimming->setAlpha(1 - progress);
    }
}

void SwipeInteractionController::decide(CGFloat distance, CGFloat velocity) {
    // A fast flick decides alone: above 300 points per second dismisses, -300 or less returns. In
    // between, distance decides. With a travel of 500, a slow release at 260 dismisses and one at
    // 240 returns.
    if (velocity > 300 || (velocity > -300 && distance > 0.5 * interactionDistance_)) {
        // Recorded before cancel() runs, which reads it to tell the delegate about the refused
        // attempt.
        dismissalWasAttemptedAndFailed_ = !presentableCanDismiss_;
        if (presentableCanDismiss_) {
            const CGFloat remaining = interactionDistance_ - distance;
            // The spring expects velocity relative to the distance left. At 800 points per second
            // with 400 to go, that is 2.
            finish(remaining != 0 ? velocity / remaining : 0);
            return;
        }
    } else {
        dismissalWasAttemptedAndFailed_ = false;
    }
    // The way back is the negative of the distance dragged, so a finger still moving down gives a
    // negative value: 200 points per second at 100 points gives -2.
    cancel(distance != 0 ? velocity / -distance : 0);
}

void SwipeInteractionController::finish(CGFloat initialVelocity) {
    auto t = target();
    auto context = transitionContext_.lock();
    if (!t || !context || !presentedFrame_) {
        abandonDrag();  // nothing to finish: never leave the screen flagged mid-swipe
        return;
    }
    auto view = t->controller->view();
    auto end = *presentedFrame_;
    end.origin.y = t->container ? t->container->bounds().height() : end.origin.y;
    auto dimmed = std::dynamic_pointer_cast<DimmedBackgroundPresentable>(t->presentationController);
    auto dimming = dimmed ? dimmed->dimmedBackgroundView() : nullptr;
    // A presentation that follows the drag itself is moved through its offset, so that a layout pass
    // during the spring agrees with where the spring takes the view.
    auto aware = std::dynamic_pointer_cast<SwipeInteractionAwareness>(t->presentationController);
    const CGFloat travel = end.minY() - presentedFrame_->minY();
    finishAnimator_ = swipeSpring(initialVelocity);
    finishAnimator_->addAnimations([view, end, dimming, aware, travel] {
        if (aware) {
            aware->updateSwipeOffset(travel);
        } else {
            view->setFrame(end);
        }
        if (dimming) dimming->setAlpha(0);
    });
    std::weak_ptr<SwipeInteractionController> weak = weak_from_this();
    std::weak_ptr<UIKit::UIViewControllerContextTransitioning> weakContext = context;
    // The completion holds weak pointers, so a pending spring does not keep the controller or the
    // context alive. The interactive phase is closed before the whole transition is completed.
    finishAnimator_->addCompletion([weak, weakContext](UIKit::UIViewAnimatingPosition) {
        auto self = weak.lock();
        if (auto c = weakContext.lock()) {
            c->finishInteractiveTransition();
            c->completeTransition(true);
        }
        if (self) {
            self->interactionInProgress_ = false;
            self->finishAnimator_ = nullptr;
        }
    });
    finishAnimator_->startAnimation();
    // Disabled so that no new drag can catch the screen while it is leaving.
    panGestureRecognizer()->setEnabled(false);
}

void SwipeInteractionController::cancel(CGFloat initialVelocity) {
    auto t = target();
    if (!t || !presentedFrame_) {
        interactionInProgress_ = false;
        return;
    }
    auto view = t->controller->view();
    const auto resting = *presentedFrame_;
    auto dimmed = std::dynamic_pointer_cast<DimmedBackgroundPresentable>(t->presentationController);
    auto dimming = dimmed ? dimmed->dimmedBackgroundView() : nullptr;
    auto aware = std::dynamic_pointer_cast<SwipeInteractionAwareness>(t->presentationController);
    cancellationAnimator_ = swipeSpring(initialVelocity);
    cancellationAnimator_->addAnimations([view, resting, dimming, aware] {
        if (aware) {
            aware->updateSwipeOffset(0);
        } else {
            view->setFrame(resting);
        }
        if (dimming) dimming->setAlpha(1);
    });
    std::weak_ptr<SwipeInteractionController> weak = weak_from_this();
    // Empty for a drag that started no dismissal, in which case the completion only resets the
    // state.
    std::weak_ptr<UIKit::UIViewControllerContextTransitioning> weakContext = transitionContext_;
    std::weak_ptr<UIKit::UIPresentationController> weakPresentation = t->presentationController;
    cancellationAnimator_->addCompletion([weak, weakContext, weakPresentation](UIKit::UIViewAnimatingPosition) {
        if (auto c = weakContext.lock()) {
            c->cancelInteractiveTransition();
            c->completeTransition(false);
        }
        auto self = weak.lock();
        if (!self) return;
        // The drag state is cleared only when the spring has ended, because start() needs it if
        // the view is caught on the way back.
        if (self->outsideTouchInterceptorView_) self->outsideTouchInterceptorView_->removeFromSuperview();
        self->outsideTouchInterceptorView_ = nullptr;
        self->interactionInProgress_ = false;
        self->interactionDistance_ = 0;
        self->interruptedTranslation_ = 0;
        self->presentedFrame_.reset();
        if (auto aware = std::dynamic_pointer_cast<SwipeInteractionAwareness>(weakPresentation.lock())) {
            aware->updateSwipeOffset(0);
        }
    });
    cancellationAnimator_->startAnimation();
    // Removed at once, so the content accepts touches while the view is still springing back. The
    // outer view stays until the spring ends.
    if (insideTouchInterceptorView_) insideTouchInterceptorView_->removeFromSuperview();
    insideTouchInterceptorView_ = nullptr;

    auto presentable = presentable_.lock();
    // Reported as the spring starts, and only after a release that would have dismissed a
    // dismissible screen.
    if (dismissalWasAttemptedAndFailed_ && presentable) {
        auto pc = presentable->presentationController();
        auto delegate = pc ? pc->delegate() : nullptr;
        if (delegate && delegate->respondsTo("presentationControllerDidAttemptToDismiss")) {
            delegate->presentationControllerDidAttemptToDismiss(*pc);
        }
    }
}

}  // namespace VurizUI
