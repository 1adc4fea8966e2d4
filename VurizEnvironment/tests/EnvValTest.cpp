/*
 * Checks the environment's fixed values: base URLs must be bare https hosts that map back to their
 * market, and service keys must have the right length and alphabet. Keys come from a
 * ServiceKeys.json in a settings bundle, and an environment variable can replace a single one.
 * Loaded keys are kept between reads, so a test that changes their source calls
 * reloadServiceKeysForTesting before it reads them. The last test builds a small application tree
 * to check which settings file an app extension picks.
 */
#include "VurizEnvironment/EnvVal.hpp"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"
#include "Foundation/URL.h"
#include "Foundation/Bundle.h"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizEnvironment;

namespace {

// The cast matters because the <cctype> functions are undefined for negative char values. An empty
// text passes, so callers check the length as well.
bool allOf(const std::string& text, int (*predicate)(int)) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return predicate(static_cast<unsigned char>(c)) != 0; });
}
// std::isalnum is overloaded once <locale> is included; this wrapper has a single address that can
// be passed as the predicate.
int isAlnum(int c) { return std::isalnum(c); }
// Rejects A to F, so an upper-case key fails the check.
int isLowerHex(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

TEST(EnvVal, EveryBaseURLIsAHostAndMapsBackToItsMarket) {
    struct Case {
        const char* name;
        std::string_view url;
        Market market;
    };
    const Case cases[] = {
        {"apiDev", EnvVal::apiBaseURLDev, Market::global},
        {"apiDevChina", EnvVal::apiBaseURLDevChina, Market::china},
        {"apiStaging", EnvVal::apiBaseURLStaging, Market::global},
        {"apiStagingChina", EnvVal::apiBaseURLStagingChina, Market::china},
        {"apiProduction", EnvVal::apiBaseURLProduction, Market::global},
        {"apiProductionChina", EnvVal::apiBaseURLProductionChina, Market::china},
        {"embeddedDev", EnvVal::embeddedBaseURLDev, Market::global},
        {"embeddedDevChina", EnvVal::embeddedBaseURLDevChina, Market::china},
        {"embeddedStaging", EnvVal::embeddedBaseURLStaging, Market::global},
        {"embeddedStagingChina", EnvVal::embeddedBaseURLStagingChina, Market::china},
        {"embeddedProduction", EnvVal::embeddedBaseURLProduction, Market::global},
        {"embeddedProductionChina", EnvVal::embeddedBaseURLProductionChina, Market::china},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marketFromURLString(c.url), c.market);
        const auto url = Foundation::URL::fromString(c.url);
        // Stops the test here on a failed parse, because the lines below dereference the result.
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme(), "https");
        EXPECT_TRUE(url->host().has_value());
        // Not even a trailing slash is allowed in a base URL.
        EXPECT_EQ(url->percentEncodedPath(), "");
    }
}

TEST(EnvVal, ServiceKeysComeFromTheSettingsFileInTheirForms) {
    EnvVal::detail::reloadServiceKeysForTesting();
    // Length and alphabet are compared instead of the value, so a key can be replaced by another
    // of the same form without a change here.
    for (const auto& key :
         {EnvVal::analyticsWriteKeyDev(), EnvVal::analyticsWriteKeyStaging(), EnvVal::analyticsWriteKeyProduction()}) {
        EXPECT_EQ(key.size(), 32u);
        EXPECT_TRUE(allOf(key, isAlnum));
    }
    EXPECT_EQ(EnvVal::analyticsWriteKeyStagingChina(), "");
    EXPECT_EQ(EnvVal::analyticsWriteKeyProductionChina().size(), 32u);
    EXPECT_TRUE(allOf(EnvVal::analyticsWriteKeyProductionChina(), isLowerHex));
    for (const auto& key : {EnvVal::pushMessagingApiKeyDev(), EnvVal::pushMessagingApiKey()}) {
        EXPECT_EQ(key.size(), 20u);
        EXPECT_TRUE(allOf(key, isLowerHex));
    }
    EXPECT_NE(EnvVal::pushMessagingApiKeyDev(), EnvVal::pushMessagingApiKey());
}

