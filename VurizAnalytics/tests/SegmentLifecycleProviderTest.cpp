/*
 * Checks how the stored version and build are read back and then weighed against the running build
 * to choose an installed event, an updated event or none. Each row of a table seeds mock defaults
 * and goes through loadState and then event, so the decision rests on the state that was just
 * loaded. A second test writes through store and storeBuild and reads the values back one by one
 * and as a whole state.
 */
#include "VurizAnalytics/SegmentLifecycleProvider.hpp"

#include <gtest/gtest.h>

#include "VurizFoundation/MockAppDefaults.h"

namespace VurizAnalytics {
namespace {

namespace Provider = SegmentLifecycleProvider;
using Foundation::PlistValue;
using VurizFoundation::DefaultsScope;

// One row: what the defaults hold beforehand, the running build, and the state and event that must
// follow. The running version is "2.0" in every row.
struct Case {
    const char* name;
    std::optional<PlistValue> version;      // under "SEGVersionKey"
    std::optional<PlistValue> build;        // under "SEGBuildKeyV2"
    // Counts only as a number and only when no build is stored: integer 100 loads as "100", while
    // the text "100" is ignored and the launch counts as an install.
    std::optional<PlistValue> legacyBuild;  // under "SEGBuildKey"
    std::string currentBuild;
    Provider::LifecycleState state;
    // None when the loaded build equals the running one, even if the version differs: stored "1.0"
    // and "7" against running "2.0" and "7" gives no event.
    std::optional<Provider::Event> event;
};

TEST(SegmentLifecycleProvider, LoadsTheStateAndDecidesTheLaunchEvent) {
    const std::vector<Case> cases{
        {"nothingStored", {}, {}, {}, "100", {}, Provider::Event::installed("2.0", "100")},
        {"legacyNumberSameBuild", {}, {}, PlistValue::integer(100), "100", {std::nullopt, "100"}, std::nullopt},
        {"legacyNumberNewBuild",
         {},
         {},
         PlistValue::integer(100),
         "101",
         {std::nullopt, "100"},
         Provider::Event::updated("2.0", "101", "", "100")},
        {"legacyNumberWithVersion",
         PlistValue::string("1.9"),
         {},
         PlistValue::integer(100),
         "101",
         {"1.9", "100"},
         Provider::Event::updated("2.0", "101", "1.9", "100")},
        {"legacyText", {}, {}, PlistValue::string("100"), "100", {}, Provider::Event::installed("2.0", "100")},
        {"storedBuildWins",
         PlistValue::string("1.0"),
         PlistValue::string("7"),
         PlistValue::integer(100),
         "7",
         {"1.0", "7"},
         std::nullopt},
        {"newVersionSameBuild",
         PlistValue::string("1.0"),
         PlistValue::string("7"),
         {},
         "7",
         {"1.0", "7"},
         std::nullopt},
        {"buildNotText", {}, PlistValue::integer(7), {}, "7", {}, Provider::Event::installed("2.0", "7")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VurizFoundation::MockAppDefaults defaults;
        defaults.set(c.version, Provider::versionKey, DefaultsScope::global);
        defaults.set(c.build, Provider::buildKey, DefaultsScope::global);
        defaults.set(c.legacyBuild, Provider::legacyBuildKey, DefaultsScope::global);
        const auto state = Provider::loadState(defaults);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(Provider::event(state, "2.0", c.currentBuild), c.event);
        // Loading must leave the legacy value in place, neither moved to the new key nor removed.
        EXPECT_EQ(defaults.object(Provider::legacyBuildKey, DefaultsScope::global), c.legacyBuild);
    }
}

TEST(SegmentLifecycleProvider, StoresTextsAndRemovesOnNone) {
    VurizFoundation::MockAppDefaults defaults;
    Provider::store("2.0", "812", defaults);
    EXPECT_EQ(Provider::lifecycleVersion(defaults), "2.0");
    EXPECT_EQ(Provider::lifecycleBuild(defaults), "812");
    // None takes the build away but leaves the version, so the loaded state below is half filled.
    Provider::storeBuild(std::nullopt, defaults);
    EXPECT_EQ(Provider::lifecycleBuild(defaults), std::nullopt);
    EXPECT_EQ(Provider::loadState(defaults), (Provider::LifecycleState{"2.0", std::nullopt}));
}

}  // namespace
}  // namespace VurizAnalytics
