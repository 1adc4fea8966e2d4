/*
 * Lets touches fall through a round area: a hit on the view itself inside the circle becomes no
 * hit, while hits on its subviews are passed on unchanged.
 */
#include "VurizUI/UIKitControls/AreaTouchThroughView.h"

namespace VurizUI {

std::shared_ptr<UIKit::UIView> AreaTouchThroughView::hitTest(UIKit::CGPoint point) {
    auto hit = UIKit::UIView::hitTest(point);
    if (!hit || hit.get() != this || !touchThroughArea) return hit;
    const double dx = point.x - touchThroughArea->center.x;
    const double dy = point.y - touchThroughArea->center.y;
    const double radius = touchThroughArea->radius;
    if (dx * dx + dy * dy < radius * radius) return nullptr;
    return hit;
}

}  // namespace VurizUI
