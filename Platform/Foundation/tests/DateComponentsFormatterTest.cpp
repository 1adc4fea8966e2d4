/*
 * Checks the exact text a `DateComponentsFormatter` writes for a span of time, given as seconds or
 * as a pair of dates. A table of cases feeds one parameterized test, which builds a new formatter
 * for each row and sets its options before asking for text. Separate tests cover wording by
 * locale, date pairs counted by the calendar, and the settings a formatter starts with. The
 * formatters get their locale and time zone through a calendar from `calendarIn`.
 */
#include "Foundation/DateComponentsFormatter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using Foundation::Calendar;
using Foundation::Date;
using Foundation::DateComponentsFormatter;
using Foundation::Locale;
using Foundation::TimeZone;
using Component = Foundation::Calendar::Component;
using Style = Foundation::DateComponentsFormatter::UnitsStyle;
using Zero = Foundation::DateComponentsFormatter::ZeroFormattingBehavior;

namespace {

// The zone is dereferenced unchecked, so `zone` must be an identifier that
// `TimeZone::withIdentifier` knows.
Calendar calendarIn(const char* locale, const char* zone = "UTC") {
    return Calendar::forLocale(locale, *TimeZone::withIdentifier(zone));
}

struct IntervalCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    Style style;
    Calendar::ComponentSet units;
    // Zero sets no limit: the rows with 0 write as many units as the span needs.
    int maximumUnitCount;
    Zero zero;
    double interval;
    // Holds no value where the formatter must return no text, as for an infinite interval.
    std::optional<std::string> text;
};

class DateComponentsFormatterIntervals : public testing::TestWithParam<IntervalCase> {};

// The table below copies these sets, so they come first: namespace-scope objects in one file are
// initialized in order of definition.
const Calendar::ComponentSet kHoursMinutes{Component::hour, Component::minute};
const Calendar::ComponentSet kMinutesSeconds{Component::minute, Component::second};
const Calendar::ComponentSet kClock{Component::hour, Component::minute, Component::second};
const Calendar::ComponentSet kDaysHoursMinutes{Component::day, Component::hour, Component::minute};

// Traced examples: 3723 s is 3600 + 2 * 60 + 3, so 1 hr, 2 min, 3 sec. With one unit, 5400 s is
// 1.5 hours and becomes 2 hours, while 3599 s rounds to 60 minutes and carries into 1 hour; with
// minutes alone there is no hour to carry into, so it stays 60 min. A negative span has one sign,
// in front of the first unit, even if that unit is zero (-5 s gives -00:05). 3e9 s as seconds
// alone exceeds the largest signed 32-bit value, 2,147,483,647, and gives no text.
const IntervalCase kIntervalCases[] = {
    {"short_all_units", Style::shortStyle, kClock, 0, Zero::defaultBehavior, 3723, "1 hr, 2 min, 3 sec"},
    {"full_drops_zero_units", Style::full, kClock, 0, Zero::defaultBehavior, 3603, "1 hour, 3 seconds"},
    {"abbreviated", Style::abbreviated, kClock, 0, Zero::defaultBehavior, 3723, "1h 2m 3s"},
    {"zero_shows_smallest_unit", Style::shortStyle, kClock, 0, Zero::defaultBehavior, 0, "0 sec"},
    {"pad_keeps_zero_units", Style::shortStyle, kClock, 0, Zero::pad, 3603, "1 hr, 0 min, 3 sec"},
    {"negative", Style::shortStyle, kClock, 0, Zero::defaultBehavior, -65, "-1 min, 5 sec"},
    // One unit: the rest rounds it, halves up, and a carry moves to the larger unit.
    {"one_unit_rounds_down", Style::full, kHoursMinutes, 1, Zero::defaultBehavior, 3600 + 29 * 60, "1 hour"},
    {"one_unit_rounds_half_up", Style::full, kHoursMinutes, 1, Zero::defaultBehavior, 5400, "2 hours"},
    {"one_unit_carry", Style::full, kHoursMinutes, 1, Zero::defaultBehavior, 3599, "1 hour"},
    {"one_unit_minutes", Style::shortStyle, kMinutesSeconds, 1, Zero::defaultBehavior, 90, "2 min"},
    {"one_unit_seconds", Style::shortStyle, kMinutesSeconds, 1, Zero::defaultBehavior, 59.4, "59 sec"},
    {"days", Style::full, kDaysHoursMinutes, 1, Zero::defaultBehavior, 3 * 86400 + 3600, "3 days"},
    {"smallest_unit_rounds", Style::shortStyle, {Component::minute}, 0, Zero::defaultBehavior, 3599, "60 min"},
    {"positional", Style::positional, kClock, 0, Zero::defaultBehavior, 3723, "1:02:03"},
    {"positional_keeps_two_fields", Style::positional, kClock, 0, Zero::defaultBehavior, 5, "0:05"},
    {"positional_pad", Style::positional, kMinutesSeconds, 0, Zero::pad, 65, "01:05"},
    {"positional_pad_minutes_over_an_hour", Style::positional, kMinutesSeconds, 0, Zero::pad, 3723, "62:03"},
    {"positional_pad_with_hours", Style::positional, kClock, 0, Zero::pad, 65, "00:01:05"},
    {"positional_negative", Style::positional, kMinutesSeconds, 0, Zero::defaultBehavior, -65, "-1:05"},
    {"positional_negative_under_a_minute", Style::positional, kMinutesSeconds, 0, Zero::pad, -5, "-00:05"},
    {"positional_days", Style::positional, {Component::day, Component::hour}, 0, Zero::defaultBehavior, 90000, "1:01"},
    {"not_finite", Style::shortStyle, kClock, 0, Zero::defaultBehavior, std::numeric_limits<double>::infinity(),
     std::nullopt},
    {"not_a_number", Style::shortStyle, kClock, 0, Zero::defaultBehavior, std::numeric_limits<double>::quiet_NaN(),
     std::nullopt},
    {"beyond_the_calendar", Style::shortStyle, kClock, 0, Zero::defaultBehavior, 1e13, std::nullopt},
    {"seconds_beyond_32_bits", Style::shortStyle, {Component::second}, 0, Zero::defaultBehavior, 3e9, std::nullopt},
};

}  // namespace

