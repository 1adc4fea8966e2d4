// AreaTouchThroughView: a view that lets touches inside one circle pass to whatever lies behind it.
//
// Hit testing asks the usual question first; a touch that lands on a subview stays with the
// subview, and one that lands on the view itself passes through when it is strictly inside
// `touchThroughArea` (a point on the circle's edge is the view's). Without an area the view takes
// its touches as any view. Main-thread only; made in code or from a nib.
//   overlay->touchThroughArea = VurizUI::AreaTouchThroughView::Area{button->center(), 40};
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class AreaTouchThroughView : public UIKit::UIView {
public:
    // A circle in the view's own coordinates.
    struct Area {
        UIKit::CGPoint center;
        double radius = 0;
    };

    explicit AreaTouchThroughView(UIKit::CGRect frame = {}) : UIKit::UIView(frame) {}
    explicit AreaTouchThroughView(const UIKit::NSCoder&) {}
    std::string className() const override { return "AreaTouchThroughView"; }

    // The circle touches pass through (none at first); read at each hit test.
    std::optional<Area> touchThroughArea;

    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point) override;
};

}  // namespace VurizUI
