/*
 * Checks calendar arithmetic on dates: starts and ends of weeks, days and months, day counts,
 * comparisons, and the texts made from dates. Inputs and expected values are built as UTC
 * instants, while the calendar passed in decides where a day begins, so the expected hours show
 * the zone's offset. The text functions take no calendar, so those tests set the device's locale
 * and zone for a scope first. Dates out of range stop the process in some functions and give
 * nullopt in others.
 */
#include "VurizFoundation/DateExt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport/CivilTime.h"
#include "TestSupport/ScopedDeviceSettings.h"

using Foundation::Calendar;
using Foundation::ComparisonResult;
using Foundation::Date;
using Foundation::TimeZone;
using TestSupport::ScopedDeviceSettings;
using TestSupport::utc;
namespace DateExt = VurizFoundation::DateExt;

namespace {

// Weekdays count from 1 for Sunday, so 2 makes Monday the first day. The zone lookup is
// dereferenced unchecked, so the name must be one the system knows.
Calendar gregorian(const char* zone, int firstWeekday = 1) {
    Calendar calendar(Calendar::Identifier::gregorian, *TimeZone::withIdentifier(zone));
    calendar.setFirstWeekday(firstWeekday);
    return calendar;
}

}  // namespace

TEST(DateExt, WeekBoundariesFollowTheFirstWeekday) {
    // Wednesday 6 March 2024, 15:00 UTC.
    const Date wednesday = utc(2024, 3, 6, 15);
    const Calendar mondayFirst = gregorian("UTC", 2);
    EXPECT_EQ(DateExt::startOfWeek(wednesday, mondayFirst), utc(2024, 3, 4));
    EXPECT_EQ(DateExt::endOfWeek(wednesday, mondayFirst), utc(2024, 3, 10));  // Sunday 00:00
    const Calendar sundayFirst = gregorian("UTC", 1);
    EXPECT_EQ(DateExt::startOfWeek(wednesday, sundayFirst), utc(2024, 3, 3));
    // The end of a week is the start of its last day, not its last instant: Saturday 9 March at
    // 00:00 here.
    EXPECT_EQ(DateExt::endOfWeek(wednesday, sundayFirst), utc(2024, 3, 9));
    // A week across the new year (Monday 30 December 2024 to Sunday 5 January 2025).
    EXPECT_EQ(DateExt::startOfWeek(utc(2025, 1, 2, 8), mondayFirst), utc(2024, 12, 30));
    EXPECT_EQ(DateExt::endOfWeek(utc(2024, 12, 31, 8), mondayFirst), utc(2025, 1, 5));
}