TEST_P(DateComponentsFormatterIntervals, WritesTheUnitsChosen) {
    const IntervalCase& c = GetParam();
    DateComponentsFormatter formatter;
    formatter.setCalendar(calendarIn("en_US"));
    formatter.setUnitsStyle(c.style);
    formatter.setAllowedUnits(c.units);
    formatter.setMaximumUnitCount(c.maximumUnitCount);
    formatter.setZeroFormattingBehavior(c.zero);
    // Both sides are optionals, so one comparison covers text and the absence of text; an empty
    // string would not match a row without a value.
    EXPECT_EQ(formatter.string(c.interval), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateComponentsFormatterIntervals, testing::ValuesIn(kIntervalCases),
                         [](const testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST(DateComponentsFormatter, WordingFollowsTheCalendarsLocale) {
    DateComponentsFormatter formatter;
    formatter.setAllowedUnits(kHoursMinutes);
    formatter.setUnitsStyle(Style::full);
    struct Case {
        const char* locale;
        const char* text;
    };
    // The separators differ by locale too: French joins the units with "et", and the no-break
    // space is escaped to keep it visible here.
    const Case cases[] = {
        {"ko_KR", "1시간 5분"}, {"de_DE", "1 Stunde, 5 Minuten"}, {"fr_FR", "1\u00a0heure et 5 minutes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Only the calendar changes between rows; the units and style set above must survive the
        // change. 3900 s is 1 hour and 5 minutes.
        formatter.setCalendar(calendarIn(c.locale));
        EXPECT_EQ(formatter.string(3900), c.text);
    }
}

TEST(DateComponentsFormatter, CountsDatePairsByTheCalendar) {
    DateComponentsFormatter formatter;
    // The zone matters here: it decides where local days begin and when the clocks change.
    formatter.setCalendar(calendarIn("en_US", "America/New_York"));
    formatter.setUnitsStyle(Style::full);
    formatter.setMaximumUnitCount(1);
    formatter.setAllowedUnits({Component::month, Component::day});
    // 31 January to 29 February (leap year) is one month and no day by the calendar.
    const Date january31 = Date::withTimeIntervalSince1970(1'706'716'800 + 5 * 3600);  // 2024-01-31 00:00 EST
    // A month has no fixed length in seconds, so the formatter needs both dates and not just the
    // 29 days between them.
    EXPECT_EQ(formatter.string(january31, january31 + 29 * 86'400.0), "1 month");
    formatter.setAllowedUnits({Component::day, Component::hour});
    // Over the spring change 10 March: 2 days of 23 + 24 hours are still 2 days.
    const Date march9 = Date::withTimeIntervalSince1970(1'709'960'400);  // 2024-03-09 00:00 EST
    // 47 hours after midnight on 9 March is midnight on 11 March in local time.
    EXPECT_EQ(formatter.string(march9, march9 + 47 * 3600.0), "2 days");
    // Swapping the dates changes the sign and keeps the count.
    EXPECT_EQ(formatter.string(march9 + 47 * 3600.0, march9), "-2 days");
}

TEST(DateComponentsFormatter, DefaultsAllowEveryUnit) {
    DateComponentsFormatter formatter;
    formatter.setCalendar(calendarIn("en_US"));
    // 90,061 is 86,400 + 3,600 + 60 + 1, one of each unit.
    EXPECT_EQ(formatter.string(90'061), "1 day, 1 hr, 1 min, 1 sec");
    // The month counts as 31 days here: 45 - 31 leaves 14 days, exactly 2 weeks. A month of 30
    // days would leave a day over.
    EXPECT_EQ(formatter.string(45 * 86'400.0), "1 mth, 2 wks");
    // An empty set does not mean "no units": weeks and days are still written, 8 days being 7 + 1.
    formatter.setAllowedUnits({});
    EXPECT_EQ(formatter.string(8 * 86'400.0), "1 wk, 1 day");
}
