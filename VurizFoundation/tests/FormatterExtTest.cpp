/*
 * Checks the text produced by the shared formatters, the weekday helpers and the static functions
 * of FormatterHelper. The results depend on locale and time zone, so tests pin these through
 * device settings or by passing a locale or calendar. Dates are built in UTC and read in the zone
 * under test, which decides the day an item falls on.
 */
#include "VurizFoundation/FormatterExt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Foundation/TimeZone.h"
#include "VurizFoundation/FormatterHelper.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "TestSupport/CivilTime.h"
#include "TestSupport/ScopedDeviceSettings.h"

using Foundation::Calendar;
using Foundation::Date;
using Foundation::Locale;
using Foundation::TimeZone;
using TestSupport::ScopedDeviceSettings;
using TestSupport::utc;
using VurizFoundation::FormatterHelper;
using VurizLocalization::VurizLocalizationKey;
namespace Ext = VurizFoundation;

namespace {

using Symbols = std::vector<std::string>;

}  // namespace

// The shared formatters are made once per process with the device's settings of that moment:
// every test that reads them runs on the same English device in UTC.
TEST(FormatterExt, SharedFormattersUseTheDevicesSettings) {
    ScopedDeviceSettings device("en_US", "UTC");
    const Date tuesday = utc(2024, 3, 5, 9, 5);
    EXPECT_EQ(Ext::DateFormatterExt::weekdayNarrow().string(tuesday), "T");
    EXPECT_EQ(Ext::DateFormatterExt::hourMinute().string(tuesday), "9:05");
    // Hours run on the 24-hour clock although the device is en_US, and 9:05 above gets no leading
    // zero.
    EXPECT_EQ(Ext::DateFormatterExt::hourMinute().string(utc(2024, 3, 5, 21, 30)), "21:30");
    EXPECT_EQ(Ext::DateFormatterExt::dayNumber().string(tuesday), "5");
    EXPECT_EQ(Ext::DateFormatterExt::yearNumber().string(tuesday), "2024");
    // The character before AM is a narrow no-break space, U+202F, not an ordinary space.
    EXPECT_EQ(Ext::DateFormatterExt::shortDateTime().string(tuesday), "3/5/24, 9:05\u202fAM");
    // Comparing addresses shows that both calls return one object rather than equal copies.
    EXPECT_EQ(&Ext::DateFormatterExt::dayNumber(), &Ext::DateFormatterExt::dayNumber());
    EXPECT_EQ(Ext::DateComponentsFormatterExt::shortUnitsStyle().string(90), "1 min, 30 sec");
}

TEST(FormatterExt, PercentRoundsTowardZero) {
    ScopedDeviceSettings device("en_US", "UTC");
    const auto& percent = Ext::NumberFormatterExt::percentRoundedDown();
    EXPECT_EQ(percent.string(0.999), "99%");
    EXPECT_EQ(percent.string(0.0099), "0%");
    EXPECT_EQ(percent.string(1), "100%");
    // Toward zero is not the same as down: flooring -99.9 would give -100%.
    EXPECT_EQ(percent.string(-0.999), "-99%");
}

