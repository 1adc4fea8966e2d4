#include "VurizUI/Modifiers/NavigationBarShadowHider.h"

#include "UIKit/UIBarAppearance.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIWindow.h"

namespace VurizUI {

namespace {

// The responder after a view: the controller whose root view it is, else its superview.
struct ShadowHiderResponder {
    std::shared_ptr<UIKit::UIView> view;
    std::shared_ptr<UIKit::UIViewController> controller;
};

ShadowHiderResponder shadowHiderNextOfView(const UIKit::UIView& view) {
    if (auto owner = view.owningViewController()) return {nullptr, owner};
    return {view.superview(), nullptr};
}

// The responder after a controller: its view's superview, else its parent, else its presenter.
ShadowHiderResponder shadowHiderNextOfController(UIKit::UIViewController& controller) {
    if (controller.isViewLoaded()) {
        if (auto superview = controller.view()->superview()) return {superview, nullptr};
    }
    if (auto parent = controller.parentViewController()) return {nullptr, parent};
    return {nullptr, controller.presentingViewController()};
}

// Returns `appearance` with a clear shadow line.
std::shared_ptr<const UIKit::UINavigationBarAppearance> shadowlessCopy(
    const UIKit::UINavigationBarAppearance& appearance) {
    auto copy = std::make_shared<UIKit::UINavigationBarAppearance>(appearance);
    copy->shadowColor = UIKit::UIColor::clear();
    return copy;
}

}  // namespace

std::shared_ptr<UIKit::UIViewController> NavigationBarShadowHiderView::navigatedController(const UIKit::UIView& view) {
    ShadowHiderResponder next = shadowHiderNextOfView(view);
    // A chain of views and controllers is finite; the bound only guards against a cycle.
    for (int step = 0; step < 10000 && (next.view || next.controller); ++step) {
        if (next.controller) {
            // A navigation controller without a bar does not end the walk.
            if (auto navigation = next.controller->navigationController(); navigation && navigation->navigationBar()) {
                return next.controller;
            }
            next = shadowHiderNextOfController(*next.controller);
        } else {
            next = shadowHiderNextOfView(*next.view);
        }
    }
    return nullptr;
}

void NavigationBarShadowHiderView::didMoveToWindow() {
    UIKit::UIView::didMoveToWindow();
    if (!window()) return;
    const auto controller = navigatedController(*this);
    if (!controller) return;
    const auto bar = controller->navigationController()->navigationBar();
    if (!bar) return;
    auto& item = *controller->navigationItem();
    item.setStandardAppearance(
        shadowlessCopy(bar->values.standardAppearance.value_or(UIKit::UINavigationBarAppearance{})));
    if (bar->values.scrollEdgeAppearance)
        item.setScrollEdgeAppearance(shadowlessCopy(*bar->values.scrollEdgeAppearance));
}

}  // namespace VurizUI
