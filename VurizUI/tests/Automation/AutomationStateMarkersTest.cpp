#include "VurizUI/Automation/AutomationStateMarkers.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Restores the switch a test changes.
class AutomationSwitchTest : public ::testing::Test {
protected:
    ~AutomationSwitchTest() override { AutomationStateMarkers::setEnabled(savedSwitch); }
    bool savedSwitch = AutomationStateMarkers::isEnabled();
    Dispatch::MainQueueTestScope scope;
};

TEST_F(AutomationSwitchTest, OnlyTheExactRequestSwitchesMarkersOnAndNothingSwitchesThemOff) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool enabledAfter;
    };
    const Case cases[] = {{{}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", "true"}}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", "01"}}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", ""}}, false},
                          {{{"OTHER", "1"}}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", "1"}}, true}};
    for (const auto& c : cases) {
        AutomationStateMarkers::setEnabled(false);
        AutomationStateMarkers::enableIfRequested(c.environment);
        EXPECT_EQ(AutomationStateMarkers::isEnabled(), c.enabledAfter);
    }
    AutomationStateMarkers::enableIfRequested({});
    AutomationStateMarkers::enableIfRequested({{"VURIZ_AUTOMATION_MARKERS", "0"}});
    EXPECT_TRUE(AutomationStateMarkers::isEnabled());
}

// Runs in a fresh process, so the switch is read for the first time there.
TEST(AutomationSwitchStart, FollowsTheTestRunnersVariableWhateverItsValue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("XCTestConfigurationFilePath", "", 1);
            std::exit(AutomationStateMarkers::isEnabled() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            unsetenv("XCTestConfigurationFilePath");
            std::exit(AutomationStateMarkers::isEnabled() ? 3 : 4);
        },
        ::testing::ExitedWithCode(4), "");
}

TEST_F(AutomationSwitchTest, MarkerNeedsTheSwitchAndAnIdentifier) {
    struct Case {
        bool enabled;
        std::optional<std::string> identifier;
        bool planted;
    };
    for (const auto& c : {Case{true, "lesson.summary", true}, Case{true, std::nullopt, false},
                          Case{false, "lesson.summary", false}}) {
        AutomationStateMarkers::setEnabled(c.enabled);
        ViewHost host(ViewExt::automationStateMarker(Text("Summary"), c.identifier, "ready"),
                      {.proposal = {200, 100}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        const auto marker = host.root().find("AutomationStateMarker");
        ASSERT_EQ(marker.has_value(), c.planted);
        if (!marker) continue;
        EXPECT_TRUE(host.root().findIdentifier("lesson.summary"));
        const auto hitGate = marker->modifier<AllowsHitTestingModifier>();
        ASSERT_NE(hitGate, nullptr);
        EXPECT_FALSE(hitGate->enabled);
        const auto value = host.root().find([](const ViewRef& r) { return r.modifier<AccessibilityValueModifier>() != nullptr; });
        ASSERT_TRUE(value);
        EXPECT_EQ(value->modifier<AccessibilityValueModifier>()->value, "ready");
    }
}

TEST(AccessibilityIdentifierIfPresent, SetsOnlyAGivenIdentifier) {
    Dispatch::MainQueueTestScope scope;
    ViewHost given(ViewExt::accessibilityIdentifier(Text("chip"), std::optional<std::string>("filter.chip")), {});
    EXPECT_TRUE(given.root().findIdentifier("filter.chip"));
    ViewHost none(ViewExt::accessibilityIdentifier(Text("chip"), std::nullopt), {});
    EXPECT_FALSE(none.root().find([](const ViewRef& r) { return r.modifier<AccessibilityIdentifierModifier>() != nullptr; }));
}

}  // namespace
}  // namespace VurizUI
