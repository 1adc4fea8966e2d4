#include "VurizUI/Progress/ProgressRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VurizUI {
namespace {

using Foundation::Date;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

ProgressRing ringOf(double progress, double duration) {
    return ProgressRing{progress, duration, 24, 4, VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF(), std::nullopt};
}

Date at(double seconds) { return Date::withTimeIntervalSinceReferenceDate(seconds); }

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
    EXPECT_EQ(ringOf(nan, 3).restart(at(0)).startingProgress, 0);
    EXPECT_EQ(ringOf(INFINITY, 3).restart(at(0)).startingProgress, 0);
    for (double duration : {0.0, -2.0, nan}) {
        for (auto [progress, fill] : {std::pair{0.4, 0.4}, {nan, 0.0}, {INFINITY, 0.0}, {-1.0, 0.0}, {3.0, 1.0}}) {
            auto ring = ringOf(progress, duration);
            EXPECT_EQ(ring.displayedProgress(at(50), ring.restart(at(0))), fill) << progress << " over " << duration;
        }
    }
    auto nanStart = ringOf(nan, 4);
    EXPECT_DOUBLE_EQ(nanStart.displayedProgress(at(2), nanStart.restart(at(0))), 0.5);
}

}  // namespace
}  // namespace VurizUI
