/*
 * Checks how dates travel through the JSON coders: which texts parse, what the formatters write,
 * and how the decoder and the two encoders treat a date field, errors included. The fixture
 * changes the process-wide ICU time zone and locale before each test and puts them back
 * afterwards. Expected values are seconds since 1970 in UTC, so a result that picked up the Tokyo
 * offset would be nine hours off.
 */
#include "VurizFoundation/VurizJSONCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "Foundation/ProcessInfo.h"

namespace VurizFoundation {
namespace {

using Foundation::Date;

// Runs each test in Tokyo with a Thai (Buddhist calendar) locale, so nothing may depend on either.
class VurizJSONCodingTest : public ::testing::Test {
protected:
    // The old zone has to be fetched before the new one is installed. adoptDefault takes ownership
    // of the zone passed to it, so that pointer is not kept here. ICU calls do nothing when status
    // already holds an error, hence the U_ZERO_ERROR start.
    VurizJSONCodingTest() {
        savedZone_.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("th_TH"), status);
    }
    ~VurizJSONCodingTest() override {
        // setDefault copies the zone, unlike adoptDefault, so savedZone_ still owns its object and
        // frees it after this body.
        icu::TimeZone::setDefault(*savedZone_);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
    }

    Foundation::ScopedEnvironmentVariable zone_{"TZ", "Asia/Tokyo"};
    Foundation::ScopedEnvironmentVariable language_{"LANG", "th_TH.UTF-8"};
    std::unique_ptr<icu::TimeZone> savedZone_;
    // Member initialisers run before the constructor body, so this copy is taken before the body
    // installs the Thai locale.
    icu::Locale savedLocale_ = icu::Locale::getDefault();
};

// 2024-05-01 12:30:00 UTC.
constexpr double noonThirty = 1714566600.0;

struct DateCase {
    const char* name;
    const char* text;
    std::optional<double> since1970;
};

TEST_F(VurizJSONCodingTest, ParseDateTriesTheThreeForms) {
    // An offset of +02:00 means 10:30 UTC, 7200 seconds earlier. One to nine fraction digits are
    // accepted but only milliseconds kept, so .123456 becomes .123; none after the dot, or ten,
    // fail. A bare day is midnight UTC; midnight in Tokyo would give 1714489200. February 30 is
    // refused, not rolled over into March.
    const DateCase cases[] = {
        {"internet_utc", "2024-05-01T12:30:00Z", noonThirty},
        {"internet_offset", "2024-05-01T12:30:00+02:00", noonThirty - 7200},
        {"milliseconds", "2024-05-01T12:30:00.250Z", noonThirty + 0.25},
        {"milliseconds_offset", "2024-05-01T12:30:00.250+02:00", noonThirty - 7200 + 0.25},
        {"one_fraction_digit", "2024-05-01T12:30:00.5Z", noonThirty + 0.5},
        {"six_fraction_digits", "2024-05-01T12:30:00.123456Z", noonThirty + 0.123},
        {"nine_fraction_digits", "2024-05-01T12:30:00.123456789Z", noonThirty + 0.123},
        {"ten_fraction_digits", "2024-05-01T12:30:00.1234567891Z", std::nullopt},
        {"dot_without_digits", "2024-05-01T12:30:00.Z", std::nullopt},
        {"day_only", "2024-05-01", 1714521600.0},
        {"blank_instead_of_T", "2024-05-01 12:30", std::nullopt},
        {"trailing_text", "2024-05-01T12:30:00Zjunk", std::nullopt},
        {"impossible_day", "2024-02-30", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto date = VurizJSONCoding::parseDate(c.text);
        // Both sides must agree on having a value before the expected one is dereferenced. The
        // tolerance absorbs rounding in the doubles and is still far below a millisecond.
        ASSERT_EQ(date.has_value(), c.since1970.has_value());
        if (date) { EXPECT_NEAR(date->timeIntervalSince1970(), *c.since1970, 1e-6); }
    }
}

TEST_F(VurizJSONCodingTest, EachFormatterReadsOnlyItsForm) {
    // The formatters don't overlap: a fraction is refused by the first and required by the second.
    // That is why parseDate has to try several forms.
    EXPECT_TRUE(VurizJSONCoding::internetDateTimeFormatter().date("2024-05-01T12:30:00Z"));
    EXPECT_FALSE(VurizJSONCoding::internetDateTimeFormatter().date("2024-05-01T12:30:00.250Z"));
    EXPECT_FALSE(VurizJSONCoding::fractionalSecondsFormatter().date("2024-05-01T12:30:00Z"));
    EXPECT_FALSE(VurizJSONCoding::dayFormatter().date("2024-05-01T12:30:00Z"));
}

TEST_F(VurizJSONCodingTest, FormatDateWritesMillisecondsInUTC) {
    EXPECT_EQ(VurizJSONCoding::formatDate(Date::withTimeIntervalSince1970(noonThirty + 0.25)),
              "2024-05-01T12:30:00.250Z");
    EXPECT_EQ(VurizJSONCoding::formatDate(Date::withTimeIntervalSince1970(0)), "1970-01-01T00:00:00.000Z");
    // With the Buddhist calendar of the Thai locale the year would come out as 2567, which is 2024
    // plus 543.
    EXPECT_EQ(VurizJSONCoding::dayFormatter().string(Date::withTimeIntervalSince1970(noonThirty)), "2024-05-01");
}

struct Stamp {
    Date at;
    static constexpr auto codingFields() { return std::tuple{Foundation::field("at", &Stamp::at)}; }
};

TEST_F(VurizJSONCodingTest, DecoderReadsDateStrings) {
    const auto stamp = VurizJSONCoding::makeDecoder().decode<Stamp>(R"({"at": "2024-05-01"})");
    EXPECT_EQ(stamp.at, Date::withTimeIntervalSince1970(1714521600.0));
}

TEST_F(VurizJSONCodingTest, UnreadableDateStringFailsWithTheText) {
    try {
        (void)VurizJSONCoding::makeDecoder().decode<Stamp>(R"({"at": "2024-05-01 12:30"})");
        FAIL() << "expected dataCorrupted";
    } catch (const Foundation::DecodingError& error) {
        // The value has the right JSON type but unreadable text, so this is corrupted data, in
        // contrast to the number in the next test. The message must quote the text unchanged, and
        // the path must name the field.
        EXPECT_TRUE(error.isDataCorrupted());
        EXPECT_EQ(error.contextDebugDescription(), "Cannot decode date string 2024-05-01 12:30");
        EXPECT_EQ(Foundation::codingPathDescription(error.codingPath()), "at");
    }
}

TEST_F(VurizJSONCodingTest, NumberIsATypeMismatch) {
    // A number is rejected even though it could be taken for a count of seconds.
    try {
        (void)VurizJSONCoding::makeDecoder().decode<Stamp>(R"({"at": 736000000})");
        FAIL() << "expected typeMismatch";
    } catch (const Foundation::DecodingError& error) { EXPECT_TRUE(error.isTypeMismatch()); }
}

TEST_F(VurizJSONCodingTest, EncodersRoundTripThroughTheDecoder) {
    const Date date = Date::withTimeIntervalSince1970(noonThirty + 0.25);
    const std::string precise = VurizJSONCoding::makeEncoder().encodeToString(Stamp{date});
    EXPECT_EQ(precise, R"({"at":"2024-05-01T12:30:00.250Z"})");
    EXPECT_NEAR(VurizJSONCoding::makeDecoder().decode<Stamp>(precise).at.timeIntervalSince1970(),
                date.timeIntervalSince1970(), 1e-6);

    // This encoder drops the quarter second, so decoding gives back noonThirty itself and not the
    // original date. The same decoder reads both outputs.
    const std::string whole = VurizJSONCoding::makeISO8601Encoder().encodeToString(Stamp{date});
    EXPECT_EQ(whole, R"({"at":"2024-05-01T12:30:00Z"})");
    EXPECT_EQ(VurizJSONCoding::makeDecoder().decode<Stamp>(whole).at, Date::withTimeIntervalSince1970(noonThirty));
}

}  // namespace
}  // namespace VurizFoundation
