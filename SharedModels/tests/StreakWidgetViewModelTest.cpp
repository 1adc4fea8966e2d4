/*
 * Checks how a stored streak snapshot is brought up to date when it is read later, perhaps in
 * another zone or under a shifted clock. Rolling forward adds clockOffset to the reader's time,
 * counts civil days since the snapshot was generated, shifts the day list by that many and stamps
 * the result with the new time and zone. Further tests cover inputs that must leave the model
 * alone, the generated day, the next refresh time, non-Gregorian locales and JSON decoding. The
 * helpers at the top build zones, instants and models; one of them changes ICU's default locale
 * and has to restore it.
 */
#include "SharedModels/StreakWidgetViewModel.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cmath>
#include <limits>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/WidgetsEnum.hpp"
#include "support/JSONTesting.hpp"

using Foundation::Calendar;
using Foundation::Date;
using Foundation::DecodingError;
using Foundation::JSONDecoder;
using Foundation::JSONEncoder;
using Foundation::TimeZone;
using SharedModels::StreakWidgetDayState;
using SharedModels::StreakWidgetState;
using SharedModels::StreakWidgetViewModel;
using SharedModels::testing::edited;
using Kind = DecodingError::Kind;

namespace {

// Day lists run from the oldest day to the current one, so the last entry is today. These short
// names are visible in the rest of the file, which is why the loops below call their row k:
// another c would hide this one.
constexpr auto c = StreakWidgetDayState::completed;
constexpr auto i = StreakWidgetDayState::incomplete;
constexpr auto f = StreakWidgetDayState::frozen;

// The lookup is dereferenced unchecked, so an unknown identifier must not be passed.
TimeZone zone(const char* identifier) { return *TimeZone::withIdentifier(identifier); }

// Returns the instant of a wall-clock time in `zoneName`.
Date local(const char* zoneName, int year, int month, int day, int hour, int minute = 0) {
    const Calendar calendar(Calendar::Identifier::gregorian, zone(zoneName));
    return *calendar.date({.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

Calendar gregorian(const char* zoneName) { return Calendar(Calendar::Identifier::gregorian, zone(zoneName)); }

// The streak count is the same in each model, as no rule tested here depends on it. The optional
// clockOffset is in seconds and is added to the device time to get the model's time base.
StreakWidgetViewModel model(std::vector<StreakWidgetDayState> days, StreakWidgetState state,
                            std::optional<Date> generatedAt, std::optional<TimeZone> generatedTimeZone,
                            std::optional<double> clockOffset = std::nullopt) {
    return StreakWidgetViewModel{.streakCount = 12,
                                 .state = state,
                                 .calendarDays = std::move(days),
                                 .generatedAt = generatedAt,
                                 .generatedTimeZone = std::move(generatedTimeZone),
                                 .clockOffset = clockOffset};
}

// Comparing the encoded text covers the encoded fields in one step, including whether an optional
// is absent.
std::string json(const StreakWidgetViewModel& value) { return JSONEncoder().encodeToString(value); }

// Sets ICU's default locale (the device's locale) for the lifetime of the object.
class ScopedDefaultLocale {
public:
    // The old locale is copied in the initializer list, before the body replaces the default; the
    // other way round, the new locale would be saved. The default is process-wide, so code on
    // other threads sees the change for as long as the object lives.
    explicit ScopedDefaultLocale(const char* name) : previous_(icu::Locale::getDefault()) { set(icu::Locale(name)); }
    // Runs on an early return from a failed assertion as well, so later tests get the original
    // locale back.
    ~ScopedDefaultLocale() { set(previous_); }

private:
    static void set(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }
    // Held by value: getDefault returns a reference, and the default behind it is about to change.
    icu::Locale previous_;
};

}  // namespace

TEST(StreakWidgetViewModel, RollsForwardOverZonesDaylightSavingAndOffsets) {
    struct Case {
        const char* name;
        const char* readerZone;
        StreakWidgetViewModel model;
        Date now;
        std::vector<StreakWidgetDayState> days;
        // Once a day has passed, normal and atRisk become pending, since nothing is done yet on
        // the new day, while saveStreak and noStreak are kept. A step back in time leaves the
        // state as it was.
        StreakWidgetState state;
        // The reader's time plus the clock offset: 23:30 on the 10th with 3600 gives 00:30 on the
        // 11th.
        Date stamp;  // expected generatedAt
    };
    const auto berlin = zone("Europe/Berlin");
    const Date yesterday22 = local("Europe/Berlin", 2024, 5, 9, 22);
    const Date today08 = local("Europe/Berlin", 2024, 5, 10, 8);
    // One day later the first entry drops out and an incomplete one is appended, giving c, i, c,
    // c, i. Six days exceed the five entries, so they are all replaced. The length never changes,
    // and an empty list stays empty.
    const std::vector<StreakWidgetDayState> days = {c, c, i, c, c};
    // Days are counted on the calendar, not in blocks of 24 hours. From 22:00 to 08:00 is one day,
    // though only nine hours pass over the spring change. From 23:30 on 25 October to 00:30 on the
    // 28th is three days, though only 50 hours pass. An offset of -86400 moves noon on the 10th to
    // the 9th, one day before the generated day: an incomplete entry goes in at the front and the
    // last one drops out.
    const Case cases[] = {
        {"yesterday_to_today",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, yesterday22, berlin),
         today08,
         {c, i, c, c, i},
         StreakWidgetState::pending,
         today08},
        {"save_streak_kept",
         "Europe/Berlin",
         model(days, StreakWidgetState::saveStreak, yesterday22, berlin),
         today08,
         {c, i, c, c, i},
         StreakWidgetState::saveStreak,
         today08},
        {"no_streak_kept",
         "Europe/Berlin",
         model(days, StreakWidgetState::noStreak, yesterday22, berlin),
         today08,
         {c, i, c, c, i},
         StreakWidgetState::noStreak,
         today08},
        {"at_risk_recomputed",
         "Europe/Berlin",
         model({c, c, c, c, f}, StreakWidgetState::atRisk, yesterday22, berlin),
         today08,
         {c, c, c, f, i},
         StreakWidgetState::pending,
         today08},
        {"six_days_ago",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, local("Europe/Berlin", 2024, 5, 4, 12), berlin),
         today08,
         {i, i, i, i, i},
         StreakWidgetState::pending,
         today08},
        {"no_zone_counts_from_start_of_day",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, yesterday22, std::nullopt),
         today08,
         {c, i, c, c, i},
         StreakWidgetState::pending,
         today08},
        // Written at 23:30 on the 9th in Los Angeles (08:30 on the 10th in Berlin): still the 9th.
        {"writer_zone_behind",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, local("America/Los_Angeles", 2024, 5, 9, 23, 30),
               zone("America/Los_Angeles")),
         local("Europe/Berlin", 2024, 5, 10, 10),
         {c, i, c, c, i},
         StreakWidgetState::pending,
         local("Europe/Berlin", 2024, 5, 10, 10)},
        {"over_spring_forward",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, local("Europe/Berlin", 2024, 3, 30, 22), berlin),
         local("Europe/Berlin", 2024, 3, 31, 8),
         {c, i, c, c, i},
         StreakWidgetState::pending,
         local("Europe/Berlin", 2024, 3, 31, 8)},
        {"over_fall_back_three_days",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, local("Europe/Berlin", 2024, 10, 25, 23, 30), berlin),
         local("Europe/Berlin", 2024, 10, 28, 0, 30),
         {c, c, i, i, i},
         StreakWidgetState::pending,
         local("Europe/Berlin", 2024, 10, 28, 0, 30)},
        {"midnight_skipped",
         "America/Sao_Paulo",
         model(days, StreakWidgetState::normal, local("America/Sao_Paulo", 2018, 11, 3, 23), zone("America/Sao_Paulo")),
         local("America/Sao_Paulo", 2018, 11, 4, 1, 30),
         {c, i, c, c, i},
         StreakWidgetState::pending,
         local("America/Sao_Paulo", 2018, 11, 4, 1, 30)},
        // The device clock says 23:30 but the model's time base is an hour ahead: already tomorrow.
        {"offset_into_next_day",
         "Europe/Berlin",
         model(days, StreakWidgetState::normal, local("Europe/Berlin", 2024, 5, 10, 9), berlin, 3600),
         local("Europe/Berlin", 2024, 5, 10, 23, 30),
         {c, i, c, c, i},
         StreakWidgetState::pending,
         local("Europe/Berlin", 2024, 5, 11, 0, 30)},
        // The clock went back before the generated day: entries move towards the end.
        {"clock_went_back",
         "Europe/Berlin",
         model({c, i, c, c, c}, StreakWidgetState::normal, local("Europe/Berlin", 2024, 5, 10, 9), berlin, -86400),
         local("Europe/Berlin", 2024, 5, 10, 12),
         {i, c, i, c, c},
         StreakWidgetState::normal,
         local("Europe/Berlin", 2024, 5, 9, 12)},
        {"empty_days",
         "Europe/Berlin",
         model({}, StreakWidgetState::normal, yesterday22, berlin),
         today08,
         {},
         StreakWidgetState::pending,
         today08},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Calendar calendar = gregorian(k.readerZone);
        const auto rolled = k.model.rolledForward(k.now, calendar);
        EXPECT_EQ(rolled.calendarDays, k.days);
        EXPECT_EQ(rolled.state, k.state);
        EXPECT_EQ(rolled.generatedAt, k.stamp);
        // The result carries the reader's zone, even if another zone wrote the snapshot, because
        // the new stamp is a day in the reader's calendar.
        EXPECT_EQ(rolled.generatedTimeZone, zone(k.readerZone));
        EXPECT_EQ(rolled.streakCount, k.model.streakCount);
        // The offset must be kept: the new stamp is in the shifted time base, and the next call
        // adds the offset to its own time again.
        EXPECT_EQ(rolled.clockOffset, k.model.clockOffset);
        // Rolling again on the same day changes nothing.
        EXPECT_EQ(json(rolled.rolledForward(k.now + 60, calendar)), json(rolled));
    }
}

