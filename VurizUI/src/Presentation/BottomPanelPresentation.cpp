/*
 * Presents a view controller as a panel that is either attached to the bottom edge or floating
 * with configured insets. Container layout passes and swipe updates both end in layoutPanel, which
 * applies the computed frame, rounds the corners and places the grabber. The frame depends on two
 * pieces of state: the last swipe offset and a flag that is set while the panel is being
 * presented. The transitioning delegate creates this controller, supplies the animators and hands
 * over the interaction controller only while a gesture is running.
 */
#include "VurizUI/Presentation/BottomPanelPresentation.h"

#include <algorithm>

#include "UIKit/CALayer.h"
#include "UIKit/UIEdgeInsets.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Presentation/PresentationFitting.h"
#include "VurizUI/Presentation/TransitionAnimators.h"
#include "VurizUI/UIKitExtensions/UIViewExt.h"

namespace VurizUI {

using CoreGraphics::CGRect;
using UIKit::UIView;

namespace {

bool bottomPanelIsRegularWidth(const UIView& container) {
    return container.traitCollection().horizontalSizeClass == UIKit::UIUserInterfaceSizeClass::regular;
}

}  // namespace

BottomPanelPresentationController::BottomPanelPresentationController(
    const std::shared_ptr<UIKit::UIViewController>& presented,
    const std::shared_ptr<UIKit::UIViewController>& presenting, Configuration configuration)
    : CustomPresentationController(presented, presenting), configuration_(configuration) {
    if (configuration_.showGrabberView) {
        grabberView_ = std::make_shared<UIView>(CGRect{0, 0, 40, 4});
        grabberView_->setBackgroundColor(UIColorExt::kitColorNamed("gray-1"));
        UIViewExt::applyCapsuleCornerRadius(*grabberView_);
        // Index 0 puts the grabber behind the presented view's other subviews. Being a subview, it
        // moves with the panel and is positioned in the panel's own coordinates.
        if (presented) presented->view()->insertSubview(grabberView_, 0);
    }
}

CGFloat BottomPanelPresentationController::panelViewCornerRadius() const {
    return configuration_.floatingPanelViewConfiguration ? configuration_.floatingPanelViewConfiguration->cornerRadius
                                                         : 10;
}

// An attached panel meets the bottom edge, so its lower corners stay square.
UIKit::UIRectCorner BottomPanelPresentationController::panelViewRoundCorners() const {
    return configuration_.floatingPanelViewConfiguration
               ? UIKit::UIRectCorner::allCorners()
               : UIKit::UIRectCorner::topLeft() | UIKit::UIRectCorner::topRight();
}

// Gives the space to keep free above and below the panel. With safe areas of 50 and 34, an
// attached panel gets 66 and 0, so it runs down to the container's edge; a floating one with a
// margin of 16 gets 50 and 34, because the larger of margin and safe area wins.
BottomPanelPresentationController::Insets BottomPanelPresentationController::insets() const {
    auto container = containerView();
    if (!container) return {};
    const auto safe = container->safeAreaInsets();
    if (!configuration_.floatingPanelViewConfiguration) return {safe.top + 16, 0};
    const CGFloat margin = configuration_.floatingPanelViewConfiguration->panelViewInsets;
    return {std::max(margin, safe.top), std::max(margin, safe.bottom)};
}

CGFloat BottomPanelPresentationController::panelWidth() const {
    auto container = containerView();
    if (!container) return 0;
    const CGRect safe = UIKit::inset(container->bounds(), container->safeAreaInsets());
    // In regular width the panel takes 65% of the safe width up to 500: 700 gives 455, while 1000
    // gives 500 instead of 650. The floating insets play no part here.
    if (bottomPanelIsRegularWidth(*container)) return std::min<CGFloat>(0.65 * safe.width(), 500);
    CGFloat width = safe.width();
    if (configuration_.floatingPanelViewConfiguration)
        width -= 2 * configuration_.floatingPanelViewConfiguration->panelViewInsets;
    return width;
}

// Uses the same insets as the frame calculation, so content that sizes itself by this limit agrees
// with the height the panel can get. There is no limit to report before the container exists.
std::optional<CGFloat> BottomPanelPresentationController::maximumPresentedHeight() const {
    auto container = containerView();
    if (!container) return std::nullopt;
    const auto in = insets();
    return container->frame().height() - in.top - in.bottom;
}

// The resting height h0 fixes the top edge, while the drawn height may be larger. In a container
// 800 high with h0 of 300 and no bottom inset, y is 500. A swipe offset of -20 gives y 480 and
// height 320, so the bottom edge stays at 800; an offset of +20 moves the panel down to 520 at its
// full height.
CGRect BottomPanelPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    auto presented = presentedView();
    if (!container || !presented) return {};
    const auto in = insets();
    const CGFloat width = panelWidth();
    const CGFloat containerHeight = container->frame().height();
    CGFloat h0 = detail::presentationFittingHeight(*presented, width);
    h0 = std::min(h0, containerHeight - in.top - in.bottom);

