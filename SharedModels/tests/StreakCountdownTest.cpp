/*
 * Checks the rules of a countdown that runs in the last hours before a streak's day ends: what
 * blocks it, which scene belongs to the seconds left, how it finishes, and where its window lies.
 * The window functions take an instant and a calendar and work on that calendar's civil day, so
 * those cases build their dates through the two local helpers. The other parts are plain functions
 * of numbers and flags. Scenes and blockers are also checked in their JSON form, scenes as numbers
 * and blockers as names.
 */
#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/StreakCountdownEligibility.hpp"
#include "SharedModels/StreakCountdownFinalState.hpp"
#include "SharedModels/StreakCountdownScene.hpp"
#include "SharedModels/StreakCountdownWindow.hpp"
#include "support/JSONTesting.hpp"

using Foundation::Calendar;
using Foundation::Date;
using Foundation::TimeZone;
using SharedModels::StreakCountdownBlocker;
using SharedModels::StreakCountdownEligibility;
using SharedModels::StreakCountdownFinalState;
using SharedModels::StreakCountdownScene;
namespace Window = SharedModels::StreakCountdownWindow;

namespace {

// Dereferences the zone lookup without a check, so pass only identifiers that are known to exist.
Calendar countdownCalendar(const char* zone) {
    return Calendar(Calendar::Identifier::gregorian, *TimeZone::withIdentifier(zone));
}

// Turns a wall-clock time in the given zone into an instant. The result is dereferenced unchecked,
// so the parts must form a date the calendar can resolve.
Date countdownLocal(const char* zone, int year, int month, int day, int hour, int minute = 0) {
    return *countdownCalendar(zone).date({.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

}  // namespace

TEST(StreakCountdownEligibility, Blocker) {
    struct Case {
        const char* name;
        StreakCountdownEligibility eligibility;
        std::optional<StreakCountdownBlocker> blocker;
    };
    // Several rows meet more than one condition and so fix the order of the checks. Completed wins
    // over protected; protected wins over both a zero streak and a restorable one. A restorable
    // streak counts as lost even with currentStreak 5, unless it is frozen. Frozen with a
    // restorable value lifts the zero-streak block too, as the row with 0 and 0 shows, so the
    // restorable value is tested for presence and not for being above zero.
    const Case cases[] = {
        {"no_streak", {.currentStreak = 0}, StreakCountdownBlocker::noActiveStreak},
        {"negative_streak", {.currentStreak = -1}, StreakCountdownBlocker::noActiveStreak},
        {"running_streak", {.currentStreak = 3}, std::nullopt},
        {"restorable_not_frozen", {.currentStreak = 5, .restorableStreak = 12}, StreakCountdownBlocker::alreadyLost},
        {"restorable_frozen", {.currentStreak = 5, .restorableStreak = 12, .isFrozen = true}, std::nullopt},
        {"restorable_zero_frozen", {.currentStreak = 0, .restorableStreak = 0, .isFrozen = true}, std::nullopt},
        {"completed_and_protected",
         {.currentStreak = 3, .isCompletedToday = true, .isProtectedToday = true},
         StreakCountdownBlocker::completedToday},
        {"protected",
         {.currentStreak = 0, .restorableStreak = 4, .isProtectedToday = true},
         StreakCountdownBlocker::protectedToday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.eligibility.blocker(), c.blocker);
        // Eligibility has to stay exactly the absence of a blocker, so the two can never disagree.
        EXPECT_EQ(c.eligibility.isEligible(), !c.blocker);
    }
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(StreakCountdownBlocker::alreadyLost), R"("alreadyLost")");
    EXPECT_EQ(Foundation::JSONDecoder().decode<StreakCountdownBlocker>(R"("protectedToday")"),
              StreakCountdownBlocker::protectedToday);
}

TEST(StreakCountdownFinalState, FromCountAndRepairLessons) {
    // Repair lessons decide first if they are present, even when 0: (9, 2) gives repair(2)
    // whatever the count. Without them, a count of 0 means lost and another value means frozen,
    // including -2.
    EXPECT_EQ(StreakCountdownFinalState(0, 0), StreakCountdownFinalState::repair(0));
    EXPECT_EQ(StreakCountdownFinalState(9, 2), StreakCountdownFinalState::repair(2));
    EXPECT_EQ(StreakCountdownFinalState(0, std::nullopt), StreakCountdownFinalState::lost());
    EXPECT_EQ(StreakCountdownFinalState(4, std::nullopt), StreakCountdownFinalState::frozen());
    EXPECT_EQ(StreakCountdownFinalState(0), StreakCountdownFinalState::lost());
    EXPECT_EQ(StreakCountdownFinalState(-2), StreakCountdownFinalState::frozen());
    EXPECT_NE(StreakCountdownFinalState::repair(1), StreakCountdownFinalState::repair(2));
    // Stops the test before the next line would dereference an empty result.
    ASSERT_TRUE(StreakCountdownFinalState::repair(3).asRepair());
    EXPECT_EQ(StreakCountdownFinalState::repair(3).asRepair()->lessons, 3);
    EXPECT_FALSE(StreakCountdownFinalState::lost().asRepair());
}

TEST(StreakCountdownScene, ByRemainingSeconds) {
    struct Case {
        double remaining;
        StreakCountdownScene plain;
        StreakCountdownScene frozen;
    };
    using S = StreakCountdownScene;
    // Each threshold belongs to the later scene: 2700 is still scene5 and 2701 is scene4. The
    // plain limits are 2700, 5400, 10800 and 12600 seconds; the frozen ones are only 5400 and
    // 10800. Half a second past a limit already changes the scene (5400.5 gives scene3), so the
    // seconds must not be rounded down first. Times past the deadline keep the last scene.
    const Case cases[] = {
        {-100, S::scene5, S::frozenScene3},  {0, S::scene5, S::frozenScene3},     {2700, S::scene5, S::frozenScene3},
        {2701, S::scene4, S::frozenScene3},  {5400, S::scene4, S::frozenScene3},  {5400.5, S::scene3, S::frozenScene2},
        {10800, S::scene3, S::frozenScene2}, {10801, S::scene2, S::frozenScene1}, {12600, S::scene2, S::frozenScene1},
        {12601, S::scene1, S::frozenScene1}, {14400, S::scene1, S::frozenScene1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(SharedModels::scene(c.remaining), c.plain);
        EXPECT_EQ(SharedModels::frozenScene(c.remaining), c.frozen);
        const Date now = Date::withTimeIntervalSinceReferenceDate(700'000'000);
        // The overload with two dates takes the deadline first and must agree with the one that
        // takes the seconds between them.
        EXPECT_EQ(SharedModels::scene(now + c.remaining, now), c.plain);
    }
}

TEST(StreakCountdownScene, RawValues) {
    // Plain and frozen scenes share one run of numbers from 0 to 7, and JSON holds that bare
    // number.
    for (long long raw = 0; raw < 8; ++raw) {
        SCOPED_TRACE(raw);
        const auto scene = SharedModels::streakCountdownScene(raw);
        ASSERT_TRUE(scene);
        EXPECT_EQ(SharedModels::rawValue(*scene), raw);
        EXPECT_EQ(Foundation::JSONDecoder().decode<StreakCountdownScene>(std::to_string(raw)), *scene);
        EXPECT_EQ(Foundation::JSONEncoder().encodeToString(*scene), std::to_string(raw));
    }
    // Pins one number to its scene by name. The loop above only proves a round trip and would
    // still pass if two scenes swapped numbers.
    EXPECT_EQ(SharedModels::streakCountdownScene(6), StreakCountdownScene::frozenScene2);
    // The last value has 32 zero low bits: cut to 32 bits before the range check, it would become
    // 0 and pass as a valid scene.
    for (long long raw : {-1LL, 8LL, 1LL << 40}) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(SharedModels::streakCountdownScene(raw));
        SharedModels::testing::expectDecodingFailure<StreakCountdownScene>(
            std::to_string(raw), {Foundation::DecodingError::Kind::dataCorrupted, ""});
    }
    SharedModels::testing::expectDecodingFailure<StreakCountdownScene>(
        R"("scene1")", {Foundation::DecodingError::Kind::typeMismatch, ""});
}

TEST(StreakCountdownWindow, DeadlineAndWindowStart) {
    struct Case {
        const char* name;
        const char* zone;
        Date instant;
        Date deadline;
        Date windowStart;
    };
    // The deadline is the start of the next civil day, and the window opens four elapsed hours
    // before it, even if that is still ahead, as in the morning row. In Sao Paulo the clock jumps
    // from 24:00 to 01:00, so four hours before 01:00 is 20:00 and not 21:00.
    const Case cases[] = {
        {"evening", "Europe/Berlin", countdownLocal("Europe/Berlin", 2024, 5, 10, 21, 15),
         countdownLocal("Europe/Berlin", 2024, 5, 11, 0), countdownLocal("Europe/Berlin", 2024, 5, 10, 20)},
        {"morning", "Europe/Berlin", countdownLocal("Europe/Berlin", 2024, 5, 10, 0, 5),
         countdownLocal("Europe/Berlin", 2024, 5, 11, 0), countdownLocal("Europe/Berlin", 2024, 5, 10, 20)},
        // Fall back at 03:00 on the 27th: the deadline is still midnight, the window still 4 hours.
        {"fall_back_day", "Europe/Berlin", countdownLocal("Europe/Berlin", 2024, 10, 27, 21, 15),
         countdownLocal("Europe/Berlin", 2024, 10, 28, 0), countdownLocal("Europe/Berlin", 2024, 10, 27, 20)},
        // Spring forward at midnight: the next day starts at 01:00, the window 4 hours before.
        {"next_midnight_skipped", "America/Sao_Paulo", countdownLocal("America/Sao_Paulo", 2018, 11, 3, 21, 15),
         countdownLocal("America/Sao_Paulo", 2018, 11, 4, 1), countdownLocal("America/Sao_Paulo", 2018, 11, 3, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto deadline = Window::deadline(c.instant, countdownCalendar(c.zone));
        ASSERT_TRUE(deadline);
        EXPECT_EQ(*deadline, c.deadline);
        EXPECT_EQ(Window::windowStart(*deadline), c.windowStart);
        // Holds across clock changes because the subtraction is in elapsed seconds, not wall-clock
        // hours.
        EXPECT_EQ(*deadline - Window::windowStart(*deadline), Window::duration);
    }
    // An instant far outside the calendar's range gives no deadline instead of a meaningless date.
    EXPECT_FALSE(Window::deadline(Date::withTimeIntervalSinceReferenceDate(1e300), countdownCalendar("Europe/Berlin")));
}

TEST(StreakCountdownWindow, CivilDayFollowsTheCalendarsZone) {
    // 23:30 on 9 March in New York is 10 March in a zone three hours ahead (Sao Paulo, UTC-3).
    const Date instant = countdownLocal("America/New_York", 2024, 3, 9, 23, 30);
    // 23:30 in New York is 04:30 UTC, which is 01:30 on the 10th in Sao Paulo: one instant, two
    // civil days.
    EXPECT_EQ(Window::civilDay(instant, countdownCalendar("America/Sao_Paulo")), "2024-03-10");
    EXPECT_EQ(Window::civilDay(instant, countdownCalendar("America/New_York")), "2024-03-09");
    // Always Gregorian digits, whatever the calendar system.
    EXPECT_EQ(Window::civilDay(instant, Calendar::forLocale("th_TH", *TimeZone::withIdentifier("America/New_York"))),
              "2024-03-09");
    // The year is padded to four digits, which keeps the strings in date order when compared as
    // text.
    EXPECT_EQ(Window::civilDay(countdownLocal("UTC", 9, 1, 2, 0), countdownCalendar("UTC")), "0009-01-02");
    EXPECT_EQ(Window::civilDay(Date::withTimeIntervalSinceReferenceDate(-1e300), countdownCalendar("UTC")), "");
}

TEST(StreakCountdownWindow, ResolvedFlag) {
    const Date a = Date::withTimeIntervalSinceReferenceDate(10);
    const Date b = Date::withTimeIntervalSinceReferenceDate(20);
    // A stored flag wins over the dates, whichever is later. Without one, the result is true only
    // if the first date is strictly after the second, so equal dates give false.
    EXPECT_TRUE(Window::resolvedFlag(true, a, b));
    EXPECT_FALSE(Window::resolvedFlag(false, b, a));
    EXPECT_TRUE(Window::resolvedFlag(std::nullopt, b, a));
    EXPECT_FALSE(Window::resolvedFlag(std::nullopt, a, b));
    EXPECT_FALSE(Window::resolvedFlag(std::nullopt, a, a));
}
