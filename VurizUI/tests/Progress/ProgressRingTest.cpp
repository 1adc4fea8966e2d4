/*
 * Checks a ring that fills from a starting progress to full over a duration, both as a function of
 * time and as drawn pixels. Calling restart fixes the start time and the clamped starting
 * progress, and displayedProgress works out the fill for a later date from that. When the test
 * runner's environment variable is set the ring is drawn without a timeline, so the drawing tests
 * set it to get a still ring and the clock tests remove it first.
 */
#include "VurizUI/Progress/ProgressRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"

namespace VurizUI {
namespace {

using Foundation::Date;
constexpr double kRingNaN = std::numeric_limits<double>::quiet_NaN();

// A ring 24 points across with a stroke of 4, so its centre line has radius (24 − 4) ÷ 2 = 10. The
// last member is the track colour, left out here so that the progress arc is the one stroke drawn.
ProgressRing ringOf(double progress, double duration) {
    return ProgressRing{progress,    duration, 24, 4, VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF(),
                        std::nullopt};
}

Date at(double seconds) { return Date::withTimeIntervalSinceReferenceDate(seconds); }

// The time fills what is left above the start: at 102, half of the 4 seconds, the fill is 0.25 +
// 0.75 × 0.5 = 0.625. Dates before the start show the starting progress and dates past the end
// stay at 1.
TEST(ProgressRing, FillsLinearlyToFullOverTheDuration) {
    auto ring = ringOf(0.25, 4);
    auto run = ring.restart(at(100));
    struct Case {
        double t, fill;
    };
    const Case cases[] = {{100, 0.25}, {102, 0.625}, {104, 1}, {500, 1}, {90, 0.25}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ring.displayedProgress(at(c.t), run), c.fill) << c.t;
}

TEST(ProgressRing, ClampsTheStartAndShowsTheProgressWithoutADuration) {
    EXPECT_EQ(ringOf(1.5, 3).restart(at(0)).startingProgress, 1);
    EXPECT_EQ(ringOf(kRingNaN, 3).restart(at(0)).startingProgress, 0);
    EXPECT_EQ(ringOf(INFINITY, 3).restart(at(0)).startingProgress, 0);
    // A zero, negative or NaN duration cannot be divided by, so the ring shows its clamped
    // progress and ignores the 50 seconds that have passed.
    for (double duration : {0.0, -2.0, kRingNaN}) {
        for (auto [progress, fill] : {std::pair{0.4, 0.4}, {kRingNaN, 0.0}, {INFINITY, 0.0}, {-1.0, 0.0}, {3.0, 1.0}}) {
            auto ring = ringOf(progress, duration);
            EXPECT_EQ(ring.displayedProgress(at(50), ring.restart(at(0))), fill) << progress << " over " << duration;
        }
    }
    // An unusable start counts as 0 and the ring still runs: two of four seconds give 0.5.
    auto nanStart = ringOf(kRingNaN, 4);
    EXPECT_DOUBLE_EQ(nanStart.displayedProgress(at(2), nanStart.restart(at(0))), 0.5);
}

// Sets the unit-test marker for the scope of one test, as a test runner would.
struct UnitTestRun {
    UnitTestRun() { ::setenv("XCTestConfigurationFilePath", "", 1); }
    ~UnitTestRun() { ::unsetenv("XCTestConfigurationFilePath"); }
};

// The track and the progress arc are each one RingArc, so the count tells which of them were
// drawn.
std::size_t ringStrokes(const DeclarativeUI::ViewHost& host) { return host.root().findAll("RingArc").size(); }

TEST(ProgressRing, RunsClockwiseFromTwelveInBothLayoutDirections) {
    // A quarter: the arc covers the quadrant between 12 and 3 o'clock, never the one left of 12.
    Dispatch::MainQueueTestScope scope;
    UnitTestRun run;
    for (auto direction : {DeclarativeUI::LayoutDirection::leftToRight, DeclarativeUI::LayoutDirection::rightToLeft}) {
        SCOPED_TRACE(direction == DeclarativeUI::LayoutDirection::rightToLeft ? "right to left" : "left to right");
        DeclarativeUI::EnvironmentValues environment;
        environment.layoutDirection = direction;
        DeclarativeUI::ViewHost host(ringOf(0.25, 0), {.proposal = {24, 24}, .environment = environment});
        // The red channel tells the arc from the white background: low where the stroke is, 255
        // where nothing was drawn. Point (19, 5) is 7 across and 7 up from the centre, about 9.9
        // away and so on the stroke.
        const auto px = DeclarativeUI::renderToPixels(host, {.scale = 2, .background = DeclarativeUI::Color::white()});
        // The ring's centre line: radius 10 about (12, 12); half-way along each quadrant at scale 2.
        const auto topRight = px.colorAt(2 * 19, 2 * 5), topLeft = px.colorAt(2 * 5, 2 * 5);
        EXPECT_LT(topRight.red, 128) << "the arc is missing between 12 and 3 o'clock";
        EXPECT_EQ(topLeft.red, 255) << "the arc runs counter-clockwise";
    }
}

// An arc of no length is left out altogether, while the ring still takes 24 × 24 of the 100 × 100
// offered, so the layout around it does not shift when the arc appears.
TEST(ProgressRing, DrawsNoArcAtZeroButKeepsItsFrame) {
    Dispatch::MainQueueTestScope scope;
    UnitTestRun run;
    auto withTrack = ringOf(0, 0);
    withTrack.trackColor = VurizDesignTokens::VurizColor::lightD1D8E4Dark363C4AAlt5();
    DeclarativeUI::ViewHost bare(ringOf(0, 0), {.proposal = {100, 100}});
    EXPECT_EQ(bare.size(), (CoreGraphics::CGSize{24, 24}));
    EXPECT_EQ(ringStrokes(bare), 0u);
    DeclarativeUI::ViewHost tracked(withTrack, {.proposal = {100, 100}});
    EXPECT_EQ(ringStrokes(tracked), 1u);  // the track alone, no dot at 12 o'clock
}

// Despite a duration of 10 seconds no timeline is built, so the ring rests at its starting
// progress and its pixels do not depend on when they are read.
TEST(ProgressRing, StandsStillUnderAUnitTestRun) {
    Dispatch::MainQueueTestScope scope;
    UnitTestRun run;
    DeclarativeUI::ViewHost host(ringOf(0.3, 10), {.proposal = {100, 100}});
    EXPECT_FALSE(host.root().find("TimelineView"));
    EXPECT_EQ(ringStrokes(host), 1u);
}

TEST(ProgressRing, FollowsTheClockOnScreen) {
    Dispatch::MainQueueTestScope scope;
    ::unsetenv("XCTestConfigurationFilePath");
    DeclarativeUI::ViewHost host(ringOf(0.3, 10), {.proposal = {100, 100}});
    EXPECT_TRUE(host.root().find("TimelineView"));
}

TEST(ProgressRing, FillsOnTheHostsClock) {
    Dispatch::MainQueueTestScope scope;
    // Removes the marker for this test; with it set the ring would stand still and ignore the
    // host's date.
    const Foundation::ScopedEnvironmentVariable notUnderTheRunner("XCTestConfigurationFilePath", std::nullopt);
    DeclarativeUI::ViewHost host(ringOf(0.25, 4), {.proposal = {24, 24}, .date = at(100)});
    scope.queue().runUntilIdle();
    // Whether the arc covers a point of the ring's centre line (radius 10 about (12, 12)).
    const auto drawnAt = [&](double x, double y) {
        const auto c = DeclarativeUI::renderToPixels(host).colorAt(static_cast<int>(x), static_cast<int>(y));
        // Blue has to exceed red clearly, which holds on the arc but not on a neutral background,
        // where the channels are equal.
        return c.blue - c.red > 80;
    };
    EXPECT_TRUE(drawnAt(19, 5));    // half past one: inside the starting quarter
    EXPECT_FALSE(drawnAt(12, 21));  // six o'clock: not reached yet
    // Half of the duration later the fill is 0.625, or 225° clockwise from twelve: past six
    // o'clock at 180° and short of ten o'clock at about 300°.
    host.setDate(at(102));
    host.update();
    scope.queue().runUntilIdle();
    EXPECT_TRUE(drawnAt(12, 21));  // two of four seconds later the ring is five-eighths full
    EXPECT_FALSE(drawnAt(4, 8));   // ten o'clock is still to come
}

}  // namespace
}  // namespace VurizUI
