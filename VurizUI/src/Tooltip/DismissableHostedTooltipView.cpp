/*
 * Shows a declarative tooltip bubble in a UIKit container, above an anchor view. make() creates
 * the view and installs the hosting controller; present() then constrains it, works out where the
 * arrow belongs, rebuilds the content with that value and animates the bubble in; dismiss() takes
 * it out again. The handlers for tapping and closing are looked up when a tap arrives, so they can
 * be set after make(). The close button just calls its handler and does not remove the view
 * itself.
 */
#include "VurizUI/Tooltip/DismissableHostedTooltipView.h"

#include <limits>

#include "DeclarativeUI/Controls.h"
#include "Foundation/FatalError.h"
#include "DeclarativeUI/Views.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/Tooltip/TooltipModifier.h"
#include "VurizUI/Tooltip/TooltipView.h"

namespace VurizUI {

using namespace DeclarativeUI;
using CoreGraphics::CGAffineTransform;

namespace {

// The host keeps this far from the container's sides.
constexpr double hostedTooltipSideMargin = 8;

// Runs `member` of the tooltip behind `weak` when it is still there.
void withHostedTooltip(const std::weak_ptr<UIKit::UIView>& weak,
                       const std::function<void(DismissableHostedTooltipView&)>& member) {
    // The downcast holds because the weak pointers passed here are made in makeRootView, from the
    // tooltip itself.
    if (auto view = weak.lock()) member(static_cast<DismissableHostedTooltipView&>(*view));
}

}  // namespace

DismissableHostedTooltipView::DismissableHostedTooltipView(VurizLocalization::VurizLocalizationKey text,
                                                           std::optional<TooltipAccessibilityIdentifiers> identifiers)
    : UIKit::UIView(CGRect{}), text_(std::move(text)), identifiers_(std::move(identifiers)) {}

DismissableHostedTooltipView::DismissableHostedTooltipView(const UIKit::NSCoder&)
    : text_(VurizLocalization::VurizLocalizationKey::alreadyLocalized("")) {
    Foundation::fatalError("init(coder:) has not been implemented");
}

// Construction takes two steps because weak_from_this() is empty until a shared_ptr owns the
// object. A root view built in the constructor would capture an expired pointer, and its taps
// would do nothing.
std::shared_ptr<DismissableHostedTooltipView> DismissableHostedTooltipView::make(
    VurizLocalization::VurizLocalizationKey text, std::optional<TooltipAccessibilityIdentifiers> identifiers) {
    auto view = std::make_shared<DismissableHostedTooltipView>(std::move(text), std::move(identifiers));
    view->installHostingController();
    return view;
}

void DismissableHostedTooltipView::installHostingController() {
    auto controller = std::make_shared<UIHostingController>(makeRootView());
    // The content's intrinsic size, passed on through the four edge constraints below, gives this
    // view its size; present() sets no width or height.
    controller->setSizingOptions(UIHostingControllerSizingOptions::intrinsicContentSize);
    const auto& hosted = controller->view();
    hosted->setBackgroundColor(UIKit::UIColor::clear());
    hosted->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(hosted);
    // The hosted view must already be a subview here, as constraints between views with no common
    // ancestor cannot be activated.
    UIKit::NSLayoutConstraint::activate(
        {hosted->topAnchor().constraint(topAnchor()), hosted->leadingAnchor().constraint(leadingAnchor()),
         hosted->trailingAnchor().constraint(trailingAnchor()), hosted->bottomAnchor().constraint(bottomAnchor())});
    hostingController_ = std::move(controller);
}

View DismissableHostedTooltipView::makeRootView() const {
    // The tooltip owns the controller and the controller holds this root view, so a strong capture
    // in the closures would close a cycle and the tooltip would not be freed.
    const std::weak_ptr<UIKit::UIView> weak = std::const_pointer_cast<UIKit::UIView>(weak_from_this().lock());
    View label = View(VurizLocalization::TextExt::text(text_)).onTapGesture([weak] {
        withHostedTooltip(weak, [](DismissableHostedTooltipView& t) {
            if (t.onTap) t.onTap();
        });
    });
    View closeButton = Button(
        [weak] {
            withHostedTooltip(weak, [](DismissableHostedTooltipView& t) {
                if (t.onDismiss) t.onDismiss();
            });
        },
        View(Image::systemName("xmark"))
            .font(Font::system(13, Font::Weight::semibold, Font::Design::rounded))
            .frame(32, 32, Alignment::center()));
    if (identifiers_) closeButton = closeButton.accessibilityIdentifier(identifiers_->dismiss);
    View bubble = TooltipView(
        arrowCenterX_, TooltipPlacement::above, EdgeInsets{10, 16, 10, 12}, TooltipStyle::primary(),
        [&] { return HStack({.alignment = VerticalAlignment::center, .spacing = 4}, {label, closeButton}); });
    bubble = ViewExt::automationStateMarker(bubble, identifiers_ ? std::optional(identifiers_->tooltip) : std::nullopt);
    return AnyView(bubble.fixedSize());
}

void DismissableHostedTooltipView::present(const std::shared_ptr<UIKit::UIView>& container,
                                           const std::shared_ptr<UIKit::UIView>& anchorView, double spacing) {
    // A second presentation replaces the first one's constraints instead of adding conflicting ones.
    UIKit::NSLayoutConstraint::deactivate(presentationConstraints_);
    presentationConstraints_.clear();

    setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(shared_from_this());
    const CGRect anchorBounds = anchorView->bounds();
    // The middle of the anchor's top edge, in the container's coordinates.
    const CGPoint p = anchorView->convert(CGPoint{anchorBounds.midX(), anchorBounds.minY()}, container.get());
    const double a = p.x;

    // Below required priority, so near a side the margins can push the bubble off centre without a
    // conflict between constraints.
    auto centring = centerXAnchor().constraint(container->leadingAnchor(), a);
    centring->setPriority(UIKit::UILayoutPriority(750));
    // p.y counts from the container's top: at p.y = 200 with a spacing of 8, the bubble's bottom
    // lies 192 below that edge.
    presentationConstraints_ = {
        bottomAnchor().constraint(container->topAnchor(), p.y - spacing),
        leadingAnchor().constraintGreaterThanOrEqualTo(container->leadingAnchor(), hostedTooltipSideMargin),
        trailingAnchor().constraintLessThanOrEqualTo(container->trailingAnchor(), -hostedTooltipSideMargin),
        centring,
    };
    UIKit::NSLayoutConstraint::activate(presentationConstraints_);
    container->layoutIfNeeded();

    // Presented from inside the container's own layout pass, the bubble gets its frame only when that
    // pass finishes: then its width is its hosted content's and its left edge the computed one.
    const bool laidOut = frame().width() > 0;
    // With unlimited space on offer, the content answers with its ideal width, which is also the
    // width that fixedSize() in the root view gives it.
    const double w =
        laidOut || !hostingController_
            ? frame().width()
            : hostingController_
                  ->sizeThatFits({std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()})
                  .width;
    const double containerWidth = container->bounds().width();
    const TooltipHorizontalPlacement placement =
        tooltipHorizontalPlacement(a, w, hostedTooltipSideMargin, containerWidth - hostedTooltipSideMargin);
    // Turns the shift into a left edge, from which the line below gets the new centre. For a = 30,
    // w = 200 and a container 400 wide, the limits are 8 and 392 and the shift is 96.5, so left =
    // 30 - 100 + 96.5 = 26.5 and the centre moves to 126.5. The arrow then stands 3.5 from the
    // bubble's left edge.
    const double left = a - w / 2 + placement.horizontalShift;
    centring->setConstant(left + w / 2);
    container->layoutIfNeeded();

    // Measured after layout: the required side margins win over the centring.
    arrowCenterX_ = a - (laidOut ? frame().minX() : left);
    // The current root view was built with the old arrow position, so it must be built again for
    // the arrow to move.
    if (hostingController_) hostingController_->setRootView(makeRootView());

    // These are the animation's starting values, so they are set outside its block. Scaling before
    // the measuring above would shrink the width read there.
    setAlpha(0);
    setTransform(CGAffineTransform::scale(0.3, 0.3));
    auto self = shared_from_this();
    UIKit::UIView::animate(0.25, 0, 0.8, 0, UIKit::UIViewAnimationOptions{}, [self] {
        self->setAlpha(1);
        self->setTransform(CGAffineTransform::identity());
    });
}

// The completion runs after the removal on both paths, and an empty one is skipped. Without
// animation it runs before this method returns. With animation it runs whether or not the
// animation finished, since the flag is ignored, and the captured shared pointer keeps the tooltip
// alive until then.
void DismissableHostedTooltipView::dismiss(bool animated, std::function<void()> completion) {
    if (!animated) {
        removeFromSuperview();
        if (completion) completion();
        return;
    }
    auto self = shared_from_this();
    UIKit::UIView::animate(
        0.15,
        [self] {
            self->setAlpha(0);
            self->setTransform(CGAffineTransform::scale(0.5, 0.5));
        },
        [self, completion = std::move(completion)](bool) {
            self->removeFromSuperview();
            if (completion) completion();
        });
}

}  // namespace VurizUI