TEST(StreakWidgetViewModel, ReturnedUnchanged) {
    const auto berlin = zone("Europe/Berlin");
    const Calendar calendar = gregorian("Europe/Berlin");
    const Date now = local("Europe/Berlin", 2024, 5, 10, 20);
    const double huge = 1e300;
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        StreakWidgetViewModel model;
        Date now;
    };
    // In the first row zero days have passed, so normal does not turn into pending. The others
    // lack a generated time or hold one, an offset or a current time so extreme that no day count
    // can be worked out; the model then comes back as it was. They start as atRisk and
    // incomplete-first, so a roll by mistake would show in both state and days. The offset rows
    // are a day old, so ignoring the offset would also fail.
    const Case cases[] = {
        {"earlier_today",
         model({i, c, c, c, c}, StreakWidgetState::normal, local("Europe/Berlin", 2024, 5, 10, 7), berlin), now},
        {"no_generated_at", model({i, c, c, c, c}, StreakWidgetState::atRisk, std::nullopt, berlin), now},
        {"extreme_offset", model({i, c, c, c, c}, StreakWidgetState::atRisk, now - 86400, berlin, huge), now},
        {"extreme_negative_offset", model({i, c, c, c, c}, StreakWidgetState::atRisk, now - 86400, berlin, -huge), now},
        {"infinite_offset", model({i, c, c, c, c}, StreakWidgetState::atRisk, now - 86400, berlin, infinity), now},
        {"extreme_generated_at",
         model({i, c, c, c, c}, StreakWidgetState::atRisk, Date::withTimeIntervalSinceReferenceDate(-huge), berlin),
         now},
        {"extreme_generated_at_no_zone",
         model({i, c, c, c, c}, StreakWidgetState::atRisk, Date::withTimeIntervalSinceReferenceDate(huge),
               std::nullopt),
         now},
        {"extreme_now", model({i, c, c, c, c}, StreakWidgetState::atRisk, now, berlin),
         Date::withTimeIntervalSinceReferenceDate(huge)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const auto rolled = k.model.rolledForward(k.now, calendar);
        EXPECT_EQ(rolled.calendarDays, k.model.calendarDays);
        EXPECT_EQ(rolled.state, k.model.state);
        EXPECT_EQ(rolled.generatedAt, k.model.generatedAt);
        // The zone is not filled in either: a model without one still has none, unlike after a
        // real roll.
        EXPECT_EQ(rolled.generatedTimeZone, k.model.generatedTimeZone);
    }
}

