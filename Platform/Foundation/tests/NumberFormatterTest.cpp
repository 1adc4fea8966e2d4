/*
 * Checks the exact text a number formatter gives for plain, decimal, percent and currency styles
 * in several locales. A helper sets the locale and then the style, and the tests adjust rounding,
 * currency code or digit limits before formatting. Expected strings include the no-break space,
 * U+00A0, where the format puts one.
 */
#include "Foundation/NumberFormatter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Foundation::Locale;
using Foundation::NumberFormatter;

namespace {

NumberFormatter make(const char* locale, NumberFormatter::Style style) {
    NumberFormatter formatter;
    formatter.setLocale(Locale(locale));
    formatter.setNumberStyle(style);
    return formatter;
}

}  // namespace

TEST(NumberFormatter, PercentRoundingDownNeverReachesTheNextWhole) {
    NumberFormatter formatter = make("en_US", NumberFormatter::Style::percent);
    formatter.setRoundingMode(NumberFormatter::RoundingMode::down);
    struct Case {
        double value;
        const char* text;
    };
    // Rounding down cuts toward zero: 0.999 is 99.9 percent and gives 99%, and -0.999 gives -99%,
    // not -100%.
    const Case cases[] = {{0.999, "99%"}, {0.5, "50%"},     {1.0, "100%"},
                          {0.0049, "0%"}, {-0.999, "-99%"}, {1.2345, "123%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatter.string(c.value), c.text);
    }
    // A new locale keeps the rounding mode, so the result is still 99; only half-even turns 99.9
    // into 100.
    formatter.setLocale(Locale("de_DE"));
    EXPECT_EQ(formatter.string(0.999), "99\u00a0%");
    formatter.setRoundingMode(NumberFormatter::RoundingMode::halfEven);
    EXPECT_EQ(formatter.string(0.999), "100\u00a0%");
}

TEST(NumberFormatter, CurrencyFollowsCodeThenLocale) {
    struct Case {
        const char* name;
        const char* locale;
        std::optional<std::string> code;
        double amount;
        std::optional<std::string> text;
    };
    // A code picks the sign and the locale picks the layout, so USD in de_DE reads 1,50 and then
    // $. The won has no fraction digits, so 12345.5 rounds to 12,346.
    const Case cases[] = {
        {"locale_currency", "en_US", std::nullopt, 12345.5, "$12,345.50"},
        {"won_has_no_fraction", "ko_KR", std::nullopt, 12345.5, "₩12,346"},
        {"code_wins", "de_DE", "USD", 1.5, "1,50\u00a0$"},
        {"lower_case_code", "en_US", "krw", 1500, "₩1,500"},
        {"no_region_generic_sign", "en", std::nullopt, 1.5, "¤1.50"},
        {"unknown_code_written_as_is", "en_US", "ZZZ", 1.5, "ZZZ\u00a01.50"},
        {"malformed_code", "en_US", "1AB", 1.5, std::nullopt},
        {"empty_code", "en_US", "", 1.5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberFormatter formatter = make(c.locale, NumberFormatter::Style::currency);
        // Nullopt falls back to the locale's currency, while an empty string counts as a malformed
        // code and yields no text.
        formatter.setCurrencyCode(c.code);
        EXPECT_EQ(formatter.string(c.amount), c.text);
    }
}

TEST(NumberFormatter, StyleDefaultsAndDigitOverrides) {
    EXPECT_EQ(make("en_US", NumberFormatter::Style::none).string(12345.678), "12346");
    EXPECT_EQ(make("en_US", NumberFormatter::Style::decimal).string(12345.6789), "12,345.679");
    EXPECT_EQ(make("de_DE", NumberFormatter::Style::decimal).string(12345.6789), "12.345,679");
    NumberFormatter formatter = make("en_US", NumberFormatter::Style::decimal);
    formatter.setMaximumFractionDigits(1);
    formatter.setMinimumFractionDigits(1);
    EXPECT_EQ(formatter.string(2), "2.0");
    // The minimum is still 1 here, yet 2.75 prints as 3: a negative maximum acts as zero and
    // overrides the minimum.
    formatter.setMaximumFractionDigits(-5);
    EXPECT_EQ(formatter.string(2.75), "3");
    // The copy must keep its decimal style when the original turns to percent.
    const NumberFormatter copy = formatter;
    formatter.setNumberStyle(NumberFormatter::Style::percent);
    EXPECT_EQ(copy.string(2.75), "3");
}
