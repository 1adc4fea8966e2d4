/*
 * Carries out a route with UIKit calls: full-screen and sheet routes are presented modally from
 * the presenter, push routes go onto its navigation stack. A route without a view controller is
 * ignored.
 */
#include "VurizUI/Routing/Router.h"

#include "UIKit/UINavigationController.h"
#include "VurizLogging/Logger.hpp"

namespace VurizUI {

// A push is not modal and so maps to none; the return after the switch covers values outside the
// enumeration.
UIKit::UIModalPresentationStyle modalPresentationStyle(RoutePresentationStyle style) {
    switch (style) {
        case RoutePresentationStyle::fullScreen:
            return UIKit::UIModalPresentationStyle::fullScreen;
        case RoutePresentationStyle::sheet:
            return UIKit::UIModalPresentationStyle::pageSheet;
        case RoutePresentationStyle::push:
            return UIKit::UIModalPresentationStyle::none;
    }
    return UIKit::UIModalPresentationStyle::none;
}

namespace detail {

void logTabBarHidingUnsupported() {
    VurizLogging::Logger::warning("Route requested hidesTabBar but its Router does not support tab-bar hiding",
                                  VurizLogging::Logger::Category::general);
}

}  // namespace detail

namespace UIViewControllerExt {

void route(UIKit::UIViewController& presenter, const UIViewControllerRoute& route) {
    if (!route.viewController) return;
    switch (route.presentationStyle) {
        case RoutePresentationStyle::fullScreen:
        case RoutePresentationStyle::sheet:
            // Set before presenting, because UIKit reads the style when the presentation starts.
            route.viewController->setModalPresentationStyle(modalPresentationStyle(route.presentationStyle));
            presenter.present(route.viewController, route.animated, nullptr);
            return;
        case RoutePresentationStyle::push:
            // A presenter outside a navigation controller has no stack to push on: the route is
            // dropped and the caller gets no sign of it.
            if (auto navigation = presenter.navigationController()) {
                navigation->pushViewController(route.viewController, route.animated);
            }
            return;
    }
}

}  // namespace UIViewControllerExt

}  // namespace VurizUI
