/*
 * Runs a router together with the screen that shows its routes, from a present call to the layers
 * that appear and back to an idle router. A route set on the router announces a change through its
 * owner, the screen is evaluated again, and a rule turns the route into a style and an animation
 * choice. Dismissals travel the other way: swiping down or going back on the hosted screen must
 * complete the router's transition. The fixture's run() has to follow each change before the
 * result is read, except where a state in between is wanted.
 */
#include "VurizUI/Routing/RoutePresentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "Reactive/AnyCancellable.h"
#include "support/HostFixture.hpp"

namespace {

using DeclarativeUI::PresentationKind;
using VurizUI::RoutePresentation;
using VurizUI::RoutePresentationStyle;
using VurizUI::Router;

// The owner of a router: announces the router's changes as its own, so the screen re-evaluates.
struct RouteOwner : DeclarativeUI::ObservableObject {
    // Must stay declared before the two members below, whose initialisers use it.
    std::shared_ptr<Reactive::ObservableObjectPublisher> willChange =
        std::make_shared<Reactive::ObservableObjectPublisher>();
    // The closure holds a bare pointer to this owner, so the object must stay at its address while
    // subscribed; the tests keep it in a shared pointer.
    Reactive::AnyCancellable forward = willChange->sink([this] { objectWillChange(); });
    std::shared_ptr<Router<std::string>> router =
        std::make_shared<Router<std::string>>(willChange, VurizUI::TabBarHidingCapability::unsupported());
    int dismissCalls = 0;
};

using PresentationRule = std::function<RoutePresentation(const std::optional<std::string>&)>;

// The smallest screen that can show routes: a home text inside a navigation stack, which pushed
// routes need, with the destination being the route's own name.
struct RoutedScreen {
    std::shared_ptr<RouteOwner> owner;
    PresentationRule rule;
    DeclarativeUI::View body(DeclarativeUI::Context& ctx) const {
        // Without this the body would not be evaluated again when the router changes, and no route
        // would appear.
        ctx.observe(owner);
        return DeclarativeUI::NavigationStack(VurizUI::ViewExt::routePresentation<std::string>(
            DeclarativeUI::Text("home"), owner->router,
            [](const std::string& route) { return DeclarativeUI::Text(route); }, rule));
    }
};

// Routes named "cover…" show as full-screen covers, "push…" are pushed, "hidden…" show nowhere, the
// rest as sheets; "still…" routes are not animated.
RoutePresentation routePresentationByName(const std::optional<std::string>& route) {
    // With no route the result is an animated sheet, as each test below requires a value first.
    RoutePresentation p;
    p.style = RoutePresentationStyle::sheet;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "cover-intro" matches, "my-cover" does not.
    if (route && route->rfind("cover", 0) == 0) p.style = RoutePresentationStyle::fullScreen;
    if (route && route->rfind("push", 0) == 0) p.style = RoutePresentationStyle::push;
    if (route && route->rfind("hidden", 0) == 0) p.style = std::nullopt;
    p.animated = !(route && route->rfind("still", 0) == 0);
    return p;
}

// The queue scope comes first so that it exists before the screen and is destroyed after it; the
// owner precedes the screen that is built from it.
struct RoutePresentationFixture {
    Dispatch::MainQueueTestScope queue;
    std::shared_ptr<RouteOwner> owner = std::make_shared<RouteOwner>();
    DeclarativeUI::PresentationHost screen{RoutedScreen{owner, routePresentationByName},
                                           VurizUI::Testing::fixedMetrics({390, 844})};