TEST(CalendarExt, MondayFirstWeekdaySymbols) {
    // The last check needs this: its calendar has no locale, so the symbols follow the device.
    ScopedDeviceSettings device("en_US", "UTC");
    struct Case {
        const char* locale;
        Symbols symbols;
    };
    // The width depends on the language: three letters in English, one in Polish and Korean.
    // Single letters can repeat, as the Polish "p" does for Monday and Friday, so a symbol cannot
    // identify its day.
    const Case cases[] = {
        {"en_US", {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}}, {"pl_PL", {"p", "w", "ś", "c", "p", "s", "n"}},
        {"vi_VN", {"T2", "T3", "T4", "T5", "T6", "T7", "CN"}},        {"th_TH", {"จ", "อ", "พ", "พฤ", "ศ", "ส", "อา"}},
        {"ko_KR", {"월", "화", "수", "목", "금", "토", "일"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Calendar calendar(Calendar::Identifier::gregorian, TimeZone::gmt());
        calendar.setLocale(Locale(c.locale));
        EXPECT_EQ(Ext::CalendarExt::mondayFirstWeekdaySymbols(calendar), c.symbols);
    }
    // Without a locale, the short symbols in the device's language.
    EXPECT_EQ(Ext::CalendarExt::mondayFirstWeekdaySymbols(Calendar(Calendar::Identifier::gregorian)).front(), "Mon");
}

TEST(FormatterHelperStatic, WeekdaySymbolOutsideTheWeekIsEmpty) {
    struct Case {
        int weekday;
        const char* locale;
        const char* symbol;
    };
    // Days count from 1 for Monday to 7 for Sunday, unlike Foundation's calendar weekday, where 1
    // is Sunday. Numbers outside that range give an empty string.
    const Case cases[] = {{0, "en_US", ""},  {8, "en_US", ""},    {-1, "pl_PL", ""},   {1, "pl_PL", "p"},
                          {7, "pl_PL", "n"}, {1, "en_US", "Mon"}, {7, "en_US", "Sun"}, {3, "ko_KR", "수"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.weekday) + " " + c.locale);
        EXPECT_EQ(FormatterHelper::weekdaySymbol(c.weekday, Locale(c.locale)), c.symbol);
    }
}

TEST(FormatterHelperStatic, KoreanWonAmounts) {
    struct Case {
        std::int64_t amount;
        const char* text;
    };
    // Amounts are cut, not rounded, to whole thousands and split into units of 10,000 and 1,000.
    // 12,345 is one of the first and two of the second, with 345 dropped; 100,999 leaves no full
    // thousand, so the second part is omitted; 123,456,789 gives 12345 and 6, without digit
    // grouping. Below 1,000, negatives included, the result is empty.
    const Case cases[] = {
        {-5000, ""},
        {0, ""},
        {999, ""},
        {1000, "1천 원"},
        {1500, "1천 원"},
        {10'000, "1만 원"},
        {12'345, "1만 2천 원"},
        {20'000, "2만 원"},
        {100'999, "10만 원"},
        {123'456'789, "12345만 6천 원"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(FormatterHelper::koreanWonString(c.amount), c.text);
    }
}

TEST(FormatterHelperStatic, CurrencyStrings) {
    // Without a code the locale decides the currency. Won is shown without decimals, so 12345.5 is
    // rounded.
    EXPECT_EQ(FormatterHelper::currencyString(12345.5, std::nullopt, Locale("ko_KR")), "₩12,346");
    EXPECT_EQ(FormatterHelper::currencyString(9.99, "USD", Locale("en_US")), "$9.99");
    EXPECT_EQ(FormatterHelper::currencyString(9.99, "EUR", Locale("de_DE")), "9,99\u00a0€");
    // A malformed code is answered with an empty string, not an exception.
    EXPECT_EQ(FormatterHelper::currencyString(9.99, "not a code", Locale("en_US")), "");
}

TEST(FormatterHelperStatic, PositionalDurations) {
    ScopedDeviceSettings device("en_US", "UTC");
    struct Case {
        double interval;
        const char* text;
    };
    // The hour field appears from 3600 on: 3723 is 1 h, 2 min and 3 s. A negative interval keeps
    // its sign, while NaN and a value as large as 1e15 give an empty string.
    const Case cases[] = {{0, "00:00"},       {65, "01:05"},  {3599, "59:59"},    {3600, "01:00:00"},
                          {3723, "01:02:03"}, {-1, "-00:01"}, {std::nan(""), ""}, {1e15, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(FormatterHelper::positionalDurationString(c.interval), c.text);
    }
}

TEST(FormatterHelperStatic, SavedLinesSections) {
    const Calendar calendar(Calendar::Identifier::gregorian, *TimeZone::withIdentifier("America/New_York"));
    const Date now = utc(2024, 3, 20, 14);  // 10:00 EDT
    const std::string recent = VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleRecent.localized();
    const std::string weekAgo = VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleWeekAgo.localized();
    const std::string monthAgo = VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleMonthAgo.localized();
    const std::string older = VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleOlder.localized();
    struct Case {
        const char* name;
        Date item;
        // Refers to one of the four local titles above, which have to outlive the table.
        const std::string& title;
    };
    // Days are counted by calendar date in New York, not in spans of 24 hours. The item of 13
    // March, 19:00 local time, is only 6 days and 15 hours old, yet 20 - 13 = 7 puts it in the
    // week section. The month section starts at 6 March and reaches back to 7 February; 6
    // February, one month before 6 March, already counts as older.
    const Case cases[] = {
        {"today", now, recent},
        {"six_days_ago_late", utc(2024, 3, 15, 3, 59), recent},  // 14 March 23:59 EDT
        {"seven_days_ago", utc(2024, 3, 13, 23), weekAgo},
        {"thirteen_days_ago", utc(2024, 3, 7, 15), weekAgo},
        {"fourteen_days_ago", utc(2024, 3, 6, 15), monthAgo},  // before the clock change: EST
        {"day_after_month_boundary", utc(2024, 2, 7, 15), monthAgo},
        {"month_boundary", utc(2024, 2, 6, 20), older},
        {"long_ago", utc(2023, 1, 1), older},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatterHelper::savedLinesSectionTitle(c.item, now, calendar), c.title);
    }
    // If these two titles were translated alike, the checks above could not tell their sections
    // apart.
    EXPECT_NE(recent, older);
}
