// Route presentation: mirrors a `Router`'s route into a full-screen cover, a sheet or a pushed
// navigation destination of a declarative view, and reports the containers' dismissals back.
//
// Call it from the body of the view that owns the router, and re-evaluate that body whenever the
// router's `willChange` fires. Each evaluation reads the route, hides the tab bar when the route's
// presentation asks, and binds one container per style: a binding reads true only while the router
// (held weakly) presents a route in that style; the user's dismissal writes false, which calls
// `dismiss()`; the sheet's and cover's dismissal closures call `didDismiss()` and the pushed
// destination's disappearance calls `didDisappear()`. A transaction adjustment turns animations off
// for a route (or, while one is queued, for the queued route) that is not animated. Main-thread only.
//   ViewExt::routePresentation(content, router,
//       [](const Screen& s) { return DetailView{s}; },
//       [](const std::optional<Screen>& s) { return RoutePresentation{.style = RoutePresentationStyle::sheet}; });
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Routing/Router.h"

namespace VurizUI::ViewExt {

template <class Route>
DeclarativeUI::View routePresentation(const DeclarativeUI::View& content, const std::shared_ptr<Router<Route>>& router,
                                      std::function<DeclarativeUI::View(const Route&)> destination,
                                      std::function<RoutePresentation(const std::optional<Route>&)> presentation) {
    using DeclarativeUI::Binding;
    using DeclarativeUI::View;
    const RoutePresentation current = presentation(router ? router->route() : std::nullopt);
    if (current.hidesTabBar.value_or(false) && router) router->hideTabBar();

    std::weak_ptr<Router<Route>> weakRouter = router;
    const auto style = current.style;
    auto binding = [weakRouter, style](RoutePresentationStyle kind) {
        return Binding<bool>(
            [weakRouter, style, kind] {
                auto r = weakRouter.lock();
                return style == kind && r && r->route().has_value();
            },
            [weakRouter, style, kind](bool value) {
                if (value || style != kind) return;
                if (auto r = weakRouter.lock()) r->dismiss();
            });
    };
    auto onDismiss = [weakRouter] {
        if (auto r = weakRouter.lock()) r->didDismiss();
    };
    auto shown = [weakRouter, destination]() -> View {
        auto r = weakRouter.lock();
        auto route = r ? r->route() : std::nullopt;
        if (!route) return DeclarativeUI::EmptyView();
        return destination(*route);
    };
    auto pushed = [weakRouter, destination]() -> View {
        auto r = weakRouter.lock();
        auto route = r ? r->route() : std::nullopt;
        if (!route) return DeclarativeUI::EmptyView();
        return destination(*route).onDisappear([weakRouter] {
            if (auto r = weakRouter.lock()) r->didDisappear();
        });
    };
    // The transaction closure keeps the router alive, as the adjustment reads it at every change.
    auto strongRouter = router;
    return content.fullScreenCover(binding(RoutePresentationStyle::fullScreen), onDismiss, shown)
        .sheet(binding(RoutePresentationStyle::sheet), onDismiss, shown)
        .navigationDestination(binding(RoutePresentationStyle::push), pushed)
        .transaction([strongRouter, presentation, current](DeclarativeUI::Transaction& transaction) {
            bool animated = current.animated;
            if (strongRouter) {
                if (auto queued = strongRouter->queuedRoute()) animated = presentation(queued).animated;
            }
            transaction.disablesAnimations = !animated;
        });
}

// The same operation under the name UIKit-minded callers use.
template <class Route>
DeclarativeUI::View route(const DeclarativeUI::View& content, const std::shared_ptr<Router<Route>>& router,
                          std::function<DeclarativeUI::View(const Route&)> content_,
                          std::function<RoutePresentation(const std::optional<Route>&)> presentation) {
    return routePresentation(content, router, std::move(content_), std::move(presentation));
}

}  // namespace VurizUI::ViewExt
