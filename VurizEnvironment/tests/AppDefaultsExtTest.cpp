/*
 * Checks how the overrides and resolved markets are stored, which gates hide them and which scope
 * each is read from. Most cases use a fake store whose debug switch, contents and read count can
 * be set or inspected; the last one runs on the real settings store. Build flags are registered
 * per test through a scoped object, because the storefront override depends on them as well as on
 * the debug switch.
 */
#include "VurizEnvironment/AppDefaultsExt.hpp"

#include <gtest/gtest.h>

#include "VurizEnvironment/StorefrontResolver.hpp"
#include "support/FakeAppDefaults.hpp"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "TestSupport/TemporarySystemRoot.h"
#include "VurizFoundation/VurizAppDefaults.h"

using VurizFoundation::DefaultsScope;
using namespace VurizEnvironment;
using VurizEnvironment::testing::FakeAppDefaults;
using VurizEnvironment::testing::ScopedMainAppValues;

TEST(AppDefaultsExt, MarketOverrideIsHonouredInEveryBuild) {
    ScopedMainAppValues values({.isProduction = true});
    FakeAppDefaults defaults;
    // A production build with the debug switch off is the strictest setting, and the market
    // override must still work in it.
    defaults.debugEnabled = false;
    AppDefaultsExt::setMarketOverride(defaults, Market::china);
    EXPECT_EQ(defaults.stored(DefaultsScope::global, "marketOverrideKey"), "china");
    EXPECT_EQ(AppDefaultsExt::marketOverride(defaults), Market::china);
    AppDefaultsExt::setMarketOverride(defaults, std::nullopt);
    // Clearing must leave no entry behind, not an empty string.
    EXPECT_EQ(defaults.stored(DefaultsScope::global, "marketOverrideKey"), std::nullopt);
    EXPECT_EQ(AppDefaultsExt::marketOverride(defaults), std::nullopt);
}

TEST(AppDefaultsExt, StoredTextOutsideRawValuesReadsAsNone) {
    FakeAppDefaults defaults;
    // Raw values match by exact case, so "China", "US" and "CHINA" are all unknown although their
    // lower-case forms are valid.
    defaults.values[{DefaultsScope::global, "marketOverrideKey"}] = "China";
    defaults.values[{DefaultsScope::global, "storefrontCountryOverrideKey"}] = "US";
    defaults.values[{DefaultsScope::appGroup, "lastResolvedMarketKey"}] = "CHINA";
    EXPECT_EQ(AppDefaultsExt::marketOverride(defaults), std::nullopt);
    EXPECT_EQ(selectedStorefrontCountryOverride(defaults), std::nullopt);
    EXPECT_EQ(StorefrontResolver::lastResolvedMarket(defaults), std::nullopt);
    // Reading unknown text must not erase or rewrite it.
    EXPECT_EQ(defaults.stored(DefaultsScope::global, "marketOverrideKey"), "China");
}

