/*
 * Checks the market types: the exact raw strings of Market and StorefrontCountryOverride, the
 * country codes and display names of the overrides, and the order in which SessionMarkets picks a
 * preferred market. Raw values are what gets parsed back, so their spelling and case are part of
 * the contract.
 */
#include "VurizEnvironment/Market.hpp"

#include <unicode/locid.h>

#include <gtest/gtest.h>

using namespace VurizEnvironment;

TEST(Market, RawValuesAreExact) {
    EXPECT_EQ(Foundation::fromRawValue<Market>("global"), Market::global);
    EXPECT_EQ(Foundation::fromRawValue<Market>("china"), Market::china);
    EXPECT_EQ(Foundation::fromRawValue<Market>("China"), std::nullopt);
    EXPECT_EQ(Foundation::rawValue(Market::china), "china");
}

TEST(StorefrontCountryOverride, RawValuesAndCountryCodes) {
    const char* raw[] = {"us", "kr", "tw", "jp", "gb", "de", "br", "in", "cn"};
    const char* codes[] = {"US", "KR", "TW", "JP", "GB", "DE", "BR", "IN", "CN"};
    const auto entries = Foundation::allRawValueEntries<StorefrontCountryOverride>();
    // Must stop the test on a mismatch, because the loop indexes both nine-element arrays by the
    // number of entries.
    ASSERT_EQ(entries.size(), 9u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(raw[i]);
        const auto country = Foundation::fromRawValue<StorefrontCountryOverride>(raw[i]);
        ASSERT_TRUE(country);
        // Ties the arrays to the order of the entries: at index 3, "jp" must parse to the fourth
        // entry.
        EXPECT_EQ(*country, entries[i].value);
        EXPECT_EQ(Foundation::rawValue(*country), raw[i]);
        EXPECT_EQ(countryCode(*country), codes[i]);
        // The upper-case country code is output and does not parse as a raw value: "jp" is
        // accepted, "JP" is not.
        EXPECT_EQ(Foundation::fromRawValue<StorefrontCountryOverride>(codes[i]), std::nullopt);
    }
}

TEST(StorefrontCountryOverride, DisplayNameInTheCurrentLocale) {
    // ICU's default locale is shared by the whole process, so it is saved here and put back at the
    // end; displayName reads it at each call.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    EXPECT_EQ(displayName(StorefrontCountryOverride::jp), "Japan (JP)");
    EXPECT_EQ(displayName(StorefrontCountryOverride::gb), "United Kingdom (GB)");
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    EXPECT_EQ(displayName(StorefrontCountryOverride::de), "Deutschland (DE)");
    icu::Locale::setDefault(previous, status);
}

TEST(SessionMarkets, PreferredMarketTakesCurrentThenOverrideThenLast) {
    // The current session wins over both an override and the last session; without it the override
    // wins, and the last session comes after that.
    const SessionMarkets globalNow{.current = Market::global, .last = Market::china};
    EXPECT_EQ(globalNow.preferredMarket(Market::china), Market::global);
    const SessionMarkets onlyLast{.current = std::nullopt, .last = Market::china};
    EXPECT_EQ(onlyLast.preferredMarket(Market::global), Market::global);
    EXPECT_EQ(onlyLast.preferredMarket(std::nullopt), Market::china);
    EXPECT_EQ(SessionMarkets::none.preferredMarket(std::nullopt), std::nullopt);
    EXPECT_EQ(SessionMarkets::none, SessionMarkets{});
    EXPECT_NE(onlyLast, SessionMarkets::none);
}
