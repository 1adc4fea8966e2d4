/*
 * Checks the conversion of a store's country text into a two-letter upper-case code, and what that
 * code offers afterwards: its market, a hash and a localized name. Text that is not a known two-
 * or three-letter region gives no code, so callers have to handle an empty result.
 */
#include "VurizEnvironment/StorefrontCountryCode.hpp"

#include <unicode/locid.h>

#include <gtest/gtest.h>

using namespace VurizEnvironment;

TEST(StorefrontCountryCode, ConvertsWhatTheStoreReports) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    // Length alone is not enough: "XX" and "ABC" have a valid shape but name no region, and "419"
    // is a region number without a letter code. The strings with a NUL are built with an explicit
    // length, since a plain literal would end at the NUL.
    const Case cases[] = {
        {"alpha2Upper", "US", "US"},
        {"alpha2Lower", "us", "US"},
        {"alpha3China", "CHN", "CN"},
        {"alpha3Lower", "chn", "CN"},
        {"alpha3Japan", "JPN", "JP"},
        {"alpha3Britain", "GBR", "GB"},
        {"alpha3Taiwan", "TWN", "TW"},
        {"alpha3Korea", "KOR", "KR"},
        {"oneCharacter", "U", std::nullopt},
        {"fourCharacters", "USAX", std::nullopt},
        {"empty", "", std::nullopt},
        {"absent", std::nullopt, std::nullopt},
        {"unknownRegion", "XX", std::nullopt},
        {"unknownAlpha3", "ABC", std::nullopt},
        {"numericRegion", "419", std::nullopt},
        {"nonLetters", "U1", std::nullopt},
        // ICU reads an identifier up to a NUL: "CN" and a NUL would be taken for China.
        {"nulAfterACode", std::string("CN\0", 3), std::nullopt},
        {"nulInside", std::string("C\0N", 3), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto code = StorefrontCountryCode::fromStorefrontCountryCode(c.text);
        EXPECT_EQ(code ? std::optional<std::string>(code->alpha2) : std::nullopt, c.expected);
    }
}

TEST(StorefrontCountryCode, MarketConstantsAndNames) {
    EXPECT_EQ(StorefrontCountryCode::cn.market(), Market::china);
    EXPECT_EQ(StorefrontCountryCode::tw.market(), Market::global);
    // A code built directly is not normalized. Lower-case "cn" does not equal the constant "CN"
    // and so counts as global; text from outside should go through fromStorefrontCountryCode.
    EXPECT_EQ(StorefrontCountryCode{"cn"}.market(), Market::global);
    EXPECT_EQ(StorefrontCountryCode::in.alpha2, "IN");
    EXPECT_EQ(std::hash<StorefrontCountryCode>{}(StorefrontCountryCode::jp), std::hash<std::string>{}("JP"));
    // The default locale is process-wide state, so it is restored below.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    EXPECT_EQ(StorefrontCountryCode::jp.localizedName(), "Japan");
    // An unknown region has no name; the code itself is not handed back in its place.
    EXPECT_EQ(StorefrontCountryCode{"QQ"}.localizedName(), std::nullopt);
    icu::Locale::setDefault(previous, status);
}
