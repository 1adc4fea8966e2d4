/*
 * Wraps a platform view as a declarative view: the layout direction becomes a trait override, and
 * a geometry reader then positions the view and returns its node.
 */
#include "DeclarativeUI/UIViewControllerRepresentable.h"

#include "DeclarativeUI/Views.h"
#include "core/Leaves.h"

namespace DeclarativeUI::detail {

View representedView(std::shared_ptr<UIKit::UIView> view, LayoutDirection direction,
                     std::shared_ptr<UIKit::UIViewController> controller) {
    // Starting from the view's present overrides keeps the other traits set on it.
    UIKit::UITraitCollection overrides = view->traitOverrides();
    overrides.layoutDirection = direction == LayoutDirection::rightToLeft
                                    ? UIKit::UITraitEnvironmentLayoutDirection::rightToLeft
                                    : UIKit::UITraitEnvironmentLayoutDirection::leftToRight;
    view->setTraitOverrides(overrides);
    // The closure owns the view but holds the controller weakly, so it does not keep the
    // controller alive.
    return GeometryReader([view, weakController = std::weak_ptr(controller)](const GeometryProxy& proxy) {
        view->setFrame(proxy.frame(CoordinateSpace::global()));
        return View(std::make_shared<HostedUIViewNode>(view, weakController));
    });
}

// The hosted view is not consulted about its size.
CGSize HostedUIViewNode::sizeThatFits(const ProposedViewSize& proposal, const LeafContext&) const {
    return proposal.replacingUnspecifiedDimensions();
}

}  // namespace DeclarativeUI::detail