    // Drains the queue so that announced changes arrive, updates the screen, then drains again for
    // work the update itself has queued, such as the end of a dismissal.
    void run() {
        queue.queue().runUntilIdle();
        screen.update();
        queue.queue().runUntilIdle();
    }
    std::vector<PresentationKind> kinds() const {
        std::vector<PresentationKind> out;
        for (const auto& layer : screen.layers()) out.push_back(layer.kind);
        return out;
    }
    // Applies the transaction adjustment of the presenter's tree to an animated transaction.
    bool transactionDisablesAnimations() {
        auto element = screen.presenter().root().find([](const DeclarativeUI::ViewRef& r) {
            return r.modifier<DeclarativeUI::TransactionModifier>() != nullptr;
        });
        if (!element) {
            // Reports a failure explicitly, because the false returned next would otherwise
            // satisfy a test that expects animations to be on.
            ADD_FAILURE() << "no transaction adjustment";
            return false;
        }
        DeclarativeUI::Transaction transaction;
        element->modifier<DeclarativeUI::TransactionModifier>()->transform(transaction);
        return transaction.disablesAnimations;
    }
};

TEST(RoutePresentation, ShowsASheetAndCompletesItsSwipeDismissalOnce) {
    RoutePresentationFixture f;
    std::vector<std::string> ran;
    f.owner->router->present(std::string("settings"), [&] { ran.push_back("settings.dismissed"); });
    f.run();
    ASSERT_EQ(f.kinds(), std::vector<PresentationKind>{PresentationKind::sheet});
    EXPECT_TRUE(f.screen.top().root().findText("settings"));

    // The user closes the sheet here, without any dismiss() on the router, so the router has to
    // learn of it from the view.
    ASSERT_TRUE(f.screen.swipeDown());
    f.run();
    EXPECT_TRUE(f.kinds().empty());
    EXPECT_TRUE(f.owner->router->isIdle());
    EXPECT_EQ(ran, std::vector<std::string>{"settings.dismissed"});
}

TEST(RoutePresentation, ShowsACoverForFullScreenRoutes) {
    RoutePresentationFixture f;
    f.owner->router->present(std::string("cover-intro"));
    f.run();
    EXPECT_EQ(f.kinds(), std::vector<PresentationKind>{PresentationKind::fullScreenCover});
    f.owner->router->dismiss();
    f.run();
    EXPECT_TRUE(f.kinds().empty());
    EXPECT_TRUE(f.owner->router->isIdle());
}

TEST(RoutePresentation, ShowsNothingForARouteWithoutStyle) {
    RoutePresentationFixture f;
    f.owner->router->present(std::string("hidden"));
    f.run();
    EXPECT_TRUE(f.kinds().empty());
    EXPECT_FALSE(f.screen.presenter().root().findText("hidden"));
    // The router still holds the route as shown; only the view has no place for it.
    EXPECT_EQ(f.owner->router->route(), "hidden");
}

TEST(RoutePresentation, PresentsTheQueuedRouteOnceTheSheetHasGone) {
    RoutePresentationFixture f;
    f.owner->router->present(std::string("first"));
    f.run();
    // The first sheet is still up, so the router must take it down before the second can appear.
    // One run() covers both steps.
    f.owner->router->present(std::string("second"));
    f.run();
    // Exactly one layer proves that the second sheet replaced the first instead of being stacked
    // on it.
    ASSERT_EQ(f.kinds(), std::vector<PresentationKind>{PresentationKind::sheet});
    EXPECT_TRUE(f.screen.top().root().findText("second"));
    EXPECT_EQ(f.owner->router->route(), "second");
}

TEST(RoutePresentation, CompletesAPushWhenTheDestinationDisappears) {
    RoutePresentationFixture f;
    f.owner->router->present(std::string("push-detail"));
    f.run();
    EXPECT_TRUE(f.screen.presenter().root().findText("push-detail"));
    // Going back removes a pushed destination without a sheet's dismissal, and the router must
    // reach idle by this way too.
    ASSERT_TRUE(f.screen.back());
    f.run();
    EXPECT_FALSE(f.screen.presenter().root().findText("push-detail"));
    EXPECT_TRUE(f.owner->router->isIdle());
}

TEST(RoutePresentation, TurnsAnimationsOffForRoutesThatAreNotAnimated) {
    RoutePresentationFixture f;
    f.run();
    // Nothing is presented yet, and the rule treats a missing route as animated.
    EXPECT_FALSE(f.transactionDisablesAnimations());
    f.owner->router->present(std::string("still-sheet"));
    f.run();
    EXPECT_TRUE(f.transactionDisablesAnimations());
    // A dismissal that leads to an animated route follows the queued route.
    f.owner->router->present(std::string("next"));
    // Updates only the presenter and does not drain the queue, so the router is caught while
    // "still-sheet" is leaving and "next" is waiting. A full run() would go past this state.
    f.screen.presenter().update();
    EXPECT_EQ(f.owner->router->queuedRoute(), "next");
    EXPECT_FALSE(f.transactionDisablesAnimations());
}

}  // namespace