TEST(StreakWidgetViewModel, GeneratedDayIsTheWritersDay) {
    const Calendar berlin = gregorian("Europe/Berlin");
    // 23:30 on 5 May in Los Angeles is already 08:30 on 6 May in Berlin.
    const Date late = local("America/Los_Angeles", 2024, 5, 5, 23, 30);
    // The writer's date, the 5th, is kept and expressed as the start of that date in the reader's
    // calendar. Converting the instant itself would give the 6th and lose a day in the count.
    EXPECT_EQ(model({}, StreakWidgetState::normal, late, zone("America/Los_Angeles")).generatedDay(berlin),
              local("Europe/Berlin", 2024, 5, 5, 0));
    // Without a writer zone the instant comes back as it is, not moved to the start of its day;
    // rolledForward still counts whole days from it.
    EXPECT_EQ(model({}, StreakWidgetState::normal, late, std::nullopt).generatedDay(berlin), late);
    EXPECT_EQ(model({}, StreakWidgetState::normal, std::nullopt, zone("America/Los_Angeles")).generatedDay(berlin),
              std::nullopt);
}

TEST(StreakWidgetViewModel, NextRefreshDate) {
    struct Case {
        const char* name;
        const char* zone;
        Date now;
        std::optional<double> clockOffset;
        Date expected;
    };
    // The result is the earlier of one hour from now and the next start of day in the model's time
    // base, given in device time. At 23:20 with 1200 seconds of offset the model reads 23:40, so
    // midnight is 20 minutes off and the refresh falls at 23:40 on the device. At 23:55 with 600
    // it is already 00:05 tomorrow, so one hour applies. In Sao Paulo an hour after 23:30 reads
    // 01:30, and the day starting at 01:00 comes first. An offset too large to compute with falls
    // back to one hour.
    const Case cases[] = {
        {"late_evening_midnight", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 10, 23, 30), std::nullopt,
         local("Europe/Berlin", 2024, 5, 11, 0)},
        {"morning_one_hour", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 10, 10), std::nullopt,
         local("Europe/Berlin", 2024, 5, 10, 11)},
        {"exactly_one_hour_before_midnight", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 10, 23), std::nullopt,
         local("Europe/Berlin", 2024, 5, 11, 0)},
        {"offset_already_tomorrow", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 10, 23, 55), 600,
         local("Europe/Berlin", 2024, 5, 11, 0, 55)},
        {"offset_moves_midnight_earlier", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 10, 23, 20), 1200,
         local("Europe/Berlin", 2024, 5, 10, 23, 40)},
        {"day_starting_at_one", "America/Sao_Paulo", local("America/Sao_Paulo", 2018, 11, 3, 23, 30), std::nullopt,
         local("America/Sao_Paulo", 2018, 11, 4, 1)},
        {"extreme_offset_one_hour", "Europe/Berlin", local("Europe/Berlin", 2024, 5, 10, 23, 30), 1e300,
         local("Europe/Berlin", 2024, 5, 11, 0, 30)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // There is no generated time here, so the refresh date can depend only on now, the
        // calendar and the offset.
        const auto value = model({c}, StreakWidgetState::normal, std::nullopt, std::nullopt, k.clockOffset);
        EXPECT_EQ(value.nextRefreshDate(k.now, gregorian(k.zone)), k.expected);
    }
}

