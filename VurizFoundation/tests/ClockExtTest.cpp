/*
 * Checks the stopwatch closure and the conversion of durations to seconds as a double, including
 * values that integer arithmetic could not hold.
 */
#include "VurizFoundation/ClockExt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace std::chrono_literals;
using VurizFoundation::ClockExt::stopwatch;
using VurizFoundation::DurationExt::timeInterval;

TEST(ClockExt, StopwatchMeasuresFromItsStart) {
    Foundation::ManualClock clock;
    clock.advance(100);
    const auto elapsed = stopwatch(clock);
    // The 100 seconds before the start do not count. Reading does not reset it: 1.25 s and then 2
    // s more give 3250 ms.
    EXPECT_EQ(elapsed(), 0ns);
    clock.advance(1.25);
    EXPECT_EQ(elapsed(), 1250ms);
    clock.advance(2);
    EXPECT_EQ(elapsed(), 3250ms);
    const auto steady = stopwatch<std::chrono::steady_clock>();
    EXPECT_GE(steady(), 0ns);
}

TEST(DurationExt, TimeIntervalKeepsTheFraction) {
    EXPECT_EQ(timeInterval(1500ms), 1.5);
    EXPECT_EQ(timeInterval(-1500ms), -1.5);
    EXPECT_EQ(timeInterval(3s), 3.0);
    EXPECT_EQ(timeInterval(1ns), 1e-9);
    EXPECT_EQ(timeInterval(std::chrono::duration<double>(0.25)), 0.25);
}

TEST(DurationExt, LargeCoarseAndFloatingDurationsDoNotOverflow) {
    // In whole seconds these hours do not fit 64 bits.
    const std::int64_t manyHours = std::numeric_limits<std::int64_t>::max() / 60;
    // The hour count is the 64-bit maximum divided by 60, so multiplying by 3600 exceeds the range
    // about 60 times; the conversion must happen in floating point.
    EXPECT_DOUBLE_EQ(timeInterval(std::chrono::hours(manyHours)), static_cast<double>(manyHours) * 3600);
    EXPECT_EQ(timeInterval(std::chrono::duration<double>(1e300)), 1e300);
    EXPECT_EQ(timeInterval(std::chrono::duration<double, std::milli>(-2.5)), -0.0025);
    // NaN is unequal to itself, hence the isnan check.
    EXPECT_TRUE(std::isnan(timeInterval(std::chrono::duration<double>(std::nan("")))));
}
