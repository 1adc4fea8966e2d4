/*
 * Tests calendar arithmetic with instants written in UTC and calendars set to named time zones, so
 * expected values depend on the zone's offset and clock changes. Tables of cases drive the checks
 * of day intervals, day counts, adding components and counting them between two dates. Other tests
 * cover non-Gregorian systems, week rules, locale-dependent weekday names and the set type used to
 * ask for particular components. Dates beyond the supported range give an empty result, which the
 * tests expect instead of a clamped date.
 */
#include "Foundation/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport/CivilTime.h"

using Foundation::Calendar;
using Foundation::Date;
using Foundation::DateComponents;
using Foundation::TimeZone;
using TestSupport::utc;

namespace {

// Returns the instant of a UTC wall-clock time.

Calendar gregorian(const char* zone) {
    return Calendar(Calendar::Identifier::gregorian, *TimeZone::withIdentifier(zone));
}

}  // namespace

TEST(Calendar, ReadsComponentsInItsZone) {
    // Tokyo is nine hours ahead, so 20:30:15 on 9 March becomes 05:30:15 on the 10th, a Sunday;
    // weekdays count from Sunday as 1.
    const auto components = gregorian("Asia/Tokyo").dateComponents(utc(2024, 3, 9, 20, 30, 15));
    ASSERT_TRUE(components);
    EXPECT_EQ(*components, (DateComponents{.era = 1,
                                           .year = 2024,
                                           .month = 3,
                                           .isLeapMonth = false,
                                           .day = 10,
                                           .hour = 5,
                                           .minute = 30,
                                           .second = 15,
                                           .weekday = 1}));
}

TEST(Calendar, DayIntervalsAcrossClockChanges) {
    struct Case {
        const char* name;
        const char* zone;
        Date instant;
        Date start;
        double hours;
    };
    // The spring_forward day in New York runs from 05:00 UTC to 04:00 UTC the next day, since the
    // offset shrinks from five hours to four: 23 hours, or 82,800 seconds.
    const Case cases[] = {
        {"plain", "Europe/Paris", utc(2024, 1, 15, 12), utc(2024, 1, 14, 23), 24},
        {"spring_forward", "America/New_York", utc(2024, 3, 10, 15), utc(2024, 3, 10, 5), 23},
        {"fall_back", "America/New_York", utc(2024, 11, 3, 15), utc(2024, 11, 3, 4), 25},
        // Clocks went from 00:00 to 01:00: the day starts at 01:00 local (03:00 UTC).
        {"midnight_skipped", "America/Sao_Paulo", utc(2018, 11, 4, 15), utc(2018, 11, 4, 3), 23},
        // Clocks went from 01:00 back to 00:00: the day starts at the first midnight.
        {"midnight_repeated", "America/Havana", utc(2023, 11, 5, 15), utc(2023, 11, 5, 4), 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Calendar calendar = gregorian(c.zone);
        const auto interval = calendar.dateIntervalOfDay(c.instant);
        ASSERT_TRUE(interval);
        EXPECT_EQ(interval->start, c.start);
        EXPECT_EQ(interval->duration, c.hours * 3600);
        EXPECT_EQ(calendar.startOfDay(c.instant), c.start);
    }
}

TEST(Calendar, CountsWholeDays) {
    const Calendar calendar = gregorian("America/New_York");
    struct Case {
        const char* name;
        Date start;
        Date end;
        std::int64_t days;
    };
    // Days are counted by the local calendar, not in 24-hour blocks: over_spring_forward spans 47
    // hours from midnight to midnight and counts 2. Crossing midnight is not enough either:
    // short_of_a_day goes from 07:00 to 06:00 local and counts 0.
    const Case cases[] = {
        {"same_day", utc(2024, 3, 9, 5), utc(2024, 3, 9, 5), 0},
        {"over_spring_forward", utc(2024, 3, 9, 5), utc(2024, 3, 11, 4), 2},
        {"backwards", utc(2024, 3, 11, 4), utc(2024, 3, 9, 5), -2},
        {"short_of_a_day", utc(2024, 1, 1, 12), utc(2024, 1, 2, 11), 0},
        {"a_year", utc(2024, 1, 1, 5), utc(2025, 1, 1, 5), 366},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calendar.numberOfDays(c.start, c.end), c.days);
    }
    EXPECT_EQ(calendar.dateByAddingDays(1, utc(2024, 3, 9, 17)), utc(2024, 3, 10, 16));  // 12:00 local both days
}