TEST(AppDefaultsExt, StorefrontOverrideNeedsDebugBuildAndDebugSwitch) {
    struct Case {
        const char* name;
        VurizMainAppValues flags;
        bool debugSwitch;
        std::optional<StorefrontCountryCode> expected;
        // Tells whether the fake should have counted a read, which separates a refusal made before
        // reading from a value that was read.
        bool storeRead;
    };
    // The first row closes the build gate and the last row closes the debug switch; either one
    // alone hides the override. The production debug row shows that the debug flag opens the build
    // gate by itself.
    const Case cases[] = {
        {"productionRelease", {.isProduction = true}, true, std::nullopt, false},
        {"productionDebug", {.isProduction = true, .isDebug = true}, true, StorefrontCountryCode{"JP"}, true},
        {"dev", {.isDev = true}, true, StorefrontCountryCode{"JP"}, true},
        {"staging", {.isStaging = true}, true, StorefrontCountryCode{"JP"}, true},
        {"stagingSwitchOff", {.isStaging = true}, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMainAppValues values(c.flags);
        FakeAppDefaults defaults;
        defaults.debugEnabled = c.debugSwitch;
        // Writing passes no gate, so the value is present in every row and a nullopt result can
        // only come from reading.
        AppDefaultsExt::setStorefrontCountryOverride(defaults, StorefrontCountryOverride::jp);
        EXPECT_EQ(storefrontCountryOverride(defaults), c.expected);
        EXPECT_EQ(defaults.reads > 0, c.storeRead);
    }
}

TEST(AppDefaultsExt, SelectedStorefrontOverrideIsGatedOnlyByTheDebugSwitch) {
    // In this build storefrontCountryOverride() would give nullopt, so the value read below shows
    // that the selection ignores the build flags.
    ScopedMainAppValues values({.isProduction = true});
    FakeAppDefaults defaults;
    AppDefaultsExt::setStorefrontCountryOverride(defaults, StorefrontCountryOverride::kr);
    EXPECT_EQ(selectedStorefrontCountryOverride(defaults), StorefrontCountryOverride::kr);
    defaults.debugEnabled = false;
    EXPECT_EQ(selectedStorefrontCountryOverride(defaults), std::nullopt);
    // The switch is still off here: clearing has to work even while the selection cannot be read.
    AppDefaultsExt::setStorefrontCountryOverride(defaults, std::nullopt);
    EXPECT_EQ(defaults.stored(DefaultsScope::global, "storefrontCountryOverrideKey"), std::nullopt);
}

TEST(StorefrontResolver, StoredMarketsAreReadFromTheAppGroup) {
    FakeAppDefaults defaults;
    defaults.values[{DefaultsScope::appGroup, "lastResolvedMarketKey"}] = "china";
    defaults.values[{DefaultsScope::appGroup, "lastResolvedStorefrontMarketKey"}] = "global";
    // A decoy with the opposite value: a read from the wrong scope would give global instead of
    // china.
    defaults.values[{DefaultsScope::global, "lastResolvedMarketKey"}] = "global";
    EXPECT_EQ(StorefrontResolver::lastResolvedMarket(defaults), Market::china);
    EXPECT_EQ(StorefrontResolver::lastResolvedStorefrontMarket(defaults), Market::global);
    // Without an app-group store the result is none; the decoy in the global scope must not step
    // in.
    defaults.hasAppGroupStore = false;
    EXPECT_EQ(StorefrontResolver::lastResolvedMarket(defaults), std::nullopt);
    EXPECT_EQ(StorefrontResolver::lastResolvedStorefrontMarket(defaults), std::nullopt);
}

// The program's own settings store: overrides in the standard defaults, resolved markets in the
// app-group suite that the main app shares with the extensions.
TEST(AppDefaultsExt, ProductionStoreKeepsOverridesAndResolvedMarketsApart) {
    // Declared first and so destroyed last, after the stores made below.
    TestSupport::TemporarySystemRoot root;
    ScopedMainAppValues values({.isStaging = true});
    auto program = std::make_shared<VurizFoundation::VurizAppDefaults>(
        nullptr, std::optional<std::string>("group.com.example.markets"), [] { return true; });
    // The override and the resolved market are both china here, so the second store below is what
    // tells the two scopes apart.
    AppDefaultsExt::setMarketOverride(*program, Market::china);
    AppDefaultsExt::setStorefrontCountryOverride(*program, StorefrontCountryOverride::jp);
    storeResolvedMarket(*program, lastResolvedMarketKey, Market::china);
    EXPECT_EQ(AppDefaultsExt::marketOverride(*program), Market::china);
    EXPECT_EQ(storefrontCountryOverride(*program), StorefrontCountryCode{"JP"});
    EXPECT_EQ(StorefrontResolver::lastResolvedMarket(*program), Market::china);
    // Looks into the app-group suite directly, to show that the value lies there and was not just
    // read back through the same helper.
    EXPECT_EQ(program->appGroupDefaults()->stringForKey("lastResolvedMarketKey"), "china");

    // Another program of the group sees the resolved market but not this program's overrides.
    auto extension = std::make_shared<VurizFoundation::VurizAppDefaults>(
        nullptr, std::optional<std::string>("group.com.example.markets"), [] { return false; });
    EXPECT_EQ(StorefrontResolver::lastResolvedMarket(*extension), Market::china);
    EXPECT_EQ(storefrontCountryOverride(*extension), std::nullopt);  // its debug gate is closed
    auto withoutGroup = std::make_shared<VurizFoundation::VurizAppDefaults>(nullptr, std::nullopt, nullptr);
    // With no group identifier there is no shared suite to read, so the market stored above stays
    // out of reach.
    EXPECT_EQ(StorefrontResolver::lastResolvedMarket(*withoutGroup), std::nullopt);
}