TEST(DateExt, DayAndMonthArithmetic) {
    const Calendar calendar = gregorian("America/New_York");
    struct Case {
        const char* name;
        Date result;
        Date expected;
    };
    const Date morning = utc(2024, 3, 9, 15);  // Saturday 9 March, 10:00 EST
    // New York is five hours behind UTC until the clocks change on 10 March 2024, then four.
    // Midnight is therefore 05:00 UTC on the 10th but 04:00 on the 11th and the 31st. Month steps
    // keep the local time and clamp the day: 31 March 10:00 EDT (14:00 UTC) less a month is 29
    // February 10:00 EST (15:00 UTC).
    const Case cases[] = {
        {"same_day", DateExt::startOfDay(morning, 0, calendar), utc(2024, 3, 9, 5)},
        {"previous_day", DateExt::startOfDay(morning, -1, calendar), utc(2024, 3, 8, 5)},
        {"next_day_over_clock_change", DateExt::startOfDay(morning, 2, calendar), utc(2024, 3, 11, 4)},
        {"start_of_next_day", DateExt::startOfNextDay(morning, calendar), utc(2024, 3, 10, 5)},
        {"january_31_plus_a_month", DateExt::addingMonths(utc(2024, 1, 31, 15, 30), 1, calendar),
         utc(2024, 2, 29, 15, 30)},
        {"minus_a_month", DateExt::addingMonths(utc(2024, 3, 31, 14), -1, calendar), utc(2024, 2, 29, 15)},
        {"leap_day_plus_a_year", DateExt::addingYears(utc(2024, 2, 29, 15), 1, calendar), utc(2025, 2, 28, 15)},
        {"start_of_month", DateExt::startOfMonth(morning, calendar), utc(2024, 3, 1, 5)},
        {"end_of_month_dst", DateExt::endOfMonth(morning, calendar), utc(2024, 3, 31, 4)},
        {"end_of_february", DateExt::endOfMonth(utc(2024, 2, 10, 15), calendar), utc(2024, 2, 29, 5)},
        {"end_of_december", DateExt::endOfMonth(utc(2024, 12, 10, 15), calendar), utc(2024, 12, 31, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(DateExt, ZoneWhoseDayStartsAtOneInTheMorning) {
    // On 4 November 2018 São Paulo's clocks went from 00:00 straight to 01:00 (03:00 UTC).
    const Calendar calendar = gregorian("America/Sao_Paulo");
    const Date dayStart = utc(2018, 11, 4, 3);
    EXPECT_EQ(DateExt::startOfDay(utc(2018, 11, 4, 15), calendar), dayStart);
    EXPECT_EQ(DateExt::startOfNextDay(utc(2018, 11, 3, 15), calendar), dayStart);
    // Going back a day must land on 01:00 too, since 00:00 does not exist on the 4th.
    EXPECT_EQ(DateExt::startOfDay(utc(2018, 11, 5, 15), -1, calendar), dayStart);
    EXPECT_EQ(DateExt::days(utc(2018, 11, 4, 2, 59), dayStart, calendar), 1);  // 23:59 to 01:00
    // 1 November comes before the clock change, so its midnight uses the older offset of three
    // hours, not the two hours in force on the 20th.
    EXPECT_EQ(DateExt::startOfMonth(utc(2018, 11, 20), calendar), utc(2018, 11, 1, 3));
}

TEST(DateExt, DayCounts) {
    const Calendar newYork = gregorian("America/New_York");
    struct Case {
        const char* name;
        Date from;
        Date until;
        std::optional<std::int64_t> days;
    };
    // Counts local midnights crossed, not spans of 24 hours. Two minutes from 23:59 to 00:01 make
    // 1, while 00:01 to 23:59 the same day makes 0. Noon on 9 March to 00:30 on the 11th is only
    // 35.5 hours, and 19:00 on 2 November to 00:30 on the 4th is 30.5, yet both make 2.
    const Case cases[] = {
        {"over_midnight", utc(2024, 1, 15, 4, 59), utc(2024, 1, 15, 5, 1), 1},
        {"back_over_midnight", utc(2024, 1, 15, 5, 1), utc(2024, 1, 15, 4, 59), -1},
        {"same_day", utc(2024, 1, 15, 5, 1), utc(2024, 1, 16, 4, 59), 0},
        {"over_the_short_day", utc(2024, 3, 9, 17), utc(2024, 3, 11, 4, 30), 2},
        {"over_the_long_day", utc(2024, 11, 2, 23), utc(2024, 11, 4, 5, 30), 2},
        {"not_finite", Date::withTimeIntervalSince1970(std::numeric_limits<double>::infinity()), utc(2024, 1, 1),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateExt::days(c.from, c.until, newYork), c.days);
    }
}

TEST(DateExt, SamePeriodsAndDayOrder) {
    const Calendar tokyo = gregorian("Asia/Tokyo");
    // 31 December 2024 23:30 and 1 January 2025 00:30 in Tokyo.
    const Date lateDecember = utc(2024, 12, 31, 14, 30);
    const Date earlyJanuary = utc(2024, 12, 31, 15, 30);
    EXPECT_FALSE(DateExt::isSameDay(lateDecember, earlyJanuary, tokyo));
    EXPECT_FALSE(DateExt::isSameMonth(lateDecember, earlyJanuary, tokyo));
    EXPECT_FALSE(DateExt::isSameYear(lateDecember, earlyJanuary, tokyo));
    // The same two instants are 14:30 and 15:30 on 31 December in UTC, so the answer depends on
    // the calendar's zone.
    EXPECT_TRUE(DateExt::isSameDay(lateDecember, earlyJanuary, gregorian("UTC")));
    EXPECT_TRUE(DateExt::isSameMonth(utc(2024, 12, 1), lateDecember, tokyo));
    // The same month number in another year does not match.
    EXPECT_FALSE(DateExt::isSameMonth(utc(2023, 12, 10), lateDecember, tokyo));
    EXPECT_TRUE(DateExt::isSameYear(utc(2024, 1, 10), lateDecember, tokyo));
    EXPECT_EQ(DateExt::compareDay(lateDecember, earlyJanuary, tokyo), ComparisonResult::orderedAscending);
    EXPECT_EQ(DateExt::compareDay(earlyJanuary, lateDecember, tokyo), ComparisonResult::orderedDescending);
    EXPECT_EQ(DateExt::compareDay(earlyJanuary, earlyJanuary + 3600, tokyo), ComparisonResult::orderedSame);
    // These two compare the instants themselves, without a calendar, and are strict: equal dates
    // are neither before nor after.
    EXPECT_TRUE(DateExt::isBefore(lateDecember, earlyJanuary));
    EXPECT_FALSE(DateExt::isBefore(lateDecember, lateDecember));
    EXPECT_TRUE(DateExt::isAfter(earlyJanuary, lateDecember));
    EXPECT_FALSE(DateExt::isAfter(earlyJanuary, earlyJanuary));
}

TEST(DateExt, MillisecondsTruncateTowardZero) {
    const Date start = utc(2024, 3, 5);
    EXPECT_EQ(DateExt::milliseconds(start + 0.0015, start), 1);
    // Rounding down would give -2 for -1.5 ms; truncation gives -1.
    EXPECT_EQ(DateExt::milliseconds(start - 0.0015, start), -1);
    EXPECT_EQ(DateExt::milliseconds(start, start), 0);
    // The widest ordinary span, about 126 billion seconds, still fits in 64 bits once multiplied
    // by 1000.
    EXPECT_EQ(DateExt::milliseconds(Date::distantFuture(), Date::distantPast()), 126'227'980'800'000);
}

TEST(DateExtDeathTest, BrokenContractsStopTheProcess) {
    const Calendar calendar = gregorian("UTC");
    // About 317,000 years after the reference date, which is beyond what the calendar can handle.
    const Date farAway = Date::withTimeIntervalSinceReferenceDate(1e13);
    // The expected text is a regular expression matched against the dying process's error output,
    // hence the escaped parentheses.
    EXPECT_DEATH(DateExt::startOfWeek(farAway, calendar),
                 "startOfWeek\\(in:\\): the date lies outside the calendar's range");
    EXPECT_DEATH(DateExt::addingMonths(farAway, 1, calendar), "adding\\(months:in:\\)");
    // 1e17 seconds are 1e20 milliseconds, above the 64-bit limit of about 9.2e18. NaN below is
    // stopped with the same message.
    EXPECT_DEATH(DateExt::milliseconds(Date::withTimeIntervalSinceReferenceDate(1e17), Date()),
                 "milliseconds\\(since:\\): the interval does not fit a 64-bit integer");
    EXPECT_DEATH(DateExt::milliseconds(Date::withTimeIntervalSinceReferenceDate(std::nan("")), Date()),
                 "does not fit a 64-bit integer");
}

TEST(DateExt, CompactDayStringIsGregorianWithAsciiDigits) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* stamp;
    };
    // 5 March 2024, 10:00 UTC.
    const Case cases[] = {
        {"en_US", "UTC", "240305"},
        {"th_TH", "Asia/Bangkok", "240305"},  // Buddhist locale: still the Gregorian year
        {"ar_EG", "Africa/Cairo", "240305"},  // Arabic-Indic digits elsewhere, ASCII here
        {"ja_JP@calendar=japanese", "Asia/Tokyo", "240305"},
        {"en_US", "Pacific/Kiritimati", "240306"},  // UTC+14: already the next day
        {"en_US", "Pacific/Pago_Pago", "240304"},   // UTC-11: still the day before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Only the date is passed to the function, so the day comes from the device's zone. The
        // settings last for one pass of the loop.
        ScopedDeviceSettings device(c.locale, c.zone);
        EXPECT_EQ(DateExt::compactDayString(utc(2024, 3, 5, 10)), c.stamp);
    }
}

TEST(DateExt, DurationTextChoosesOneUnit) {
    ScopedDeviceSettings device("en_US", "America/New_York");
    const Foundation::Locale english("en_US");
    using Style = Foundation::DateComponentsFormatter::UnitsStyle;
    const Date start = utc(2024, 3, 5, 15);
    struct Case {
        const char* name;
        Date to;
        Style style;
        const char* text;
    };
    // Only one unit is shown and the rest is rounded or dropped: 150 seconds are 2.5 minutes and
    // become 3, 15 days become 2 weeks, and a year and 27 days becomes 1 year.
    const Case cases[] = {
        {"same_date_zero_seconds", start, Style::shortStyle, "0 sec"},
        {"seconds", start + 42, Style::full, "42 seconds"},
        {"minutes", start + 150, Style::shortStyle, "3 min"},
        {"hours", start + 5 * 3600, Style::full, "5 hours"},
        {"three_days", start + 3 * 86'400, Style::full, "3 days"},
        {"weeks", start + 15 * 86'400, Style::shortStyle, "2 wks"},
        {"years", utc(2025, 4, 1, 15), Style::full, "1 year"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateExt::durationText(start, c.to, c.style, english), c.text);
    }
    // The language follows the locale argument, not the device, which is still set to en_US.
    EXPECT_EQ(DateExt::durationText(start, start + 3 * 86'400, Style::full, Foundation::Locale("ko_KR")), "3일");
    // Earlier dates give the relative date of the first date.
    EXPECT_EQ(DateExt::durationText(start, start - 30, Style::full, english), "Mar 5, 2024");
    EXPECT_EQ(DateExt::durationText(start, start - 3 * 86'400, Style::full, english), "Mar 5, 2024");
    EXPECT_EQ(DateExt::durationText(start, start - 30, Style::full, Foundation::Locale("de_DE")), "05.03.2024");
    // Unlike startOfWeek, this returns nullopt for dates outside the calendar's range and does not
    // stop the process.
    EXPECT_EQ(DateExt::durationText(Date::withTimeIntervalSinceReferenceDate(1e13),
                                    Date::withTimeIntervalSinceReferenceDate(2e13), Style::full, english),
              std::nullopt);
}

TEST(DateExt, DurationTextNamesTodayForARecentPast) {
    // The zone matters because a midnight falling between reading the clock and formatting would
    // make the first date yesterday, and the text would no longer be "Today".
    ScopedDeviceSettings device("en_US", TestSupport::zoneAtMidday().c_str());
    const Date now = Date::now();
    EXPECT_EQ(DateExt::durationText(now, now - 30, Foundation::DateComponentsFormatter::UnitsStyle::full,
                                    Foundation::Locale("en_US")),
              "Today");
}