TEST(Calendar, BuildsDatesFromComponents) {
    const Calendar calendar = gregorian("Europe/Paris");
    // Time fields left out mean midnight: 00:00 on 1 July in Paris, two hours ahead, is 22:00 UTC
    // on 30 June.
    EXPECT_EQ(calendar.date({.era = 1, .year = 2024, .month = 7, .day = 1}), utc(2024, 6, 30, 22));
    EXPECT_EQ(calendar.date({.year = 2024, .month = 7, .day = 1, .hour = 9, .minute = 30}), utc(2024, 7, 1, 7, 30));
    // Fields may run slightly past their range, as BuildsDatesFromWeekFields shows with month 13,
    // but values this large are refused.
    EXPECT_FALSE(calendar.date({.year = 2024, .month = 7, .day = 1'000'000}));
    EXPECT_FALSE(calendar.date({.year = 99'000, .month = 1, .day = 1}));
}

TEST(Calendar, OtherSystems) {
    const auto bangkok = *TimeZone::withIdentifier("Asia/Bangkok");
    const Date instant = utc(2024, 5, 1, 12);
    // The Buddhist year is the Gregorian one plus 543: 2024 gives 2567.
    EXPECT_EQ(Calendar(Calendar::Identifier::buddhist, bangkok).dateComponents(instant)->year, 2567);
    EXPECT_EQ(Calendar::forLocale("th_TH", bangkok).dateComponents(instant)->year, 2567);
    EXPECT_EQ(Calendar::forLocale("no such locale", bangkok).dateComponents(instant)->year, 2024);
    const auto japanese = Calendar::forLocale("ja_JP@calendar=japanese", bangkok).dateComponents(instant);
    EXPECT_EQ(japanese->year, 6);  // Reiwa 6
    const auto hebrew = Calendar(Calendar::Identifier::hebrew, bangkok);
    EXPECT_EQ(hebrew.dateComponents(instant)->year, 5784);
    // A day is a day whatever the system.
    EXPECT_EQ(hebrew.numberOfDays(utc(2024, 5, 1), utc(2024, 6, 1)), 31);
}

TEST(Calendar, ChangingTheZoneKeepsTheSystem) {
    Calendar calendar = Calendar::forLocale("th_TH", TimeZone::gmt());
    calendar.setTimeZone(*TimeZone::withIdentifier("Pacific/Kiritimati"));  // UTC+14
    EXPECT_EQ(calendar.timeZone().identifier(), "Pacific/Kiritimati");
    // At UTC+14, noon UTC on 31 December 2024 is already 02:00 on 1 January 2025, and the Buddhist
    // count adds 543 to make 2568. Had the zone change reset the system to Gregorian, the year
    // would be 2025.
    const auto components = calendar.dateComponents(utc(2024, 12, 31, 12));
    EXPECT_EQ(components->year, 2568);
    EXPECT_EQ(components->day, 1);
    const Calendar copy = calendar;
    EXPECT_EQ(copy.dateComponents(utc(2024, 12, 31, 12)), components);
}

TEST(Calendar, CannotAnswerForExtremeDates) {
    const Calendar calendar = gregorian("Europe/Paris");
    // NaN compares false with every number, so a check for below the minimum or above the maximum
    // lets it through; it needs its own rejection. 4e11 seconds is about 12,700 years, which shows
    // that the limit lies far below what a double can hold.
    const Date extremes[] = {
        Date::withTimeIntervalSinceReferenceDate(1e300),
        Date::withTimeIntervalSinceReferenceDate(-1e300),
        Date::withTimeIntervalSinceReferenceDate(std::numeric_limits<double>::infinity()),
        Date::withTimeIntervalSinceReferenceDate(std::numeric_limits<double>::quiet_NaN()),
        Date::withTimeIntervalSinceReferenceDate(4e11),
    };
    for (const Date date : extremes) {
        SCOPED_TRACE(date.timeIntervalSinceReferenceDate());
        EXPECT_FALSE(calendar.dateComponents(date));
        EXPECT_FALSE(calendar.startOfDay(date));
        EXPECT_FALSE(calendar.dateIntervalOfDay(date));
        EXPECT_FALSE(calendar.numberOfDays(Date(), date));
        EXPECT_FALSE(calendar.numberOfDays(date, Date()));
        EXPECT_FALSE(calendar.dateByAddingDays(1, date));
    }
    // The date is ordinary here; the day count alone is too large and must be refused, not allowed
    // to overflow.
    EXPECT_FALSE(calendar.dateByAddingDays(std::numeric_limits<std::int64_t>::max(), Date()));
    EXPECT_TRUE(calendar.dateComponents(Date::distantFuture()));
}

TEST(Calendar, Iso8601WeekRules) {
    Calendar iso(Calendar::Identifier::iso8601, *TimeZone::withIdentifier("UTC"));
    EXPECT_EQ(iso.firstWeekday(), 2);
    EXPECT_EQ(iso.minimumDaysInFirstWeek(), 4);
    EXPECT_FALSE(iso.locale());
    // Sunday 3 January 2021 still belongs to week 53 of 2020.
    const auto week = iso.dateComponents(
        {Calendar::Component::yearForWeekOfYear, Calendar::Component::weekOfYear, Calendar::Component::weekday},
        utc(2021, 1, 3, 12));
    // 1 January 2021 was a Friday, so the week holding the 3rd has three days in 2021, fewer than
    // the four required, and counts as the last week of 2020. Sunday keeps number 1 although weeks
    // start on Monday.
    ASSERT_TRUE(week);
    EXPECT_EQ(*week, (DateComponents{.weekday = 1, .weekOfYear = 53, .yearForWeekOfYear = 2020}));
}

TEST(Calendar, WeekRulesCanBeSetWithinRange) {
    Calendar calendar = gregorian("UTC");
    calendar.setFirstWeekday(2);
    calendar.setMinimumDaysInFirstWeek(4);
    // Weekdays run from 1 to 7 and a week has seven days, so 0, 8 and 9 are ignored and the
    // earlier settings stay.
    calendar.setFirstWeekday(0);
    calendar.setFirstWeekday(8);
    calendar.setMinimumDaysInFirstWeek(9);
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.minimumDaysInFirstWeek(), 4);
}

TEST(Calendar, BuildsDatesFromWeekFields) {
    Calendar mondayFirst = gregorian("Europe/Paris");
    mondayFirst.setFirstWeekday(2);
    Calendar sundayFirst = gregorian("Europe/Paris");
    sundayFirst.setFirstWeekday(1);
    // Wednesday 6 March 2024, 15:00 in Paris.
    const Date wednesday = utc(2024, 3, 6, 14);
    const Calendar::ComponentSet weekFields{Calendar::Component::yearForWeekOfYear, Calendar::Component::weekOfYear};
    // With the year and week alone, the date is the start of the week at local midnight: Monday 4
    // March for one calendar, Sunday 3 March for the other. Paris is an hour ahead in winter,
    // hence 23:00 UTC the day before.
    EXPECT_EQ(mondayFirst.date(*mondayFirst.dateComponents(weekFields, wednesday)), utc(2024, 3, 3, 23));
    EXPECT_EQ(sundayFirst.date(*sundayFirst.dateComponents(weekFields, wednesday)), utc(2024, 3, 2, 23));
    // Year, month and day win over week fields.
    EXPECT_EQ(mondayFirst.date({.year = 2024, .month = 3, .day = 1, .weekday = 4, .weekOfMonth = 3, .weekOfYear = 30}),
              utc(2024, 2, 29, 23));
    // Day 0 of the month after is the last day of the month; month 13 carries into the next year.
    EXPECT_EQ(mondayFirst.date({.year = 2024, .month = 13, .day = 0}), utc(2024, 12, 30, 23));
    EXPECT_FALSE(mondayFirst.date({.weekday = 9, .weekOfYear = 2, .yearForWeekOfYear = 2024}));
}

TEST(Calendar, AddsComponentsWithoutWrapping) {
    const Calendar calendar = gregorian("America/New_York");
    struct Case {
        const char* name;
        Date start;
        DateComponents step;
        Date expected;
    };
    // A day that the target month lacks is moved back to its last day: 31 January plus a month
    // gives 29 February in 2024 and 28 February in 2023. In weeks_and_hours the start is local
    // midnight on 1 January; a week leads to the 8th, and 25 hours more to 01:00 on the 9th, or
    // 06:00 UTC.
    const Case cases[] = {
        {"month_end_leap_year", utc(2024, 1, 31, 15, 30), {.month = 1}, utc(2024, 2, 29, 15, 30)},
        {"month_end_common_year", utc(2023, 1, 31, 15, 30), {.month = 1}, utc(2023, 2, 28, 15, 30)},
        {"leap_day_plus_a_year", utc(2024, 2, 29, 15), {.year = 1}, utc(2025, 2, 28, 15)},
        {"months_carry_into_years", utc(2024, 11, 15, 15), {.month = 3}, utc(2025, 2, 15, 15)},
        // Wall-clock time is kept over the spring change (10:00 EST -> 10:00 EDT).
        {"days_over_clock_change", utc(2024, 3, 9, 15), {.day = 2}, utc(2024, 3, 11, 14)},
        {"backwards", utc(2024, 3, 31, 14), {.month = -1}, utc(2024, 2, 29, 15)},
        {"weeks_and_hours", utc(2024, 1, 1, 5), {.hour = 25, .weekOfYear = 1}, utc(2024, 1, 9, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calendar.dateByAdding(c.step, c.start), c.expected);
    }
    EXPECT_FALSE(calendar.dateByAdding({.year = 200'000}, utc(2024, 1, 1)));
    EXPECT_FALSE(calendar.dateByAdding({.day = 1}, Date::withTimeIntervalSince1970(std::nan(""))));
}

TEST(Calendar, CountsComponentsBetweenDates) {
    const Calendar calendar = gregorian("America/New_York");
    const Calendar::ComponentSet units{Calendar::Component::year,   Calendar::Component::weekOfYear,
                                       Calendar::Component::day,    Calendar::Component::hour,
                                       Calendar::Component::minute, Calendar::Component::second};
    struct Case {
        const char* name;
        Date start;
        Date end;
        DateComponents expected;
    };
    // Larger units are taken out first and the rest goes to the smaller ones. In
    // weeks_over_clock_change both times are 05:00 local, so the result is two weeks and one day
    // with 0 hours, although just 14 days and 23 hours have passed. Going backwards makes the
    // parts negative, as the -30 seconds show.
    const Case cases[] = {
        {"same_instant",
         utc(2024, 3, 5, 10),
         utc(2024, 3, 5, 10),
         {.year = 0, .day = 0, .hour = 0, .minute = 0, .second = 0, .weekOfYear = 0}},
        {"days_and_hours",
         utc(2024, 3, 5, 10),
         utc(2024, 3, 8, 14, 0, 30),
         {.year = 0, .day = 3, .hour = 4, .minute = 0, .second = 30, .weekOfYear = 0}},
        {"weeks_over_clock_change",
         utc(2024, 3, 1, 10),
         utc(2024, 3, 16, 9),
         {.year = 0, .day = 1, .hour = 0, .minute = 0, .second = 0, .weekOfYear = 2}},
        {"a_year_and_a_day",
         utc(2023, 3, 5, 15),
         utc(2024, 3, 6, 15),
         {.year = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .weekOfYear = 0}},
        {"backwards",
         utc(2024, 3, 5, 10),
         utc(2024, 3, 5, 9, 59, 30),
         {.year = 0, .day = 0, .hour = 0, .minute = 0, .second = -30, .weekOfYear = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calendar.dateComponents(units, c.start, c.end), c.expected);
    }
    // Seconds alone over a century do not fit 32 bits.
    EXPECT_FALSE(calendar.dateComponents({Calendar::Component::second}, utc(1950, 1, 1), utc(2050, 1, 1)));
}

TEST(Calendar, SameDayFollowsTheZone) {
    const Calendar tokyo = gregorian("Asia/Tokyo");
    // Midnight in Tokyo is 15:00 UTC: the first pair spans 00:00 to 23:59 on 6 March, while the
    // second is one minute apart across midnight, on the same UTC date.
    EXPECT_TRUE(tokyo.isDate(utc(2024, 3, 5, 15), utc(2024, 3, 6, 14, 59)));
    EXPECT_FALSE(tokyo.isDate(utc(2024, 3, 5, 14, 59), utc(2024, 3, 5, 15)));
}

TEST(Calendar, WeekdaySymbolsFollowTheLocale) {
    Calendar calendar = gregorian("UTC");
    calendar.setLocale(Foundation::Locale("en_US"));
    // The names run from Sunday, so weekday n is at index n - 1 and the Polish checks at index 1
    // read Monday.
    EXPECT_EQ(calendar.shortWeekdaySymbols(),
              (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(calendar.veryShortWeekdaySymbols(), (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
    calendar.setLocale(Foundation::Locale("pl_PL"));
    EXPECT_EQ(calendar.veryShortWeekdaySymbols().at(1), "p");
    EXPECT_EQ(calendar.shortWeekdaySymbols().at(1), "pon.");
    EXPECT_EQ(Calendar::forLocale("ko_KR", *TimeZone::withIdentifier("UTC")).locale(), Foundation::Locale("ko_KR"));
}

TEST(CalendarComponentSet, HoldsWhatWasInserted) {
    Calendar::ComponentSet set{Calendar::Component::day};
    EXPECT_TRUE(set.contains(Calendar::Component::day));
    EXPECT_FALSE(set.contains(Calendar::Component::second));
    set.insert(Calendar::Component::second);
    EXPECT_TRUE(set.contains(Calendar::Component::second));
    EXPECT_FALSE(set.empty());
    EXPECT_TRUE(Calendar::ComponentSet{}.empty());
}
