/*
 * Two view helpers are covered: a debug button laid over a view, and content that removes itself
 * after a delay. The button depends on a gate shared by the whole process, which the first fixture
 * switches off again after each test. The delay runs on simulated time, so the second fixture
 * moves the scheduler forward and drains the queue, after which a host update makes the result
 * visible in the tree.
 */
#include "VurizUI/Modifiers/DebugOverlay.h"

#include <chrono>
#include <limits>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Debug/DebugButton.h"
#include "VurizUI/Debug/DebugGate.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

ViewHost::Options overlayHostOptions() {
    ViewHost::Options options;
    options.proposal = {300, 200};
    options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
    return options;
}

class DebugOverlayTest : public ::testing::Test {
protected:
    // The gate is a shared object that outlives the test. Resetting it in the destructor also
    // covers tests that stop at a failed assertion, so an enabled gate does not leak into later
    // ones.
    ~DebugOverlayTest() override {
        DebugGate::shared().setIsEnabled([] { return false; });
    }
    Dispatch::MainQueueTestScope scope;
};

TEST_F(DebugOverlayTest, NoTitleAddsNothingAndATitleDerivesTheIdentifier) {
    DebugGate::shared().setIsEnabled([] { return true; });
    ViewHost none(ViewExt::debugOverlay(View(Color::red()).frame(200, 100), std::nullopt), overlayHostOptions());
    EXPECT_FALSE(none.root().find("DebugButton"));

    ViewHost titled(ViewExt::debugOverlay(View(Color::red()).frame(200, 100), "Daily Goal: Streak", std::nullopt,
                                          nullptr, 1, Alignment::bottomTrailing()),
                    overlayHostOptions());
    const auto button = titled.root().find("DebugButton");
    ASSERT_TRUE(button);
    // The identifier comes from the title: "debug." is followed by the title in lower case, with
    // the colon and spaces between words reduced to single hyphens.
    EXPECT_TRUE(titled.root().findIdentifier("debug.daily-goal-streak"));
    const auto frame = *button->frame();
    // The button's bottom right corner meets that of the 200 by 100 content, not that of the 300
    // by 200 proposal.
    EXPECT_NEAR(frame.maxX(), 200, 0.5);
    EXPECT_NEAR(frame.maxY(), 100, 0.5);
}

TEST_F(DebugOverlayTest, WithDebugFeaturesOffTheOverlayShowsNothing) {
    DebugGate::shared().setIsEnabled([] { return false; });
    // Even an explicit identifier yields no button while the gate is closed.
    ViewHost host(ViewExt::debugOverlay(View(Color::red()).frame(200, 100), "Copy", "custom.id"), overlayHostOptions());
    EXPECT_FALSE(host.root().findIdentifier("custom.id"));
}

class DisappearTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    void advance(double seconds) {
        // Moving the clock makes delayed work due, and draining afterwards runs what has reached
        // the main queue. The cast is needed because fractional seconds do not convert implicitly
        // to an integer duration.
        scope.scheduler().advance(
            std::chrono::duration_cast<Dispatch::Duration>(std::chrono::duration<double>(seconds)));
        scope.queue().drain();
    }
};

TEST_F(DisappearTest, ContentLeavesWithAnAnimationAfterTheDuration) {
    for (double duration : {2.0, 0.0}) {
        ViewHost host(ViewExt::disappear(Text("Saved"), duration), overlayHostOptions());
        // The first update puts the content on screen, the drain runs the work this queued, and
        // the second update picks up any state that work changed.
        host.update();
        scope.queue().drain();
        host.update();
        if (duration > 0) {
            EXPECT_TRUE(host.root().findText("Saved"));
            advance(duration - 0.1);
            host.update();
            EXPECT_TRUE(host.root().findText("Saved"));
        }
        // Clearing here ties any animation found below to the removal. For 2 seconds the clock
        // stands at 1.9, and the next 0.2 crosses the limit at 2.1.
        host.clearAnimations();
        advance(0.2);
        host.update();
        EXPECT_FALSE(host.root().findText("Saved")) << duration;
        EXPECT_FALSE(host.animations().empty()) << duration;
    }
}

TEST_F(DisappearTest, AHugeOrInfiniteDurationKeepsTheContent) {
    // Neither value can be turned blindly into a 64-bit count of nanoseconds: 1e12 seconds is 1e21
    // of them, against a maximum near 9.2e18. The content must stay rather than vanish at once
    // through a wrapped delay.
    for (double duration : {1e12, std::numeric_limits<double>::infinity()}) {
        ViewHost host(ViewExt::disappear(Text("Saved"), duration), overlayHostOptions());
        host.update();
        scope.queue().drain();
        advance(1e6);
        host.update();
        EXPECT_TRUE(host.root().findText("Saved")) << duration;
    }
}

TEST_F(DisappearTest, LeavingTheScreenFirstStopsTheCountdown) {
    ViewHost host(ViewExt::disappear(Text("Saved"), 2), overlayHostOptions());
    host.update();
    scope.queue().drain();
    // Replacing the root takes the content off screen before its 2 seconds are up. Advancing by 3
    // passes the old deadline, and the empty queue shows that no countdown work is left behind.
    host.setRootView(Text("Other"));
    host.update();
    advance(3);
    host.update();
    EXPECT_TRUE(host.root().findText("Other"));
    EXPECT_EQ(scope.queue().pendingCount(), 0u);
}

}  // namespace
}  // namespace VurizUI
