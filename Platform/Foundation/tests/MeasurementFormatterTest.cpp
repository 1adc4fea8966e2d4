/*
 * Checks the text a formatter makes from a number and a unit, as its style, locale, unit options
 * and fraction digits change. The settings stay on the formatter between calls, so the order of
 * the setters matters in these tests.
 */
#include "Foundation/MeasurementFormatter.h"

#include <gtest/gtest.h>

using Foundation::Locale;
using Foundation::Measurement;
using Foundation::MeasurementFormatter;

TEST(MeasurementFormatter, WritesUnitsInTheStyleAsked) {
    MeasurementFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setUnitOptions(MeasurementFormatter::UnitOptions::providedUnit);
    formatter.setMaximumFractionDigits(0);
    struct Case {
        MeasurementFormatter::UnitStyle style;
        Measurement measurement;
        const char* text;
    };
    // With no fraction digits allowed, 5.4 minutes is written as 5. The long style picks singular
    // or plural by the value.
    const Case cases[] = {
        {MeasurementFormatter::UnitStyle::shortStyle, {5, "minute"}, "5m"},
        {MeasurementFormatter::UnitStyle::mediumStyle, {5.4, "minute"}, "5 min"},
        {MeasurementFormatter::UnitStyle::longStyle, {1, "hour"}, "1 hour"},
        {MeasurementFormatter::UnitStyle::longStyle, {3, "kilometer"}, "3 kilometers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        formatter.setUnitStyle(c.style);
        EXPECT_EQ(formatter.string(c.measurement), c.text);
    }
    // A formatter already used must follow a new locale, with no English text left from before.
    formatter.setLocale(Locale("ko_KR"));
    formatter.setUnitStyle(MeasurementFormatter::UnitStyle::mediumStyle);
    EXPECT_EQ(formatter.string({5, "minute"}), "5분");
}

TEST(MeasurementFormatter, NaturalScaleUsesTheLocalesUnit) {
    MeasurementFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    // No unit option is set yet, so kilometers become miles for this locale: 3 / 1.609344 is
    // 1.86411, cut to three decimals.
    EXPECT_EQ(formatter.string({3, "kilometer"}), "1.864 mi");
    formatter.setUnitOptions(MeasurementFormatter::UnitOptions::providedUnit);
    EXPECT_EQ(formatter.string({3, "kilometer"}), "3 km");
}

TEST(MeasurementFormatter, UnknownUnitGivesNoText) {
    const MeasurementFormatter formatter;
    // A unit it does not know, or an empty one, gives a result that tests false, not a bare
    // number.
    EXPECT_FALSE(formatter.string({3, "furlong-per-fortnight-x"}));
    EXPECT_FALSE(formatter.string({3, ""}));
}
