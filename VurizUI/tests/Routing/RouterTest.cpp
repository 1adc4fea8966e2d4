/*
 * Checks the router's state machine, which moves between idle, presenting a route and dismissing
 * with perhaps a queued route, and then the UIKit routing helpers. A present or dismiss call while
 * a route is shown only starts the dismissal; didDismiss() or didDisappear() must report its end
 * before closures run and a queued route appears. The fixture observes this from three sides: the
 * number of announced changes, the closures that ran, and the calls made to the tab bar.
 */
#include "VurizUI/Routing/Router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "UIKit/UINavigationController.h"
#include "support/CapturedLog.hpp"
#include "support/PresentationFixture.hpp"

namespace {

using VurizUI::RoutePresentationStyle;
using VurizUI::Router;
using VurizUI::TabBarHidingCapability;

// Keeps the calls in order, so a test can tell a missing or repeated call from a wrong sequence.
class RecordingTabBar : public VurizUI::TabBarHiding {
public:
    void hideTabBar() override { calls.push_back("hide"); }
    void showTabBar() override { calls.push_back("show"); }
    std::vector<std::string> calls;
};

// A router of string routes, with a count of the changes it announced and a record of closures run.
struct RouterFixture {
    // Declared ahead of the subscription and the router, which are both built from it.
    std::shared_ptr<Reactive::ObservableObjectPublisher> willChange =
        std::make_shared<Reactive::ObservableObjectPublisher>();
    int sent = 0;
    // Captures the fixture by pointer, so a fixture must not be copied or moved once made.
    Reactive::AnyCancellable subscription = willChange->sink([this] { ++sent; });
    // The fixture keeps its own reference, so the recorded calls can still be read after the
    // router is gone.
    std::shared_ptr<RecordingTabBar> tabBar = std::make_shared<RecordingTabBar>();
    std::shared_ptr<Router<std::string>> router =
        std::make_shared<Router<std::string>>(willChange, TabBarHidingCapability::supported(tabBar));
    std::vector<std::string> ran;

