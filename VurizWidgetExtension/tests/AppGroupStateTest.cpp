/*
 * Checks what the widgets learn from the app group: whether the user counts as signed out, the
 * stored streak bytes and the container's path. A WidgetTestSystem stands in for the stores. The
 * functions under test get no handle to it, so it has to exist, and be filled or broken, before
 * they are called.
 */
#include "VurizWidgetExtension/AppGroupState.h"

#include <gtest/gtest.h>

#include "support/WidgetTestSystem.h"

namespace VurizWidgetExtension {
namespace {

using Foundation::PlistValue;
using testing::WidgetTestSystem;
using namespace UserDefaultsExt;

constexpr std::string_view kIdKey = cachedLastSignedInUserIdDefaultsKey;

TEST(AppGroupState, SignedOutMatrix) {
    struct Case {
        const char* name;
        std::optional<bool> migrated;           // the suite's flag; none = absent
        std::optional<std::string> suiteId;     // id in the suite
        std::optional<std::string> standardId;  // id in the standard store
        bool suiteUnopenable;
        bool signedOut;
        std::optional<std::string> suiteIdAfter;
        std::optional<std::string> standardIdAfter;
    };
    // Signed out needs positive proof: the flag is true and neither store has an id. A flag that
    // is absent or false, or a suite that cannot be opened, gives signed in.
    const Case cases[] = {
        {"flagAbsentNoIds", std::nullopt, std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt},
        {"flagFalseNoIds", false, std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt},
        {"flagTrueIdInSuite", true, "u1", "u9", false, false, "u1", "u9"},
        {"flagTrueIdOnlyInStandard", true, std::nullopt, "u2", false, false, "u2", std::nullopt},
        {"flagTrueNoIds", true, std::nullopt, std::nullopt, false, true, std::nullopt, std::nullopt},
        {"suiteUnopenable", std::nullopt, std::nullopt, "u3", true, false, std::nullopt, "u3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each row, so that ids and flags of one row do not reach the next.
        WidgetTestSystem system;
        if (c.suiteUnopenable) system.breakAppGroups();
        if (auto suite = system.suite()) {
            if (c.migrated) suite->set(didMigrateCachedUserIDToAppGroupKey, PlistValue::boolean(*c.migrated));
            if (c.suiteId) suite->set(kIdKey, PlistValue::string(*c.suiteId));
        }
        if (c.standardId) system.standard()->set(kIdKey, PlistValue::string(*c.standardId));

        // The call can change the stores, so they are read back after it. With the flag true and
        // "u2" only in the standard store, the id ends in the suite and is gone from the standard
        // store. If the suite has "u1" already, the standard store's "u9" stays where it is.
        EXPECT_EQ(isSignedOutForWidgets(Foundation::UserDefaults::Deadline::after(widgetRequestBudget)), c.signedOut);
        if (auto suite = system.suite()) { EXPECT_EQ(suite->stringForKey(kIdKey), c.suiteIdAfter); }
        EXPECT_EQ(system.standard()->stringForKey(kIdKey), c.standardIdAfter);
    }
}

TEST(AppGroupState, UnopenableSuiteGivesNothing) {
    WidgetTestSystem system;
    system.breakAppGroups();
    EXPECT_EQ(appGroupWidgetStreakData(), std::nullopt);
    EXPECT_EQ(appGroupContainerURL(), std::nullopt);
}

TEST(AppGroupState, StreakDataAndContainer) {
    WidgetTestSystem system;
    EXPECT_EQ(appGroupWidgetStreakData(), std::nullopt);
    // A value of the wrong type under the key counts as no data.
    system.suite()->set("widget-streak-data", PlistValue::string("not data"));
    EXPECT_EQ(appGroupWidgetStreakData(), std::nullopt);
    system.storeStreakJSON("{}");
    // The bytes come back as stored, without a check that they describe a streak.
    EXPECT_EQ(appGroupWidgetStreakData(), (std::vector<std::uint8_t>{'{', '}'}));

    const auto container = appGroupContainerURL();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->path(), system.root() + "/AppGroups/group.com.vuriz");
}

}  // namespace
}  // namespace VurizWidgetExtension
