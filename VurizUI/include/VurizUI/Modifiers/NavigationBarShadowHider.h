// The view behind `hideNavigationBarShadow`: each time it is placed in a window it finds, up the
// responder chain, the first view controller inside a navigation controller and gives that
// controller's navigation item copies of the bar's standard and scroll-edge appearances with a clear
// shadow line. The bar's own appearances, the compact ones and items of other controllers are left
// alone. Main-thread only.
#pragma once

#include <memory>

#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace VurizUI {

class NavigationBarShadowHiderView : public UIKit::UIView {
public:
    using UIKit::UIView::UIView;
    std::string className() const override { return "NavigationBarShadowHiderView"; }

    // The first view controller up the responder chain from `view` (its next responder first) that is
    // inside a navigation controller, or null.
    static std::shared_ptr<UIKit::UIViewController> navigatedController(const UIKit::UIView& view);

    void didMoveToWindow() override;
};

}  // namespace VurizUI
