/*
 * Checks how a locale identifier is taken apart and written again: its canonical and BCP 47 forms,
 * its language, region, script and currency, and its form with the likely parts filled in. Both
 * tests build a Locale from each row's text and compare what it answers.
 */
#include "Foundation/Locale.h"

#include <gtest/gtest.h>

using Foundation::Locale;

TEST(Locale, ReadsIdentifiers) {
    struct Case {
        const char* name;
        const char* identifier;
        const char* canonical;
        const char* bcp47;
        std::optional<std::string> language;
        std::optional<std::string> region;
        std::optional<std::string> currency;
    };
    // Hyphens and underscores are both read, and the canonical form uses underscores. The currency
    // follows the region, so "pl" alone has neither. An empty identifier stays empty but is "und"
    // in BCP 47.
    const Case cases[] = {
        {"hyphenated", "ko-KR", "ko_KR", "ko-KR", "ko", "KR", "KRW"},
        {"underscored", "de_DE", "de_DE", "de-DE", "de", "DE", "EUR"},
        {"script", "zh-Hant-TW", "zh_Hant_TW", "zh-Hant-TW", "zh", "TW", "TWD"},
        {"language_only", "pl", "pl", "pl", "pl", std::nullopt, std::nullopt},
        {"posix", "en_US_POSIX", "en_US_POSIX", "en-US-u-va-posix", "en", "US", "USD"},
        {"empty", "", "", "und", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Locale locale(c.identifier);
        EXPECT_EQ(locale.identifier(), c.canonical);
        EXPECT_EQ(locale.bcp47Identifier(), c.bcp47);
        EXPECT_EQ(locale.languageCode(), c.language);
        EXPECT_EQ(locale.regionCode(), c.region);
        EXPECT_EQ(locale.currencyCode(), c.currency);
    }
    EXPECT_EQ(Locale::posix(), Locale("en_US_POSIX"));
}

TEST(Locale, ScriptsAndLikelySubtags) {
    struct Case {
        const char* name;
        const char* identifier;
        std::optional<std::string> script;
        const char* maximal;
    };
    // The script is reported only when the identifier spells it out: "zh-HK" has none, yet its
    // maximal form contains Hant. An unknown language comes back unchanged, while an empty
    // identifier becomes en_Latn_US.
    const Case cases[] = {
        {"hong_kong_is_traditional", "zh-HK", std::nullopt, "zh_Hant_HK"},
        {"chinese_alone_is_simplified", "zh", std::nullopt, "zh_Hans_CN"},
        {"macau", "zh_MO", std::nullopt, "zh_Hant_MO"},
        {"singapore", "zh-SG", std::nullopt, "zh_Hans_SG"},
        {"explicit_script", "zh-Hant", "Hant", "zh_Hant_TW"},
        {"korean", "ko", std::nullopt, "ko_Kore_KR"},
        {"unknown_language", "qqq", std::nullopt, "qqq"},
        {"empty", "", std::nullopt, "en_Latn_US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Locale locale(c.identifier);
        EXPECT_EQ(locale.scriptCode(), c.script);
        EXPECT_EQ(locale.maximalIdentifier(), c.maximal);
    }
}