TEST(StreakWidgetViewModel, CurrentCalendarOfNonGregorianLocales) {
    // Years and months are numbered differently in these calendars, so day arithmetic that passed
    // their components to a Gregorian date would land on a wrong day.
    for (const char* locale : {"th_TH", "ja_JP@calendar=japanese", "he_IL@calendar=hebrew", "zh_CN@calendar=chinese",
                               "ar_SA@calendar=islamic-umalqura"}) {
        SCOPED_TRACE(locale);
        // Must be set before Calendar::current() reads the default locale, and is undone at the
        // end of each round.
        const ScopedDefaultLocale scoped(locale);
        Calendar calendar = Calendar::current();
        // Replaces the zone of the machine running the test, so the expected dates hold anywhere.
        calendar.setTimeZone(zone("Asia/Tokyo"));
        const Date yesterday22 = local("Asia/Tokyo", 2024, 5, 9, 22);
        const Date today08 = local("Asia/Tokyo", 2024, 5, 10, 8);
        const auto rolled = model({c, c, i, c, c}, StreakWidgetState::normal, yesterday22, zone("Asia/Tokyo"))
                                .rolledForward(today08, calendar);
        EXPECT_EQ(rolled.calendarDays, (std::vector{c, i, c, c, i}));
        EXPECT_EQ(rolled.state, StreakWidgetState::pending);
        EXPECT_EQ(rolled.generatedAt, today08);
        // 22:00 on the 9th in Tokyo is 09:00 on the 9th in New York, so the writer's day is the
        // 9th.
        EXPECT_EQ(model({}, StreakWidgetState::normal, yesterday22, zone("America/New_York")).generatedDay(calendar),
                  local("Asia/Tokyo", 2024, 5, 9, 0));
        // 08:00 plus 15 hours and 1800 seconds is 23:30, so midnight comes before the full hour.
        EXPECT_EQ(model({}, StreakWidgetState::normal, std::nullopt, std::nullopt)
                      .nextRefreshDate(today08 + 15 * 3600 + 1800, calendar),
                  local("Asia/Tokyo", 2024, 5, 11, 0));
    }
}

