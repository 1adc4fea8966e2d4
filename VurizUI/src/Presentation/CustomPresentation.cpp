/*
 * Provides the common base for custom presentations: a dimmed backdrop that fades with the
 * transition, dismissal by tapping outside the presented view, and the matching calls to the
 * presentation delegate. Presented controllers can also implement CustomPresentable to ask for a
 * new layout when their content changes and to compute how high that content may grow. A tap
 * passes first through gestureRecognizerShouldBegin, which rejects touches on the presented view,
 * and then through handleTapWithRecognizer, which dismisses or reports the refusal.
 */
#include "VurizUI/Presentation/CustomPresentation.h"

#include <algorithm>

#include "Dispatch/MainQueue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"
#include "VurizUI/Presentation/PresentationFitting.h"

namespace VurizUI {

using UIKit::Animated;
using UIKit::UIView;
using UIKit::UIViewController;

// A CustomPresentable must also be a UIViewController; for other types the reference cast throws
// std::bad_cast.
UIViewController& CustomPresentable::presentableViewController() { return dynamic_cast<UIViewController&>(*this); }

// Lays the container out again so that the presentation controller recomputes the presented frame.
// The completion runs before this method returns when there is no container or no animation, and
// later on the main queue when animated, so callers must cope with both.
void CustomPresentable::updatePresentationLayout(Animated animated, std::function<void(bool)> completion) {
    auto pc = presentableViewController().presentationController();
    auto container = pc ? pc->containerView() : nullptr;
    if (!container) {
        if (completion) completion(true);
        return;
    }
    // Without this mark, layoutIfNeeded would find nothing to do and the frame would stay as it
    // is.
    container->setNeedsLayout();
    if (animated == Animated::no) {
        container->layoutIfNeeded();
        if (completion) completion(true);
        return;
    }
    UIView::animate(
        0.3, 0, 1.0, 0, UIKit::UIViewAnimationOptions::allowUserInteraction(),
        [container] { container->layoutIfNeeded(); },
        [completion = std::move(completion)](bool finished) {
            if (!completion) return;
            Dispatch::MainQueue::shared()->async([completion, finished] { completion(finished); });
        });
}

// Returns the height the content should take, limited so that the whole presented view stays
// within its maximum. With a view 400 high whose content is now 300, the other parts take 100; a
// maximum of 734 then leaves 634, so content fitting at 500 gets 500 and content fitting at 700
// gets 634.
CGFloat CustomPresentable::fittingContentHeight(UIView& content, std::optional<CGFloat> currentHeight) {
    auto& controller = presentableViewController();
    const CGFloat fitted = detail::presentationFittingHeight(content, content.bounds().width());
    const CGFloat viewHeight = controller.view()->frame().height();
    // If the presentation reports no maximum, the view's present height is the limit, so the
    // content cannot grow beyond currentHeight.
    CGFloat maximum = viewHeight;
    if (auto limited = std::dynamic_pointer_cast<MaximumHeightPresentation>(controller.presentationController())) {
        if (auto height = limited->maximumPresentedHeight()) maximum = *height;
    }
    // With no currentHeight the whole view counts as fixed, which leaves the content just the
    // difference between the maximum and the view's height.
    const CGFloat fixed = viewHeight - currentHeight.value_or(0);
    return std::min(maximum - fixed, fitted);
}

std::shared_ptr<CustomPresentable> asCustomPresentable(const std::shared_ptr<UIViewController>& controller) {
    return std::dynamic_pointer_cast<CustomPresentable>(controller);
}

namespace UIViewControllerExt {

bool allowsInteractiveDismissal(UIViewController& controller) {
    // The modal flag wins over the delegate, which is not even asked. A delegate that does not
    // implement the question counts as consent.
    if (controller.isModalInPresentation()) return false;
    auto pc = controller.presentationController();
    auto delegate = pc ? pc->delegate() : nullptr;
    if (delegate && delegate->respondsTo("presentationControllerShouldDismiss")) {
        return delegate->presentationControllerShouldDismiss(*pc);
    }
    return true;
}

}  // namespace UIViewControllerExt

CustomPresentationController::CustomPresentationController(const std::shared_ptr<UIViewController>& presented,
                                                           const std::shared_ptr<UIViewController>& presenting)
    : UIPresentationController(presented, presenting) {}

std::shared_ptr<UIView> CustomPresentationController::makeDimmedBackgroundView(
    const std::shared_ptr<UIView>& container, const std::shared_ptr<UIKit::UITapGestureRecognizer>& tap) {
    auto view = std::make_shared<UIView>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setBackgroundColor(UIKit::UIColor::black().withAlphaComponent(0.6));
    // Starts invisible so that the transition can fade it in.
    view->setAlpha(0);
    view->addGestureRecognizer(tap);
    // Index 0 keeps the dimming behind the presented view. The edge constraints below make it
    // follow changes of the container's size, such as rotation.
    container->insertSubview(view, 0);
    UIKit::NSLayoutConstraint::activate({
        view->leadingAnchor().constraint(container->leadingAnchor()),
        view->trailingAnchor().constraint(container->trailingAnchor()),
        view->topAnchor().constraint(container->topAnchor()),
        view->bottomAnchor().constraint(container->bottomAnchor()),
    });
    return view;
}

namespace {

// Runs `change` inside the transition's animations, or at once when it has no coordinator.
void customPresentationAlongside(UIViewController* presented, std::function<void()> change) {
    // A null controller is treated like one without a coordinator, so the change is still applied.
    auto coordinator = presented ? presented->transitionCoordinator() : nullptr;
    if (!coordinator) {
        change();
        return;
    }
    coordinator->animateAlongsideTransition(
        [change](const UIKit::UIViewControllerTransitionCoordinator& c) {
            // A transition that is not animated or has no duration gets the final state directly.
            if (c.isAnimated() && c.transitionDuration() > 0) {
                UIView::animate(c.transitionDuration(), change);
            } else {
                change();
            }
        },
        nullptr);
}

}  // namespace

void CustomPresentationController::presentationTransitionWillBegin() {
    UIPresentationController::presentationTransitionWillBegin();
    auto container = containerView();
    if (!container) return;
    // Settles pending layout before the dimming view is added and the fade is set up.
    container->setNeedsLayout();
    container->layoutIfNeeded();
    container->setClipsToBounds(true);

    // The handler holds the controller weakly, so the recogniser does not keep it alive, and a tap
    // that arrives after it is gone does nothing.
    std::weak_ptr<UIKit::UIPresentationController> weakSelf = shared_from_this();
    auto tap = std::make_shared<UIKit::UITapGestureRecognizer>([weakSelf](UIKit::UIGestureRecognizer& recognizer) {
        if (auto self = std::dynamic_pointer_cast<CustomPresentationController>(weakSelf.lock())) {
            self->handleTapWithRecognizer(recognizer);
        }
    });
    // This pointer shares ownership with the controller but points at its gesture delegate base.
    // It relies on shared_from_this, so the controller must already be owned by a shared_ptr.
    tap->setDelegate(std::shared_ptr<UIKit::UIGestureRecognizerDelegate>(
        shared_from_this(), static_cast<UIKit::UIGestureRecognizerDelegate*>(this)));
    setDimmedBackgroundView(makeDimmedBackgroundView(container, tap));

    auto dimming = dimmedBackgroundView();
    auto presented = presentedViewController();
    customPresentationAlongside(presented.get(), [dimming] { dimming->setAlpha(1); });
}

void CustomPresentationController::presentationTransitionDidEnd(bool completed) {
    UIPresentationController::presentationTransitionDidEnd(completed);
    if (auto container = containerView()) {
        container->setNeedsLayout();
        container->layoutIfNeeded();
    }
}

void CustomPresentationController::dismissalTransitionWillBegin() {
    UIPresentationController::dismissalTransitionWillBegin();
    auto presented = presentedViewController();
    auto dimming = dimmedBackgroundView();
    auto coordinator = presented ? presented->transitionCoordinator() : nullptr;
    // Without a coordinator there is nothing to animate with, so the dimming vanishes at once and
    // the method ends before the delegate call.
    if (!coordinator) {
        if (dimming) dimming->setAlpha(0);
        return;
    }
    // An interactive dismissal skips this fade and leaves the dimming as it is at this point. The
    // delegate is told in either case.
    if (!coordinator->isInteractive() && dimming) {
        customPresentationAlongside(presented.get(), [dimming] { dimming->setAlpha(0); });
    }
    auto d = delegate();
    if (d && d->respondsTo("presentationControllerWillDismiss")) d->presentationControllerWillDismiss(*this);
}

void CustomPresentationController::dismissalTransitionDidEnd(bool completed) {
    UIPresentationController::dismissalTransitionDidEnd(completed);
    auto d = delegate();
    // A cancelled dismissal is not reported here, so a delegate may get the "will" call without a
    // "did" call following it.
    if (completed && d && d->respondsTo("presentationControllerDidDismiss")) d->presentationControllerDidDismiss(*this);
}

// Lets the tap begin only outside the presented view, whose frame is first converted to the
// coordinates of the recogniser's view. For a panel covering y 500 to 800, a touch at 200 begins
// and one at 600 does not. If either view is absent or the presented view has no superview, the
// rectangle stays empty and the tap may begin anywhere.
bool CustomPresentationController::gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) {
    auto view = recognizer.view();
    const auto location = recognizer.location(view.get());
    CoreGraphics::CGRect rect;
    if (view) {
        if (auto presented = presentedView(); presented && presented->superview()) {
            rect = presented->superview()->convert(presented->frame(), view.get());
        }
    }
    return !rect.contains(location);
}

void CustomPresentationController::handleTapWithRecognizer(UIKit::UIGestureRecognizer& recognizer) {
    auto presented = presentedViewController();
    // Both the presentation's own setting and the presented controller must agree; if either
    // refuses, the code below runs.
    if (dismissOnDimmedBackgroundTouch() && presented && UIViewControllerExt::allowsInteractiveDismissal(*presented)) {
        if (auto presenting = presentingViewController()) presenting->dismiss(Animated::yes, nullptr);
        return;
    }
    // Disabling a recogniser cancels its current gesture. The earlier value is restored rather
    // than set to true, so a recogniser that was already disabled stays so.
    const bool enabled = recognizer.isEnabled();
    recognizer.setEnabled(false);
    recognizer.setEnabled(enabled);
    // The refusal goes to the presented screen's presentation delegate, as a refused swipe does.
    auto d = delegate();
    if (d && d->respondsTo("presentationControllerDidAttemptToDismiss")) {
        d->presentationControllerDidAttemptToDismiss(*this);
    }
}

}  // namespace VurizUI
