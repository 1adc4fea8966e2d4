/*
 * Lets touches on the view's own area pass through while its subviews still receive theirs.
 */
#include "VurizUI/UIKitViews/TouchThroughView.h"

namespace VurizUI {

std::shared_ptr<UIKit::UIView> TouchThroughView::hitTest(UIKit::CGPoint point) {
    auto hit = UIView::hitTest(point);
    if (hit.get() == this) return nullptr;
    return hit;
}

}  // namespace VurizUI
