/*
 * Tests a debug setting that shifts dates by a number of seconds, first on a local object with a
 * fixed date, then on the shared instance that moves the current time.
 */
#include "VurizFoundation/DebugDateOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Foundation/Date.h"

using Foundation::Date;
using VurizFoundation::DebugDateOffset;

TEST(DebugDateOffset, ShiftsOnlyWhileSet) {
    DebugDateOffset offset;
    const Date system = Date::withTimeIntervalSince1970(1'709'632'800);
    EXPECT_EQ(offset.offset(), std::nullopt);
    EXPECT_EQ(offset.shifted(system), system);
    offset.setOffset(86'400);
    EXPECT_EQ(offset.offset(), 86'400);
    EXPECT_EQ(offset.shifted(system), system + 86'400);
    offset.setOffset(-0.5);
    EXPECT_EQ(offset.shifted(system), system - 0.5);
    offset.setOffset(std::nullopt);
    EXPECT_EQ(offset.shifted(system), system);
    // An offset that is not finite is stored as none, so it also clears an earlier one; NaN below
    // behaves the same.
    offset.setOffset(std::numeric_limits<double>::infinity());
    EXPECT_EQ(offset.offset(), std::nullopt);
    offset.setOffset(std::nan(""));
    EXPECT_EQ(offset.shifted(system), system);
}

TEST(DebugDateOffset, SharedShiftMovesNow) {
    DebugDateOffset& shared = DebugDateOffset::shared();
    EXPECT_EQ(&shared, &DebugDateOffset::shared());
    // The shared instance lives as long as the process, so this test needs it unset at the start
    // and clears it again before the end.
    ASSERT_EQ(shared.offset(), std::nullopt);
    // Two reads of the system clock lie far less than an hour apart.
    EXPECT_LT(std::fabs(DebugDateOffset::now() - DebugDateOffset::systemNow()), 3600);
    shared.setOffset(86'400);
    EXPECT_LT(std::fabs(DebugDateOffset::now() - DebugDateOffset::systemNow() - 86'400), 3600);
    shared.setOffset(std::nullopt);
    EXPECT_LT(std::fabs(DebugDateOffset::now() - DebugDateOffset::systemNow()), 3600);
}
