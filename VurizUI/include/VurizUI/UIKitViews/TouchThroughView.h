// TouchThroughView: a container that lets touches through wherever none of its subviews is hit; a
// touch on a subview reaches that subview. Main-thread only.
//   auto overlay = std::make_shared<TouchThroughView>(bounds);
//   overlay->addSubview(floatingButton);   // taps beside the button reach the views behind
#pragma once

#include <memory>
#include <string>

#include "UIKit/UIView.h"

namespace VurizUI {

class TouchThroughView : public UIKit::UIView {
public:
    using UIView::UIView;
    std::string className() const override { return "TouchThroughView"; }

    // Returns the hit subview, or null when the hit falls on the container itself or outside it.
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point) override;
};

}  // namespace VurizUI
