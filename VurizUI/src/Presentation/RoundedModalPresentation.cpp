/*
 * Sizes and places a centred modal card with rounded corners, and supplies UIKit with the objects
 * that animate it. The transitioning delegate creates the presentation controller, which
 * recomputes the card's frame in each container layout pass. Showing uses a spring and dismissing
 * a short slide. The delegate also holds the swipe interaction, which it hands to UIKit only while
 * a drag is under way.
 */
#include "VurizUI/Presentation/RoundedModalPresentation.h"

#include <algorithm>
#include <cmath>

#include "UIKit/CALayer.h"
#include "UIKit/UIEdgeInsets.h"
#include "VurizUI/Presentation/PresentationFitting.h"
#include "VurizUI/Presentation/TransitionAnimators.h"

namespace VurizUI {

using CoreGraphics::CGRect;

RoundedModalPresentationController::RoundedModalPresentationController(
    const std::shared_ptr<UIKit::UIViewController>& presented,
    const std::shared_ptr<UIKit::UIViewController>& presenting, Configuration configuration)
    : CustomPresentationController(presented, presenting), configuration_(configuration) {
    setDismissOnDimmedBackgroundTouch(configuration_.dismissOnDimmedBackgroundTouch);
}

// Uses the same 95 % share of the safe height as the cap in frameOfPresentedViewInContainerView(),
// so the two must change together. Without a container there is no limit to report.
std::optional<CGFloat> RoundedModalPresentationController::maximumPresentedHeight() const {
    auto container = containerView();
    if (!container) return std::nullopt;
    return 0.95 * UIKit::inset(container->bounds(), container->safeAreaInsets()).height();
}

CGRect RoundedModalPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    auto presented = presentedView();
    if (!container || !presented) return {};
    const CGRect bounds = container->bounds();
    const CGRect safe = UIKit::inset(bounds, container->safeAreaInsets());
    const bool regular = container->traitCollection().horizontalSizeClass == UIKit::UIUserInterfaceSizeClass::regular;
    // The width is fixed first because the fitted height depends on it. A compact safe width of
    // 390 gives 343.2, rounded to 343.
    const CGFloat width = regular ? 400 : std::round(safe.width() * 0.88);
    const CGFloat fitted = detail::presentationFittingHeight(*presented, width);
    // The cap is applied last, so it wins over the minimum of half the width. At width 400 and
    // safe height 800, content of 120 becomes 200 and content of 1000 becomes 760.
    const CGFloat height = std::min(std::max(fitted, width / 2), 0.95 * safe.height());
    // A compact card is centred between the safe area's sides, which may have unequal insets,
    // while a regular one is centred in the full bounds.
    const CGFloat x = regular ? (bounds.width() - width) / 2 : safe.midX() - width / 2;
    const CGFloat y = (bounds.height() - height) / 2;
    return {x, y, width, height};
}

void RoundedModalPresentationController::containerViewWillLayoutSubviews() {
    CustomPresentationController::containerViewWillLayoutSubviews();
    auto presented = presentedView();
    if (!presented) return;
    // Setting the frame again here lets the card follow rotation, resizing and changed insets.
    presented->setFrame(frameOfPresentedViewInContainerView());
    presented->layer()->setCornerRadius(configuration_.cornerRadius);
    presented->layer()->setMasksToBounds(true);
    presented->layer()->setCornerCurve(UIKit::CALayerCornerCurve::continuous);
}

RoundedModalTransitioningDelegate::RoundedModalTransitioningDelegate(
    RoundedModalPresentationController::Configuration configuration,
    std::shared_ptr<InteractionControlling> interactionController)
    : configuration_(configuration), interactionController_(std::move(interactionController)) {}

std::shared_ptr<UIKit::UIPresentationController> RoundedModalTransitioningDelegate::presentationController(
    const std::shared_ptr<UIKit::UIViewController>& presented,
    const std::shared_ptr<UIKit::UIViewController>& presenting, const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<RoundedModalPresentationController>(presented, presenting, configuration_);
}

std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>
RoundedModalTransitioningDelegate::animationControllerForPresented(const std::shared_ptr<UIKit::UIViewController>&,
                                                                   const std::shared_ptr<UIKit::UIViewController>&,
                                                                   const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<SpringAnimationController>(true, 0.6);
}

std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>
RoundedModalTransitioningDelegate::animationControllerForDismissed(const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<BaseAnimationController>(false, 0.15);
}

std::shared_ptr<UIKit::UIViewControllerInteractiveTransitioning>
RoundedModalTransitioningDelegate::interactionControllerForDismissal(
    const std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>&) {
    // For a dismissal that no drag started, returning null makes UIKit run the animator without
    // interaction. The cast also gives null if the held object does not implement the UIKit
    // interface.
    if (interactionController_ && interactionController_->interactionInProgress()) {
        return std::dynamic_pointer_cast<UIKit::UIViewControllerInteractiveTransitioning>(interactionController_);
    }
    return nullptr;
}

}  // namespace VurizUI
