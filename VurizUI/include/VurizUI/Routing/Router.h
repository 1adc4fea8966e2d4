// Router: the state machine of one presentation slot of a screen (a sheet, a full-screen cover or a
// pushed destination), over the screen's own route type.
//
// The router presents nothing itself: views read `route()` (see RoutePresentation.h) and show it,
// and report back through `didDismiss()` (a sheet's or cover's dismissal) or `didDisappear()` (a
// pushed destination left). States: idle, presenting a route, dismissing (with at most one queued
// route that follows once the dismissal completes). Every state change first sends on the owner's
// `willChange` publisher. The router hides the app's tab bar while a route asks for it and shows it
// again when the dismissal completes, or when the router goes away. Main-thread only; hold it by
// `std::shared_ptr` (views keep it weakly).
//   auto router = std::make_shared<Router<Screen>>(willChange, TabBarHidingCapability::unsupported());
//   router->present(Screen::settings, [] { reload(); });
//   router->didDismiss();   // from the sheet's dismissal closure
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "Reactive/Published.h"
#include "UIKit/UIViewController.h"

namespace VurizUI {

// The container that shows a route.
enum class RoutePresentationStyle {
    fullScreen,  // a full-screen cover
    sheet,       // a page sheet
    push,        // a destination pushed onto the navigation stack
};

// Returns the UIKit modal style of `style`: full screen, page sheet, or none for a push.
UIKit::UIModalPresentationStyle modalPresentationStyle(RoutePresentationStyle style);

// How the current route is shown.
struct RoutePresentation {
    // The container; none shows the route nowhere (every container's binding reads false).
    std::optional<RoutePresentationStyle> style;
    // Whether presenting and dismissing animate.
    bool animated = true;
    // True asks the router to hide the tab bar while the route is shown; false and none leave it.
    std::optional<bool> hidesTabBar;

    friend bool operator==(const RoutePresentation&, const RoutePresentation&) = default;
};

// The object that owns the app's tab bar.
class TabBarHiding {
public:
    virtual ~TabBarHiding() = default;
    virtual void hideTabBar() = 0;
    virtual void showTabBar() = 0;
};

// Whether a router may hide the tab bar, and through whom.
class TabBarHidingCapability {
public:
    // The router hides the tab bar through `with`.
    static TabBarHidingCapability supported(std::shared_ptr<TabBarHiding> with) {
        return TabBarHidingCapability(std::move(with));
    }
    // The router may not hide the tab bar.
    static TabBarHidingCapability unsupported() { return TabBarHidingCapability(nullptr); }

    bool isSupported() const { return with_ != nullptr; }
    // Returns the carried object (null when unsupported).
    const std::shared_ptr<TabBarHiding>& with() const { return with_; }

private:
    explicit TabBarHidingCapability(std::shared_ptr<TabBarHiding> with) : with_(std::move(with)) {}
    std::shared_ptr<TabBarHiding> with_;
};

namespace detail {
// Logs that a route asked to hide the tab bar through a router that cannot.
void logTabBarHidingUnsupported();
}  // namespace detail

template <class Route>
class Router {
public:
    using Action = std::function<void()>;

    // The route to present once the running dismissal has completed.
    struct NextRoute {
        Route route;
        Action onDismiss;  // run when that route is dismissed in its turn
    };

    // The non-idle states.
    class RouteState {
    public:
        struct Presenting {
            Route route;
        };
        struct Dismissing {
            std::optional<NextRoute> nextRoute;
        };
        static RouteState presenting(Route route) { return RouteState(Presenting{std::move(route)}); }
        static RouteState dismissing(std::optional<NextRoute> nextRoute) {
            return RouteState(Dismissing{std::move(nextRoute)});
        }
        bool isPresenting() const { return std::holds_alternative<Presenting>(value_); }
        bool isDismissing() const { return std::holds_alternative<Dismissing>(value_); }
        const Presenting* asPresenting() const { return std::get_if<Presenting>(&value_); }
        const Dismissing* asDismissing() const { return std::get_if<Dismissing>(&value_); }

    private:
        explicit RouteState(std::variant<Presenting, Dismissing> value) : value_(std::move(value)) {}
        std::variant<Presenting, Dismissing> value_;
    };

    // Takes the owner's change publisher, whether the router may hide the tab bar, and the route to
    // show from the start (none: idle). Sends nothing.
    Router(std::shared_ptr<Reactive::ObservableObjectPublisher> willChange, TabBarHidingCapability tabBarHiding,
           std::optional<Route> route = std::nullopt)
        : appTabController_(tabBarHiding.with()), willChange_(std::move(willChange)) {
        if (route) internalRoute_ = RouteState::presenting(std::move(*route));
    }

    // Shows the tab bar again when this router hid it.
    virtual ~Router() {
        if (didHideTabBar_ && appTabController_) appTabController_->showTabBar();
    }
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    const std::shared_ptr<TabBarHiding>& appTabController() const { return appTabController_; }
    const std::shared_ptr<Reactive::ObservableObjectPublisher>& willChange() const { return willChange_; }

    // The state (none: idle). Setting it sends on `willChange` first.
    virtual const std::optional<RouteState>& internalRoute() const { return internalRoute_; }
    virtual void setInternalRoute(std::optional<RouteState> state) {
        if (willChange_) willChange_->send();
        internalRoute_ = std::move(state);
    }
    virtual const std::vector<Action>& onDismissActions() const { return onDismissActions_; }
    virtual void setOnDismissActions(std::vector<Action> actions) { onDismissActions_ = std::move(actions); }
    // Called when a dismissal has completed and the router is idle (to start an automatic
    // presentation).
    virtual const Action& onAutomaticPresentationReady() const { return onAutomaticPresentationReady_; }
    virtual void setOnAutomaticPresentationReady(Action action) { onAutomaticPresentationReady_ = std::move(action); }
    virtual bool didHideTabBar() const { return didHideTabBar_; }
    virtual void setDidHideTabBar(bool hidden) { didHideTabBar_ = hidden; }

