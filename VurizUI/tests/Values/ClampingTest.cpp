/*
 * Checks that a clamped value stays within its closed range however it is set: on creation, by
 * assignment or by a change in place. Not-a-number reads as the lower bound, and a range whose
 * bounds are the wrong way round ends the process.
 */
#include "VurizUI/Values/Clamping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace VurizUI {
namespace {

TEST(Clamping, ClampsOnCreation) {
    struct Case {
        const char* name;
        double initial;
        double expected;
    };
    // Not-a-number needs its own case because it compares false with both bounds, so plain
    // comparisons would let it through.
    constexpr Case cases[] = {{"above", 1.5, 1},
                              {"below", -0.2, 0},
                              {"inside", 0.4, 0.4},
                              {"onBound", 1, 1},
                              {"notANumber", std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Clamping<double>(c.initial, 0, 1).wrappedValue(), c.expected);
    }
}

TEST(Clamping, ClampsEveryWriteAndInPlaceChange) {
    Clamping<int> value(5, 0, 10);
    value.setWrappedValue(11);
    EXPECT_EQ(value.wrappedValue(), 10);
    value.setWrappedValue(-3);
    EXPECT_EQ(value.wrappedValue(), 0);
    value.setWrappedValue(9);
    // The function may leave the range while it works: 9 + 4 gives 13, which is cut to 10
    // afterwards.
    value.modify([](int& v) { v += 4; });
    EXPECT_EQ(value.wrappedValue(), 10);
    Clamping<double> fraction(0.5, 0, 1);
    fraction.setWrappedValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(fraction.wrappedValue(), 0);
}

TEST(Clamping, ASingleValueRangeAlwaysReadsThatValue) {
    Clamping<std::chrono::milliseconds> value(std::chrono::milliseconds(3), std::chrono::milliseconds(250),
                                              std::chrono::milliseconds(250));
    EXPECT_EQ(value.wrappedValue(), std::chrono::milliseconds(250));
    // 250 - 100 gives 150 ms, which is brought back to 250.
    value.modify([](auto& v) { v -= std::chrono::milliseconds(100); });
    EXPECT_EQ(value.wrappedValue(), std::chrono::milliseconds(250));
}

TEST(ClampingDeathTest, AnInvertedRangeIsABrokenContract) {
    EXPECT_DEATH(Clamping<int>(0, 2, 1), "Range requires lowerBound <= upperBound");
}

}  // namespace
}  // namespace VurizUI