    auto presentable = asCustomPresentable(presentedViewController());
    CGFloat height = h0;
    // A fixed panel keeps its height, so a negative offset lifts it as a whole instead of
    // stretching it.
    const bool fixed = (presentable && presentable->disablesBottomPanelStretch()) ||
                       configuration_.floatingPanelViewConfiguration.has_value();
    if (!fixed) {
        // The extra half hangs below the resting bottom edge, since y is still computed from h0.
        // It keeps the panel's lower end covered if the spring carries it above its resting place.
        if (transitionIsInProgress_) height = h0 * 1.5;
        if (contentOffsetValue_ < 0) height += -contentOffsetValue_;
    }
    CGFloat x = 0;
    if (bottomPanelIsRegularWidth(*container)) {
        x = (container->frame().width() - width) / 2;
    } else {
        // Centres within the safe area, which can be off-centre in the container when the left and
        // right safe insets differ.
        const CGRect safe = UIKit::inset(container->bounds(), container->safeAreaInsets());
        x = safe.minX() + (safe.width() - width) / 2;
    }
    const CGFloat y = container->bounds().minY() + containerHeight - h0 - in.bottom + contentOffsetValue_;
    return {x, y, width, height};
}

void BottomPanelPresentationController::layoutPanel() {
    auto presented = presentedView();
    if (!presented) return;
    // The frame must be set first, because the mask and the grabber position below are derived
    // from the panel's new size.
    presented->setFrame(frameOfPresentedViewInContainerView());
    const CGFloat radius = panelViewCornerRadius();
    if (!configuration_.floatingPanelViewConfiguration) {
        // The mask is rebuilt on each pass because its path is fixed to the bounds it was made
        // from and does not follow a resize.
        auto mask = std::make_shared<UIKit::CAShapeLayer>();
        mask->setFrame(presented->bounds());
        mask->setPath(UIViewExt::roundedRectPath(presented->bounds(), panelViewRoundCorners(), radius));
        presented->layer()->setMask(mask);
    } else {
        presented->layer()->setCornerRadius(radius);
        presented->layer()->setCornerCurve(UIKit::CALayerCornerCurve::continuous);
    }
    if (grabberView_) {
        auto frame = grabberView_->frame();
        frame.origin.y = 8;
        grabberView_->setFrame(frame);
        // The centre is read after the frame is set, so changing x here keeps the top offset of 8.
        auto center = grabberView_->center();
        center.x = presented->frame().width() / 2;
        grabberView_->setCenter(center);
    }
}

// Stores the offset as well as applying it, so later layout passes keep the panel where the finger
// left it. Passing 0 brings it back to its resting position.
void BottomPanelPresentationController::updateSwipeOffset(CGFloat offset) {
    contentOffsetValue_ = offset;
    layoutPanel();
}

void BottomPanelPresentationController::containerViewWillLayoutSubviews() {
    CustomPresentationController::containerViewWillLayoutSubviews();
    layoutPanel();
}

void BottomPanelPresentationController::presentationTransitionWillBegin() {
    // The base call lays out the container while the flag is still clear, so that pass uses the
    // unstretched height; passes during the transition then use the stretch.
    CustomPresentationController::presentationTransitionWillBegin();
    transitionIsInProgress_ = true;
}

void BottomPanelPresentationController::presentationTransitionDidEnd(bool completed) {
    // The base call forces a layout while the flag is still set, so the panel keeps its stretch
    // through that pass. That is why another pass has to be requested once the flag is cleared.
    CustomPresentationController::presentationTransitionDidEnd(completed);
    transitionIsInProgress_ = false;
    // The next layout pass drops the stretch the transition drew.
    if (auto container = containerView()) container->setNeedsLayout();
}

BottomPanelTransitioningDelegate::BottomPanelTransitioningDelegate(
    BottomPanelPresentationController::Configuration presentationControllerConfiguration,
    std::shared_ptr<InteractionControlling> interactionController)
    : configuration_(presentationControllerConfiguration), interactionController_(std::move(interactionController)) {}

std::shared_ptr<UIKit::UIPresentationController> BottomPanelTransitioningDelegate::presentationController(
    const std::shared_ptr<UIKit::UIViewController>& presented,
    const std::shared_ptr<UIKit::UIViewController>& presenting, const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<BottomPanelPresentationController>(presented, presenting, configuration_);
}

std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>
BottomPanelTransitioningDelegate::animationControllerForPresented(const std::shared_ptr<UIKit::UIViewController>&,
                                                                  const std::shared_ptr<UIKit::UIViewController>&,
                                                                  const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<SpringAnimationController>(true, 0.6);
}

std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>
BottomPanelTransitioningDelegate::animationControllerForDismissed(const std::shared_ptr<UIKit::UIViewController>&) {
    return std::make_shared<BaseAnimationController>(false, 0.2);
}

std::shared_ptr<UIKit::UIViewControllerInteractiveTransitioning>
BottomPanelTransitioningDelegate::interactionControllerForDismissal(
    const std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>&) {
    // Returning null makes UIKit run the dismissal without interaction, which is what a dismissal
    // started by a tap or by code needs.
    if (interactionController_ && interactionController_->interactionInProgress()) {
        return std::dynamic_pointer_cast<UIKit::UIViewControllerInteractiveTransitioning>(interactionController_);
    }
    return nullptr;
}

}  // namespace VurizUI
