/*
 * Checks that a `Date` counts seconds from 1 January 2001 UTC, converts to and from the 1970
 * epoch, and supports arithmetic and ordering.
 */
#include "Foundation/Date.h"

#include <gtest/gtest.h>

using Foundation::Date;

TEST(Date, ConvertsBetweenReferenceDateAnd1970) {
    const Date reference;
    EXPECT_EQ(reference.timeIntervalSinceReferenceDate(), 0.0);
    EXPECT_EQ(reference.timeIntervalSince1970(), 978'307'200.0);
    EXPECT_EQ(Date::withTimeIntervalSince1970(978'307'200.0), reference);
    EXPECT_EQ(Date::withTimeIntervalSince1970(0).timeIntervalSinceReferenceDate(), -978'307'200.0);
}

TEST(Date, ArithmeticAndOrder) {
    // Halves are exact in binary floating point, so the results can be compared with plain
    // equality.
    const Date start = Date::withTimeIntervalSinceReferenceDate(100.5);
    const Date later = start + 60.0;
    EXPECT_EQ(later - start, 60.0);
    EXPECT_EQ(later.timeIntervalSince(start), 60.0);
    EXPECT_EQ(later - 60.0, start);
    EXPECT_EQ(start.addingTimeInterval(-0.5).timeIntervalSinceReferenceDate(), 100.0);
    EXPECT_LT(start, later);
    EXPECT_LT(Date::distantPast(), start);
    EXPECT_GT(Date::distantFuture(), later);
}