    // Hides the tab bar once per presentation; logs a warning when the router cannot.
    virtual void hideTabBar() {
        if (didHideTabBar()) return;
        if (!appTabController_) {
            detail::logTabBarHidingUnsupported();
            return;
        }
        setDidHideTabBar(true);
        appTabController_->hideTabBar();
    }
    // The same, under the name declarative views use.
    void hideTabBarIfRequested() { hideTabBar(); }

    // The route on screen: none while idle or dismissing.
    virtual std::optional<Route> route() const {
        const auto& state = internalRoute();
        if (state && state->isPresenting()) return state->asPresenting()->route;
        return std::nullopt;
    }
    // Presents `route` (none: dismisses) without a dismissal closure. Never compares: writing the
    // route on screen dismisses it and presents it again.
    virtual void setRoute(std::optional<Route> route) { present(std::move(route), nullptr); }

    // The route waiting for the running dismissal, if any.
    virtual std::optional<Route> queuedRoute() const {
        const auto& state = internalRoute();
        if (state && state->isDismissing() && state->asDismissing()->nextRoute) {
            return state->asDismissing()->nextRoute->route;
        }
        return std::nullopt;
    }
    virtual bool isIdle() const { return !internalRoute().has_value(); }

    // Presents `route`, or with none dismisses what is shown; `onDismiss` runs once the route has
    // been dismissed (at once for none on an idle router). A route given while another one is shown
    // or leaving waits for the dismissal, replacing any route already waiting (whose closure is
    // dropped).
    virtual void present(std::optional<Route> route, Action onDismiss = nullptr) {
        if (!route) {
            if (isIdle()) {
                if (onDismiss) onDismiss();
                return;
            }
            if (onDismiss) {
                auto actions = onDismissActions();
                actions.push_back(std::move(onDismiss));
                setOnDismissActions(std::move(actions));
            }
            setInternalRoute(RouteState::dismissing(std::nullopt));
            return;
        }
        if (isIdle()) {
            setInternalRoute(RouteState::presenting(std::move(*route)));
            std::vector<Action> actions;
            if (onDismiss) actions.push_back(std::move(onDismiss));
            setOnDismissActions(std::move(actions));
            return;
        }
        setInternalRoute(RouteState::dismissing(NextRoute{std::move(*route), std::move(onDismiss)}));
    }

    // Starts dismissing the route on screen; does nothing while idle or dismissing.
    virtual void dismiss() {
        const auto& state = internalRoute();
        if (state && state->isPresenting()) present(std::nullopt, nullptr);
    }

    // The container reports that the shown route has gone (a sheet's or cover's dismissal): completes
    // a running dismissal; does nothing in any other state.
    virtual void didDismiss() {
        const auto& state = internalRoute();
        if (state && state->isDismissing()) finishDismissal();
    }
    // The same for a pushed destination that disappeared (it does not go through `didDismiss`, which
    // a subclass may override for sheets and covers only).
    virtual void didDisappear() {
        const auto& state = internalRoute();
        if (state && state->isDismissing()) finishDismissal();
    }
    void destinationDidDisappear() { didDisappear(); }

    // Completes a dismissal: shows the tab bar again if this router hid it, becomes idle, runs the
    // dismiss actions in order, presents the queued route if still idle, then tells the owner it is
    // ready when still idle. Does nothing unless dismissing.
    virtual void finishDismissal() {
        const auto& state = internalRoute();
        if (!state || !state->isDismissing()) return;
        if (didHideTabBar()) {
            setDidHideTabBar(false);
            if (appTabController_) appTabController_->showTabBar();
        }
        std::optional<NextRoute> next = state->asDismissing()->nextRoute;
        setInternalRoute(std::nullopt);
        runDismissActions(std::move(next));
        if (isIdle()) {
            auto ready = onAutomaticPresentationReady();
            if (ready) ready();
        }
    }

protected:
    // Runs the dismiss actions (taking them, in the order added), then presents `next` when no action
    // presented a route of its own.
    virtual void runDismissActions(std::optional<NextRoute> next) {
        auto actions = onDismissActions();
        setOnDismissActions({});
        for (auto& action : actions) {
            if (action) action();
        }
        if (isIdle() && next) present(std::move(next->route), std::move(next->onDismiss));
    }

private:
    std::shared_ptr<TabBarHiding> appTabController_;
    std::shared_ptr<Reactive::ObservableObjectPublisher> willChange_;
    std::optional<RouteState> internalRoute_;
    std::vector<Action> onDismissActions_;
    Action onAutomaticPresentationReady_;
    bool didHideTabBar_ = false;
};

// A UIKit screen to show: the controller, how, and whether animated.
struct UIViewControllerRoute {
    std::shared_ptr<UIKit::UIViewController> viewController;
    RoutePresentationStyle presentationStyle = RoutePresentationStyle::sheet;
    UIKit::Animated animated = UIKit::Animated::yes;
};

namespace UIViewControllerExt {
// Presents the route's controller from `presenter` (full screen or page sheet), or pushes it onto the
// presenter's navigation controller; a push without a navigation controller does nothing.
void route(UIKit::UIViewController& presenter, const UIViewControllerRoute& route);
}  // namespace UIViewControllerExt

}  // namespace VurizUI