TEST(StreakWidgetViewModel, Decoding) {
    // The base document: each row below changes one value in it, so a failure points to that value
    // alone.
    const char* full = R"({"streakCount": 12, "state": "atRisk", "calendarDays": ["completed", "frozen", "incomplete"],
        "generatedAt": 737000000.25, "generatedTimeZone": {"identifier": "Europe/Berlin"}, "clockOffset": -12.5})";
    const auto decoded = JSONDecoder().decode<StreakWidgetViewModel>(full);
    EXPECT_EQ(decoded.streakCount, 12);
    EXPECT_EQ(decoded.state, StreakWidgetState::atRisk);
    EXPECT_EQ(decoded.calendarDays, (std::vector{c, f, i}));
    // Dates are plain seconds since the reference date. The fraction .25 is exact in binary, so
    // comparing for equality is sound.
    EXPECT_EQ(decoded.generatedAt, Date::withTimeIntervalSinceReferenceDate(737000000.25));
    EXPECT_EQ(decoded.generatedTimeZone, zone("Europe/Berlin"));
    EXPECT_EQ(decoded.clockOffset, -12.5);
    EXPECT_EQ(json(JSONDecoder().decode<StreakWidgetViewModel>(json(decoded))), json(decoded));

    struct Absent {
        const char* name;
        const char* path;
        // Raw JSON text put in place of the value at the path; nullopt removes the key, which is a
        // different case from the text "null".
        std::optional<const char*> value;
    };
    // The optional fields may be missing or null. A count written as 12.0 is accepted because it
    // has no fractional part, whereas 2.5 fails below.
    for (const auto& k :
         {Absent{"no_generated_at", "generatedAt", std::nullopt}, Absent{"null_zone", "generatedTimeZone", "null"},
          Absent{"null_offset", "clockOffset", "null"}, Absent{"whole_count", "streakCount", "12.0"}}) {
        SCOPED_TRACE(k.name);
        EXPECT_NO_THROW((void)JSONDecoder().decode<StreakWidgetViewModel>(
            edited(full, k.path, k.value ? std::optional<std::string_view>(*k.value) : std::nullopt)));
    }
    const auto minimal =
        JSONDecoder().decode<StreakWidgetViewModel>(R"({"streakCount": 0, "state": "noStreak", "calendarDays": []})");
    EXPECT_FALSE(minimal.generatedAt);
    EXPECT_FALSE(minimal.generatedTimeZone);
    EXPECT_FALSE(minimal.clockOffset);
    // Absent optionals are left out of the output, not written as null.
    EXPECT_EQ(json(minimal), R"({"streakCount":0,"state":"noStreak","calendarDays":[]})");

    struct Failure {
        const char* name;
        const char* path;
        std::optional<const char*> value;
        SharedModels::testing::ExpectedFailure expected;
    };
    // The edit path uses a slash for an array index, while the reported path uses brackets, as in
    // calendarDays[1]. A misspelt or unknown enum string is corrupted data; a value of another
    // JSON type is a mismatch. An unknown zone is reported at its identifier, but a zone given as
    // bare text is reported at the zone itself, as there is no object to look into. "frozen" is a
    // valid day but not a valid state.
    const Failure failures[] = {
        {"missing_count", "streakCount", std::nullopt, {Kind::keyNotFound, "streakCount"}},
        {"fractional_count", "streakCount", "2.5", {Kind::dataCorrupted, "streakCount"}},
        {"unknown_state", "state", R"("frozen")", {Kind::dataCorrupted, "state"}},
        {"state_capitals", "state", R"("AtRisk")", {Kind::dataCorrupted, "state"}},
        {"null_days", "calendarDays", "null", {Kind::valueNotFound, "calendarDays"}},
        {"unknown_day", "calendarDays/1", R"("skipped")", {Kind::dataCorrupted, "calendarDays[1]"}},
        {"date_as_text", "generatedAt", R"("2024-05-10T08:00:00Z")", {Kind::typeMismatch, "generatedAt"}},
        {"unknown_zone",
         "generatedTimeZone",
         R"({"identifier": "Europe/Atlantis"})",
         {Kind::dataCorrupted, "generatedTimeZone.identifier"}},
        {"zone_as_text", "generatedTimeZone", R"("Europe/Berlin")", {Kind::typeMismatch, "generatedTimeZone"}},
        {"offset_as_text", "clockOffset", R"("5")", {Kind::typeMismatch, "clockOffset"}},
    };
    for (const auto& k : failures) {
        SCOPED_TRACE(k.name);
        SharedModels::testing::expectDecodingFailure<StreakWidgetViewModel>(
            edited(full, k.path, k.value ? std::optional<std::string_view>(*k.value) : std::nullopt), k.expected);
    }
}

TEST(WidgetsEnum, Kinds) {
    // Compared with literal text, so renaming an enumerator must leave its kind string as it is.
    EXPECT_EQ(SharedModels::kind(SharedModels::WidgetsEnum::courseUpNext), "courseUpNext");
    EXPECT_EQ(SharedModels::kind(SharedModels::WidgetsEnum::streak), "streak");
}
