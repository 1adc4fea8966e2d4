/*
 * Checks that ProgressHud keeps at most one overlay up, that tokens from show() decide what hide()
 * may take down, and which host is used when none is given. The fixture installs a presenter with
 * its own manual clock and a replaceable default host, and counts the subviews of an otherwise
 * empty view. The last test works without that presenter and looks at a real key window instead.
 */
#include "VurizUI/Loading/ProgressHud.h"

#include <chrono>

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;

class ProgressHudTest : public ::testing::Test {
protected:
    ProgressHudTest() {
        // The host is looked up through this when it is needed, not copied here. It stays null in
        // these tests, so a show without a view has no host.
        ProgressHud::setPresenterForTesting(LoadingOverlayPresenter::make(hudClock, [this] { return hudDefaultHost; }));
    }
    // The presenter's lookup holds this, so it is taken out before the fixture's members are
    // destroyed.
    ~ProgressHudTest() override { ProgressHud::setPresenterForTesting(nullptr); }

    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<Dispatch::ManualScheduler> hudClock = std::make_shared<Dispatch::ManualScheduler>();
    std::shared_ptr<UIKit::UIView> hudDefaultHost;
    std::shared_ptr<UIKit::UIView> hudHost = std::make_shared<UIKit::UIView>(CoreGraphics::CGRect{0, 0, 320, 480});

    std::size_t overlaysIn(const std::shared_ptr<UIKit::UIView>& host) const { return host->subviews().size(); }
    void fadeOut() {
        // The fade runs on the presenter's own clock, not the main queue's; the queue is run
        // afterwards for work the fade leaves there.
        hudClock->advance(200ms);
        scope.queue().runUntilIdle();
    }
};

TEST_F(ProgressHudTest, TwoShowsLeaveOneOverlayAndTheFirstHideLeavesTheSecondUp) {
    const auto first = ProgressHud::show(hudHost);
    const auto second = ProgressHud::show(hudHost);
    // No fade is needed for this: the second show removes the first overlay at once.
    EXPECT_EQ(overlaysIn(hudHost), 1u);

    // The first token is out of date by now, so hiding with it must leave the second overlay
    // alone.
    ProgressHud::hide(first);
    fadeOut();
    EXPECT_EQ(overlaysIn(hudHost), 1u);

    ProgressHud::hide(second);
    fadeOut();
    EXPECT_EQ(overlaysIn(hudHost), 0u);
}

TEST_F(ProgressHudTest, HideWithoutATokenTakesDownWhateverShowsAndNothingIsANoOp) {
    // Nothing is up yet, so this call must do nothing.
    ProgressHud::hide();
    ProgressHud::show(hudHost);
    ProgressHud::hide();
    fadeOut();
    EXPECT_EQ(overlaysIn(hudHost), 0u);
}

TEST_F(ProgressHudTest, WithoutAHostTheShowOnlyClearsWhatWasUp) {
    ProgressHud::show(hudHost);
    // Clears the earlier overlay without waiting for a fade, and the token it returns can still be
    // passed to hide().
    const auto token = ProgressHud::show();
    EXPECT_EQ(overlaysIn(hudHost), 0u);
    ProgressHud::hide(token);
    EXPECT_FALSE(ProgressHud::presenter()->current());
}

TEST(ProgressHudDefaultHost, IsTheKeyWindowOutsideUnitTestsAndNoneWhileTheyRun) {
    for (const bool underTheRunner : {false, true}) {
        SCOPED_TRACE(underTheRunner ? "under the unit-test runner" : "in the app");
        Dispatch::MainQueueTestScope scope;
        UIKit::UIApplicationTestScope app;
        const Foundation::ScopedEnvironmentVariable runner(
            "XCTestConfigurationFilePath", underTheRunner ? std::optional<std::string>("") : std::nullopt);
        auto scene = std::make_shared<UIKit::UIWindowScene>();
        UIKit::UIApplication::shared().connectScene(scene);
        auto window = std::make_shared<UIKit::UIWindow>(scene);
        window->makeKeyAndVisible();
        scope.queue().runUntilIdle();
        // The window may have subviews of its own, so the test compares with this count instead of
        // expecting 0 or 1.
        const std::size_t before = window->subviews().size();

        // Drops the presenter in use, so the show below goes through the default one and its
        // choice of host.
        ProgressHud::setPresenterForTesting(nullptr);
        ProgressHud::show();
        EXPECT_EQ(window->subviews().size(), underTheRunner ? before : before + 1);
        EXPECT_EQ(ProgressHud::presenter()->current() != nullptr, !underTheRunner);
        // Done while this pass's window and main queue still exist, so the next pass does not
        // inherit the presenter.
        ProgressHud::setPresenterForTesting(nullptr);
    }
}

}  // namespace
}  // namespace VurizUI