TEST(EnvVal, AnEnvironmentVariableOverridesOneKey) {
    // The variable's name is a prefix followed by the key's name. It has to be set before the
    // reload, which is when it is picked up.
    Foundation::ScopedEnvironmentVariable key("VURIZ_SERVICE_KEY_pushMessagingApiKey", "0123456789abcdef0123");
    EnvVal::detail::reloadServiceKeysForTesting();
    EXPECT_EQ(EnvVal::pushMessagingApiKey(), "0123456789abcdef0123");
    // The neighbouring key still has its usual 20 characters, so the override did not disturb it.
    EXPECT_EQ(EnvVal::pushMessagingApiKeyDev().size(), 20u);
    EnvVal::detail::reloadServiceKeysForTesting();
}

TEST(EnvVal, MainAppValuesKeepTheirForms) {
    EnvVal::detail::reloadServiceKeysForTesting();
    // Two names are expected to give the same value, so a change to one entry has to be made to
    // the other too.
    EXPECT_EQ(EnvVal::serviceKey("uuidTenant"), EnvVal::serviceKey("uuidTenantMirror"));
    EXPECT_EQ(EnvVal::serviceKey("uuidTenant")->size(), 36u);
    EXPECT_EQ(EnvVal::serviceKey("opaqueValueSigning")->size(), 268u);
    EXPECT_EQ(EnvVal::serviceKey("publishableKeyPayments")->size(), 51u);
    // An unknown name gives no value, which callers can tell from a key that is present but empty.
    EXPECT_EQ(EnvVal::serviceKey("noSuchKey"), std::nullopt);
    EXPECT_EQ(marketFromURLString(EnvVal::webAppBaseURLProduction), Market::global);
}

TEST(EnvVal, SupportAddresses) {
    // The comparison covers the length alone: 24 characters for china and 17 for global. An
    // address of another length needs a new number here.
    EXPECT_EQ(EnvVal::supportEmail(Market::china).size(), 24u);
    EXPECT_EQ(EnvVal::supportEmail(Market::global).size(), 17u);
}

// An app extension reads the settings file of its own bundle, else the host application's (two
// folders above its .appex), where the packaging places it once for every program.
TEST(EnvVal, AnAppExtensionFindsTheServiceKeysOfItsHostApplication) {
    TestSupport::TemporaryFolder folder;
    folder.write("Host.app/VurizEnvironment_VurizEnvironment.bundle/ServiceKeys.json",
                 R"({"pushMessagingApiKey": "11111111111111111111"})");
    // This extension gets a folder but no settings file, which forces the lookup up to Host.app.
    // Own.appex below gets its own file with a different value, so the digits show which file was
    // read.
    folder.makeFolder("Host.app/PlugIns/Widget.appex");
    folder.write("Host.app/PlugIns/Own.appex/VurizEnvironment_VurizEnvironment.bundle/ServiceKeys.json",
                 R"({"pushMessagingApiKey": "22222222222222222222"})");
    const struct {
        const char* name;
        const char* mainBundle;
        std::string expected;
    } cases[] = {
        {"fromTheHostApplication", "Host.app/PlugIns/Widget.appex", "11111111111111111111"},
        {"ownCopyFirst", "Host.app/PlugIns/Own.appex", "22222222222222222222"},
        {"notAnExtension", "Host.app/PlugIns", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The override lasts for one pass of the loop. It must be in place before the reload,
        // since the main bundle is where the search for the settings file starts.
        Foundation::ScopedMainBundleOverride main(Foundation::Bundle::atPath((folder.path() / c.mainBundle).string()));
        EnvVal::detail::reloadServiceKeysForTesting();
        EXPECT_EQ(EnvVal::pushMessagingApiKey(), c.expected);
    }
    // The last override has ended with the loop, so this drops the temporary folder's keys for the
    // tests that follow.
    EnvVal::detail::reloadServiceKeysForTesting();
}
