/*
 * Checks helpers that turn a number of seconds into localized text, other units or whole numbers.
 * Text output rounds to a single unit and has a fallback for huge values, while the whole-number
 * conversions truncate and end the process when the result does not fit.
 */
#include "VurizFoundation/TimeIntervalExt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VurizLocalization/VurizLocalizationKey.h"
#include "TestSupport/CivilTime.h"
#include "TestSupport/ScopedDeviceSettings.h"

using Foundation::Locale;
using TestSupport::ScopedDeviceSettings;
using TestSupport::utc;
namespace TimeIntervalExt = VurizFoundation::TimeIntervalExt;

TEST(TimeIntervalExt, LocalizedDurationShowsOneUnit) {
    ScopedDeviceSettings device("en_US", "UTC");
    struct Case {
        double interval;
        const char* locale;
        const char* text;
    };
    // Below one minute the text is in seconds, from there on in minutes, and 7200 stays 120
    // minutes rather than 2 hours. Minutes are rounded: 90 seconds is 1.5 and shows 2, while 89
    // shows 1.
    const Case cases[] = {
        {0, "en_US", "0 sec"},      {45, "en_US", "45 sec"}, {90, "en_US", "2 min"},  {89, "en_US", "1 min"},
        {7200, "en_US", "120 min"}, {90, "ko_KR", "2분"},    {90, "de_DE", "2 Min."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " " + c.locale);
        EXPECT_EQ(TimeIntervalExt::localizedDuration(c.interval, Locale(c.locale)), c.text);
    }
}

TEST(TimeIntervalExt, LocalizedDurationFallsBackToTheMinutesText) {
    // `localized()` below takes no locale, so the device settings are fixed for it. The fallback
    // drops the fraction: 1e13 / 60 is about 166,666,666,666.7.
    ScopedDeviceSettings device("en_US", "UTC");
    // Beyond what the calendar can count, the minutes text takes over.
    EXPECT_EQ(TimeIntervalExt::localizedDuration(1e13, Locale("en_US")),
              VurizLocalization::VurizLocalizationKey::durationMinutes(166'666'666'666).localized());
    EXPECT_EQ(TimeIntervalExt::localizedDuration(std::nan(""), Locale("en_US")), "");
    EXPECT_EQ(TimeIntervalExt::localizedDuration(std::numeric_limits<double>::infinity(), Locale("en_US")), "");
}

TEST(TimeIntervalExt, Conversions) {
    EXPECT_EQ(TimeIntervalExt::milliseconds(0.0015), 1);
    // Truncation goes toward zero, so -1.5 ms becomes -1 and not -2.
    EXPECT_EQ(TimeIntervalExt::milliseconds(-0.0015), -1);
    EXPECT_EQ(TimeIntervalExt::wholeSeconds(59.9), 59);
    EXPECT_EQ(TimeIntervalExt::wholeSeconds(-59.9), -59);
    EXPECT_EQ(TimeIntervalExt::minutes(90), 1.5);
    EXPECT_TRUE(TimeIntervalExt::isUnderOneMinute(59.99));
    // Negative intervals count as under one minute, whatever their size.
    EXPECT_TRUE(TimeIntervalExt::isUnderOneMinute(-120));
    EXPECT_FALSE(TimeIntervalExt::isUnderOneMinute(60));
    EXPECT_EQ(TimeIntervalExt::fromMinutes(1.5), 90);
    EXPECT_EQ(TimeIntervalExt::fromHours(2), 7200);
}

TEST(TimeIntervalExtDeathTest, WholeNumbersOutOfRangeStopTheProcess) {
    EXPECT_DEATH(TimeIntervalExt::wholeSeconds(std::numeric_limits<double>::infinity()),
                 "wholeSeconds: the interval does not fit a 64-bit integer");
    // 1e17 seconds would fit a 64-bit integer, but the 1e20 milliseconds it converts to do not, so
    // the check must apply to the scaled value.
    EXPECT_DEATH(TimeIntervalExt::milliseconds(1e17), "milliseconds: the interval does not fit a 64-bit integer");
    EXPECT_DEATH(TimeIntervalExt::wholeSeconds(std::nan("")), "wholeSeconds");
}
