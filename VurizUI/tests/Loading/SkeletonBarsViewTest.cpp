/*
 * Checks the animation arithmetic and the layout of a stack of skeleton bars. The first three
 * tests ask a view for the state of one bar at a given instant, so they need neither a host nor a
 * running clock. The last one lays the view out in a host. They share one small factory, whose 12
 * and 8 come back in the expected heights.
 */
#include "VurizUI/Loading/SkeletonBarsView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using Foundation::Date;

SkeletonBarsView skeletonBarsOf(int n) { return SkeletonBarsView(n, 12, 8, 6, DeclarativeUI::Color::gray()); }

struct SkeletonBarsCase {
    int bars;
    double seconds;
    int index;
    double progress, pulse, sheen, offset;
};

TEST(SkeletonBarsView, StaggersThePulseAndSheenOfEachBarAlongTheWave) {
    const SkeletonBarsCase cases[] = {
        // three bars, 0.45 s into the 1.8 s wave (one whole period earlier gives the same frame)
        {3, 1.8 * 1000 + 0.45, 0, 0.375, 1, 1, -46.875},
        {3, 1.8 * 1000 + 0.45, 1, 0.125, 1, 0.125 / 0.15, -271.875},
        {3, 1.8 * 1000 + 0.45, 2, 0, 0.5, 0, -300},
        // the pulse ramps: 0.75 on the way up and on the way down
        {1, 0.06, 0, 0.05, 0.75, 0.05 / 0.15, 900 * 2 * 0.0025 - 300},
        {1, 1.14, 0, 0.95, 0.75, 1 - 0.1 / 0.15, 900 * (-1 + (4 - 1.9) * 0.95) - 300},
        // the top bar of three has finished its pulse and rests until the wave starts again
        {3, 1.5, 0, 1, 0.5, 0, 600},
        // before the reference date the wave keeps its period
        {3, -1.8 + 0.45, 0, 0.375, 1, 1, -46.875},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bars << " bars at " << c.seconds << " bar " << c.index);
        const auto bar = skeletonBarsOf(c.bars).bar(c.index, Date::withTimeIntervalSinceReferenceDate(c.seconds));
        EXPECT_NEAR(bar.progress, c.progress, 1e-9);
        EXPECT_NEAR(bar.pulseOpacity, c.pulse, 1e-9);
        EXPECT_NEAR(bar.sheenOpacity, c.sheen, 1e-9);
        // The tolerance is looser here because the offset scales a rounding error in the progress
        // by the 900 of travel.
        EXPECT_NEAR(bar.sheenOffset, c.offset, 1e-6);
    }
}

// The last of three bars starts at 0.6 s and pulses for 1.2 s, hence 1.8. A NaN time has to end in
// the resting opacities instead of spreading through the arithmetic.
TEST(SkeletonBarsView, PeriodEndsWithTheLastPulseAndANonFiniteClockRests) {
    EXPECT_DOUBLE_EQ(skeletonBarsOf(3).period(), 1.8);
    EXPECT_DOUBLE_EQ(skeletonBarsOf(1).period(), 1.2);
    const auto bar = skeletonBarsOf(3).bar(0, Date::withTimeIntervalSinceReferenceDate(std::nan("")));
    EXPECT_EQ(bar.pulseOpacity, 0.5);
    EXPECT_EQ(bar.sheenOpacity, 0);
}

// Sizes and colour differ on purpose: only bar count, index and instant may decide the frame, so
// the results must match exactly.
TEST(SkeletonBarsView, TwoSkeletonsShowTheSameFrameForTheSameInstant) {
    const Date at = Date::withTimeIntervalSinceReferenceDate(812345.67);
    const auto a = SkeletonBarsView(4, 10, 4, 2, DeclarativeUI::Color::blue()).bar(2, at);
    const auto b = skeletonBarsOf(4).bar(2, at);
    EXPECT_EQ(a.pulseOpacity, b.pulseOpacity);
    EXPECT_EQ(a.sheenOffset, b.sheenOffset);
}

TEST(SkeletonBarsView, TakesTheOfferedWidthAndTheBarsHeight) {
    Dispatch::MainQueueTestScope scope;
    struct {
        int bars;
        // Gaps lie only between bars, so three bars give 36 + 16 = 52, and zero bars must give 0
        // rather than a negative gap.
        double height;
    } const cases[] = {{3, 3 * 12 + 2 * 8}, {1, 12}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        DeclarativeUI::ViewHost host(skeletonBarsOf(c.bars),
                                     {.proposal = {320, 500}, .date = Date::withTimeIntervalSinceReferenceDate(0.45)});
        EXPECT_DOUBLE_EQ(host.size().height, c.height);
        if (c.bars > 0) { EXPECT_DOUBLE_EQ(host.size().width, 320); }
    }
}

}  // namespace
}  // namespace VurizUI