    // Gives a closure that adds its name to the record. The name is copied into it, but the
    // fixture is held by pointer and must outlive the closure.
    std::function<void()> record(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
    // Writes the state as short text for comparison, such as "presenting(a)" or "dismissing(b)";
    // "dismissing(none)" means that idle follows. A state that is not presenting is read as
    // dismissing, so a third kind would need its own branch.
    std::string state() const {
        const auto& s = router->internalRoute();
        if (!s) return "idle";
        if (s->isPresenting()) return "presenting(" + s->asPresenting()->route + ")";
        const auto& next = s->asDismissing()->nextRoute;
        return "dismissing(" + (next ? next->route : std::string("none")) + ")";
    }
};

TEST(Router, StartsIdleOrPresentingTheInitialRouteWithoutSending) {
    RouterFixture f;
    EXPECT_TRUE(f.router->isIdle());
    Router<std::string> withRoute(f.willChange, TabBarHidingCapability::unsupported(), std::string("intro"));
    EXPECT_EQ(withRoute.route(), "intro");
    EXPECT_EQ(withRoute.appTabController(), nullptr);
    // An initial route is part of the starting state, so setting it up announces nothing.
    EXPECT_EQ(f.sent, 0);
}

// Each event from each state: the state after it, the closures run and the changes sent.
struct RouterTransitionCase {
    const char* name;
    std::function<void(RouterFixture&)> arrange;
    std::function<void(RouterFixture&)> act;
    std::string state;
    std::vector<std::string> ran;
    // Counts from the creation of the fixture, so the changes sent while arranging are included:
    // reaching "dismissing" costs 2, and completing it makes 3.
    int sent;
};

TEST(Router, FollowsItsTransitionTable) {
    auto presentA = [](RouterFixture& f) { f.router->present(std::string("a"), f.record("a.dismissed")); };
    // Reaches the dismissing state by presenting no route, which leaves two closures waiting: the
    // one given with "a" and the one given with the empty route.
    auto dismissingA = [presentA](RouterFixture& f) {
        presentA(f);
        f.router->present(std::nullopt, f.record("none.dismissed"));
    };
    // Calls that do not fit the state change nothing and announce nothing, such as didDismiss()
    // while a route is still presented. Presenting no route when idle has no dismissal to wait
    // for, so its closure runs at once.
    const std::vector<RouterTransitionCase> cases = {
        {"idle_present", [](RouterFixture&) {}, presentA, "presenting(a)", {}, 1},
        {"idle_present_none_runs_closure_at_once",
         [](RouterFixture&) {},
         [](RouterFixture& f) { f.router->present(std::nullopt, f.record("now")); },
         "idle",
         {"now"},
         0},
        {"idle_dismiss", [](RouterFixture&) {}, [](RouterFixture& f) { f.router->dismiss(); }, "idle", {}, 0},
        {"idle_didDismiss", [](RouterFixture&) {}, [](RouterFixture& f) { f.router->didDismiss(); }, "idle", {}, 0},
        {"presenting_present_queues",
         presentA,
         [](RouterFixture& f) { f.router->present(std::string("b"), f.record("b.dismissed")); },
         "dismissing(b)",
         {},
         2},
        {"presenting_present_none",
         presentA,
         [](RouterFixture& f) { f.router->present(std::nullopt, f.record("none.dismissed")); },
         "dismissing(none)",
         {},
         2},
        {"presenting_dismiss", presentA, [](RouterFixture& f) { f.router->dismiss(); }, "dismissing(none)", {}, 2},
        {"presenting_didDismiss_does_nothing",
         presentA,
         [](RouterFixture& f) { f.router->didDismiss(); },
         "presenting(a)",
         {},
         1},
        {"dismissing_dismiss_does_nothing",
         dismissingA,
         [](RouterFixture& f) { f.router->dismiss(); },
         "dismissing(none)",
         {},
         2},
        {"dismissing_didDismiss_runs_actions_in_order",
         dismissingA,
         [](RouterFixture& f) { f.router->didDismiss(); },
         "idle",
         {"a.dismissed", "none.dismissed"},
         3},
        {"dismissing_didDisappear_completes_too",
         dismissingA,
         [](RouterFixture& f) { f.router->didDisappear(); },
         "idle",
         {"a.dismissed", "none.dismissed"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so counts and closures do not carry over.
        RouterFixture f;
        c.arrange(f);
        c.act(f);
        EXPECT_EQ(f.state(), c.state);
        EXPECT_EQ(f.ran, c.ran);
        EXPECT_EQ(f.sent, c.sent);
    }
}

// A router that counts the sheet and cover reports its subclass hears of.
class SheetCountingRouter : public Router<std::string> {
public:
    using Router::Router;
    void didDismiss() override {
        ++sheetDismissals;
        Router::didDismiss();
    }
    int sheetDismissals = 0;
};

// Both reports complete a dismissal, but didDisappear() must not call the overridable
// didDismiss(), or a subclass that counts sheets would count pushed screens as well.
TEST(Router, APushedDestinationsDisappearanceDoesNotGoThroughDidDismiss) {
    auto router = std::make_shared<SheetCountingRouter>(std::make_shared<Reactive::ObservableObjectPublisher>(),
                                                        TabBarHidingCapability::unsupported());
    // A null closure is accepted and simply means that there is nothing to run at the end.
    router->present(std::string("a"), nullptr);
    router->dismiss();
    router->didDisappear();
    EXPECT_TRUE(router->isIdle());
    EXPECT_EQ(router->sheetDismissals, 0);
}

// Readiness means that the router has become free. It is not announced when "a" ends, because "b"
// takes its place at once, but it is when "b" ends with nothing queued.
TEST(Router, PresentsTheQueuedRouteAfterTheDismissalWithoutAnnouncingReadiness) {
    RouterFixture f;
    int ready = 0;
    f.router->setOnAutomaticPresentationReady([&] { ++ready; });
    f.router->present(std::string("a"), f.record("a.dismissed"));
    f.router->present(std::string("b"), f.record("b.dismissed"));
    // During a dismissal no route counts as shown; the waiting one is visible only through
    // queuedRoute().
    EXPECT_EQ(f.router->route(), std::nullopt);
    EXPECT_EQ(f.router->queuedRoute(), "b");

    f.router->didDismiss();
    EXPECT_EQ(f.ran, std::vector<std::string>{"a.dismissed"});
    EXPECT_EQ(f.router->route(), "b");
    EXPECT_EQ(ready, 0);

    f.router->dismiss();
    f.router->didDismiss();
    EXPECT_EQ(f.ran, (std::vector<std::string>{"a.dismissed", "b.dismissed"}));
    EXPECT_EQ(ready, 1);
}

TEST(Router, KeepsOnlyTheLastQueuedRoute) {
    RouterFixture f;
    f.router->present(std::string("a"));
    f.router->present(std::string("b"), f.record("b.dismissed"));
    // Replaces "b" while "a" is still leaving. The closure belongs to its route, so it is dropped
    // along with it.
    f.router->present(std::string("c"), f.record("c.dismissed"));
    EXPECT_EQ(f.router->queuedRoute(), "c");
    f.router->didDismiss();
    f.router->dismiss();
    f.router->didDismiss();
    EXPECT_EQ(f.ran, std::vector<std::string>{"c.dismissed"});  // b's closure never runs
}

TEST(Router, ADismissActionThatPresentsWinsOverTheQueuedRoute) {
    RouterFixture f;
    // The action runs before the queued route is presented, so its own present call finds the
    // router free and takes effect at once. The queued route is then discarded together with its
    // closure.
    f.router->present(std::string("a"), [&] { f.router->present(std::string("from-action")); });
    f.router->present(std::string("queued"), f.record("queued.dismissed"));
    f.router->didDismiss();
    EXPECT_EQ(f.router->route(), "from-action");
    EXPECT_TRUE(f.ran.empty());
}

TEST(Router, WritingTheShownRouteAgainDismissesAndPresentsItAgain) {
    RouterFixture f;
    f.router->setRoute(std::string("a"));
    // Writing an equal value is not ignored: the route is queued behind its own dismissal, which
    // lets a caller show the same screen afresh.
    f.router->setRoute(std::string("a"));
    EXPECT_EQ(f.state(), "dismissing(a)");
    f.router->didDismiss();
    EXPECT_EQ(f.state(), "presenting(a)");
}

TEST(Router, HidesTheTabBarOncePerPresentationAndShowsItAfterwards) {
    RouterFixture f;
    f.router->present(std::string("a"));
    f.router->hideTabBar();
    // The bar is already hidden for this presentation, so the second request must not reach it.
    f.router->hideTabBarIfRequested();
    EXPECT_EQ(f.tabBar->calls, std::vector<std::string>{"hide"});
    f.router->dismiss();
    f.router->didDismiss();
    EXPECT_EQ(f.tabBar->calls, (std::vector<std::string>{"hide", "show"}));
    // The flag is cleared once the bar is back, so the next presentation starts without a leftover
    // from this one.
    EXPECT_FALSE(f.router->didHideTabBar());
}

TEST(Router, ShowsTheTabBarWhenReleasedWhileItHidIt) {
    RouterFixture f;
    f.router->present(std::string("a"));
    f.router->hideTabBar();
    // Releasing the router in the middle of a presentation must bring the bar back, as no
    // dismissal will be reported any more and it would stay hidden.
    f.router.reset();
    EXPECT_EQ(f.tabBar->calls, (std::vector<std::string>{"hide", "show"}));
}

TEST(Router, LogsAWarningWhenItCannotHideTheTabBar) {
    Dispatch::MainQueueTestScope scope;
    // The capture is built on the main queue scope, so that scope has to be created first.
    VurizUITest::CapturedLog log(scope);
    auto willChange = std::make_shared<Reactive::ObservableObjectPublisher>();
    Router<int> router(willChange, TabBarHidingCapability::unsupported(), 1);
    router.hideTabBar();
    // The flag tells what was really done, not what was asked for, so no later step tries to show
    // a bar that was never hidden.
    EXPECT_FALSE(router.didHideTabBar());
    EXPECT_EQ(log.linesContaining("Route requested hidesTabBar but its Router does not support tab-bar hiding").size(),
              1u);
}

TEST(RoutePresentationStyle, MapsToUIKitModalStyles) {
    // These are the raw values of UIKit's own styles: 0 is full screen, 1 is a page sheet and -1
    // is none. A push has no modal style and therefore maps to none.
    EXPECT_EQ(static_cast<int>(VurizUI::modalPresentationStyle(RoutePresentationStyle::fullScreen)), 0);
    EXPECT_EQ(static_cast<int>(VurizUI::modalPresentationStyle(RoutePresentationStyle::sheet)), 1);
    EXPECT_EQ(static_cast<int>(VurizUI::modalPresentationStyle(RoutePresentationStyle::push)), -1);
}

TEST(UIViewControllerRoute, PresentsModallyOrPushesOntoTheNavigationController) {
    VurizUITest::PresentationWindow w;
    auto sheet = std::make_shared<UIKit::UIViewController>();
    VurizUI::UIViewControllerExt::route(*w.root, {sheet, RoutePresentationStyle::sheet, UIKit::Animated::no});
    EXPECT_EQ(w.root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), UIKit::UIModalPresentationStyle::pageSheet);

    auto pushed = std::make_shared<UIKit::UIViewController>();
    // The sheet is presented on its own and not inside a navigation controller, so there is no
    // stack to push onto.
    VurizUI::UIViewControllerExt::route(*sheet, {pushed, RoutePresentationStyle::push, UIKit::Animated::no});
    EXPECT_EQ(pushed->parent(), nullptr);  // no navigation controller: nothing happens

    auto top = std::make_shared<UIKit::UIViewController>();
    auto navigation = std::make_shared<UIKit::UINavigationController>(top);
    // The window's root can present only one controller at a time, so the sheet has to go before
    // the next presentation.
    sheet->dismiss(UIKit::Animated::no);
    VurizUI::UIViewControllerExt::route(*w.root, {navigation, RoutePresentationStyle::fullScreen, UIKit::Animated::no});
    EXPECT_EQ(navigation->modalPresentationStyle(), UIKit::UIModalPresentationStyle::fullScreen);
    // Routing starts from a screen inside the stack, and the push lands on the navigation
    // controller that contains it. The same controller that was ignored before can be used again,
    // since it never gained a parent.
    VurizUI::UIViewControllerExt::route(*top, {pushed, RoutePresentationStyle::push, UIKit::Animated::no});
    EXPECT_EQ(navigation->topViewController(), pushed);
}

}  // namespace
