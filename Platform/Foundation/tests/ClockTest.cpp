/*
 * Separates wall-clock time, which can be set and moved back, from a continuous clock that
 * measures elapsed time. A manually driven clock is stepped and both readings are compared; the
 * system clock gets loose bounds, as its values differ from run to run.
 */
#include "Foundation/Clock.h"

#include <gtest/gtest.h>

using namespace Foundation;

TEST(ManualClock, MovesOnlyWhenTold) {
    ManualClock clock(Date::withTimeIntervalSince1970(1'000));
    const ContinuousInstant start = clock.continuousNow();
    EXPECT_EQ(clock.now(), Date::withTimeIntervalSince1970(1'000));
    EXPECT_EQ(clock.now(), clock.now());

    clock.advance(2.5);
    EXPECT_EQ(clock.now().timeIntervalSince1970(), 1'002.5);
    EXPECT_EQ(clock.continuousNow().timeIntervalSince(start), 2.5);
}

TEST(ManualClock, SettingTheWallClockLeavesTheContinuousClock) {
    ManualClock clock;
    clock.advance(10);
    const ContinuousInstant before = clock.continuousNow();
    clock.setNow(Date::withTimeIntervalSince1970(0));
    EXPECT_EQ(clock.now(), Date::withTimeIntervalSince1970(0));
    EXPECT_EQ(clock.continuousNow(), before);

    clock.advance(-5);  // the wall clock may go back, elapsed time may not
    EXPECT_EQ(clock.continuousNow(), before);
}

TEST(SystemClock, ContinuousClockNeverGoesBack) {
    Clock& clock = Clock::system();
    const ContinuousInstant first = clock.continuousNow();
    // Two readings may coincide, so equality is accepted.
    EXPECT_LE(first, clock.continuousNow());
    EXPECT_GT(clock.now(), Date::withTimeIntervalSince1970(1'600'000'000));
}
