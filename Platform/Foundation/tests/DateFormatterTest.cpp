/*
 * Checks the text a `DateFormatter` writes from a fixed pattern, a localized template, or date and
 * time styles. Formatters come from `make` with a locale and zone, get one of these settings, and
 * then mostly format the fixed instant `kTuesday`; the test of relative names also needs the
 * current time. Several tests change a formatter after it has been used, because later settings
 * must replace earlier ones. The last two check that threads can share one formatter for reading
 * and that copies are independent.
 */
#include "Foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/CivilTime.h"

using Foundation::Calendar;
using Foundation::Date;
using Foundation::DateFormatter;
using Foundation::Locale;
using Foundation::TimeZone;

namespace {

// 2024-03-05 10:00 UTC, a Tuesday.
constexpr Date kTuesday = Date::withTimeIntervalSince1970(1'709'632'800);

// The result has neither pattern nor style and writes an empty string until the caller sets one.
// `zone` must be a known identifier, as the lookup is dereferenced unchecked.
DateFormatter make(const char* locale, const char* zone = "UTC") {
    DateFormatter formatter;
    formatter.setLocale(Locale(locale));
    formatter.setTimeZone(*TimeZone::withIdentifier(zone));
    return formatter;
}

}  // namespace

TEST(DateFormatter, FixedPatternsFollowTheCalendarOfTheLocale) {
    DateFormatter formatter = make("en_US_POSIX", "Asia/Tokyo");
    formatter.setDateFormat("yyMMdd");
    EXPECT_EQ(formatter.string(kTuesday), "240305");
    // A Thai locale counts Buddhist years unless a Gregorian calendar is set.
    formatter.setLocale(Locale("th_TH"));
    // The Buddhist year is 543 ahead: 2024 + 543 = 2567, written "67" by `yy`. The pattern set
    // earlier survives the change of locale.
    EXPECT_EQ(formatter.string(kTuesday), "670305");
    formatter.setCalendar(Calendar(Calendar::Identifier::gregorian));
    EXPECT_EQ(formatter.string(kTuesday), "240305");
    // The new calendar was built without a zone, and the formatter's own zone must still apply to
    // it.
    EXPECT_EQ(formatter.calendar().timeZone().identifier(), "Asia/Tokyo");
    // The zone decides the day; names stay Thai.
    formatter.setTimeZone(*TimeZone::withIdentifier("America/Los_Angeles"));
    // Los Angeles is 8 hours behind UTC on this date, so 10:00 becomes 2:00. `EEEEE` asks for the
    // narrow weekday name.
    formatter.setDateFormat("yyMMdd H:mm EEEEE");
    EXPECT_EQ(formatter.string(kTuesday), "240305 2:00 อ");
}

// A template says which fields to show and how wide; the locale decides their order and
// punctuation. Thus `dMMM` gives "Mar 5" in English and "5. März" in German, while `dd` keeps its
// two digits in both.
TEST(DateFormatter, TemplatesBecomeTheLocalesPattern) {
    struct Case {
        const char* locale;
        const char* dateTemplate;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", "MMMM", "March"},       {"en_US", "MMMMy", "March 2024"},
        {"en_US", "MMMy", "Mar 2024"},    {"en_US", "d", "5"},
        {"en_US", "ddMMMM", "March 05"},  {"en_US", "dMMM", "Mar 5"},
        {"ko_KR", "MMMMy", "2024년 3월"}, {"ko_KR", "dMMM", "3월 5일"},
        {"de_DE", "dMMM", "5. März"},     {"de_DE", "ddMMMM", "05. März"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.dateTemplate);
        DateFormatter formatter = make(c.locale);
        formatter.setLocalizedDateFormatFromTemplate(c.dateTemplate);
        EXPECT_EQ(formatter.string(kTuesday), c.text);
    }
}

TEST(DateFormatter, StylesAndTheirReset) {
    DateFormatter formatter = make("en_US");
    // Without a style or pattern there is nothing to write.
    EXPECT_EQ(formatter.string(kTuesday), "");
    formatter.setDateStyle(DateFormatter::Style::mediumStyle);
    EXPECT_EQ(formatter.string(kTuesday), "Mar 5, 2024");
    formatter.setDateStyle(DateFormatter::Style::longStyle);
    EXPECT_EQ(formatter.string(kTuesday), "March 5, 2024");
    formatter.setDateStyle(DateFormatter::Style::shortStyle);
    formatter.setTimeStyle(DateFormatter::Style::shortStyle);
    // The space before AM is U+202F, a narrow no-break space, so an ordinary space would not
    // match.
    EXPECT_EQ(formatter.string(kTuesday), "3/5/24, 10:00\u202fAM");
    formatter.setDateFormat("d");
    EXPECT_EQ(formatter.string(kTuesday), "5");
    // Setting a style discards the pattern "d", which is why `dateFormat` is empty afterwards.
    formatter.setDateStyle(DateFormatter::Style::longStyle);
    EXPECT_EQ(formatter.dateFormat(), "");
    // The long date style stays in force and is worded anew for the new locale.
    formatter.setLocale(Locale("ko_KR"));
    formatter.setTimeStyle(DateFormatter::Style::noStyle);
    EXPECT_EQ(formatter.string(kTuesday), "2024년 3월 5일");
    // An instant that is not a number gives empty text.
    EXPECT_EQ(formatter.string(Date::withTimeIntervalSince1970(std::nan(""))), "");
}

TEST(DateFormatter, RelativeFormattingNamesNearbyDays) {
    const TimeZone zone = *TimeZone::withIdentifier(TestSupport::zoneAtMidday());
    // Read from the clock because the names depend on the current day; a fixed date would not stay
    // "today".
    const Date now = Date::now();
    struct Case {
        const char* locale;
        const char* today;
        const char* yesterday;
    };
    const Case cases[] = {{"en_US", "Today", "Yesterday"}, {"ko_KR", "오늘", "어제"}, {"de_DE", "Heute", "Gestern"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        DateFormatter formatter = make(c.locale);
        formatter.setTimeZone(zone);
        formatter.setDateStyle(DateFormatter::Style::mediumStyle);
        formatter.setDoesRelativeDateFormatting(true);
        EXPECT_EQ(formatter.string(now), c.today);
        EXPECT_EQ(formatter.string(now - 86'400), c.yesterday);
        // Days further away are written out.
        DateFormatter plain = make(c.locale);
        // Both formatters need the same zone: `kTuesday` can fall on a different local date in
        // another one.
        plain.setTimeZone(zone);
        plain.setDateStyle(DateFormatter::Style::mediumStyle);
        EXPECT_EQ(formatter.string(kTuesday), plain.string(kTuesday));
    }
    DateFormatter withTime = make("en_US");
    withTime.setTimeZone(zone);
    withTime.setDateStyle(DateFormatter::Style::longStyle);
    withTime.setTimeStyle(DateFormatter::Style::shortStyle);
    withTime.setDoesRelativeDateFormatting(true);
    // The time of day varies with the run, so only the start of the text is compared.
    EXPECT_EQ(withTime.string(now).rfind("Today, ", 0), 0u);
    withTime.setTimeZone(*TimeZone::withIdentifier("UTC"));
    EXPECT_EQ(withTime.string(kTuesday), "March 5, 2024, 10:00\u202fAM");
}

TEST(DateFormatter, SharedFormatterServesSeveralThreads) {
    DateFormatter shared = make("en_US_POSIX");
    shared.setDateFormat("yyyy-MM-dd HH:mm");
    // The threads go through a const reference, so they can call only const members.
    const DateFormatter& reader = shared;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int thread = 0; thread < 4; ++thread) {
        // `thread` is captured by value because the loop changes it while earlier threads run.
        // Each thread steps by its own number of days, 1 to 4, and writes only its own element of
        // `mismatches`, so no lock is needed.
        threads.emplace_back([&, thread] {
            for (int day = 0; day < 200; ++day) {
                const std::string text = reader.string(kTuesday + day * 86'400.0 * (thread + 1));
                // `yyyy-MM-dd HH:mm` gives 10 + 1 + 5 = 16 characters.
                if (text.size() != 16) ++mismatches[thread];
            }
        });
    }
    // The joins must come before `mismatches` is read and before `shared` is changed below.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    const DateFormatter copy = shared;
    shared.setDateFormat("d");
    EXPECT_EQ(copy.string(kTuesday), "2024-03-05 10:00");
}

TEST(DateFormatter, ZoneChangesAfterUseTakeEffect) {
    DateFormatter formatter = make("en_US_POSIX", "UTC");
    formatter.setDateFormat("yyyy-MM-dd HH:mm");
    // Formatting before the copy is made matters: the copy comes from a formatter already in use,
    // and its new zone must still take effect.
    EXPECT_EQ(formatter.string(kTuesday), "2024-03-05 10:00");
    DateFormatter copy = formatter;
    // Kiritimati is 14 hours ahead of UTC, so 10:00 becomes midnight of the next day.
    copy.setTimeZone(*TimeZone::withIdentifier("Pacific/Kiritimati"));
    EXPECT_EQ(copy.string(kTuesday), "2024-03-06 00:00");
    EXPECT_EQ(formatter.string(kTuesday), "2024-03-05 10:00");
}
