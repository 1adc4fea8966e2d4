/*
 * Covers a process-wide switch for invisible automation markers and the two ways of planting one:
 * a declarative modifier and a UIKit view attached to a host. The switch can be set directly,
 * requested through an environment map, or turned on at first read by the test runner's variable.
 * A marker publishes an identifier and a value without catching touches or changing what is drawn.
 * Because the whole process shares the switch, the tests that set it in this process use a fixture
 * that puts it back.
 */
#include "VurizUI/Automation/AutomationStateMarkers.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Automation/AutomationStateMarkerView.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Restores the switch a test changes.
class AutomationSwitchTest : public ::testing::Test {
protected:
    ~AutomationSwitchTest() override { AutomationStateMarkers::setEnabled(savedSwitch); }
    // Read when the fixture is built, before the test body can change the switch; the destructor
    // writes it back even after a failed assertion.
    bool savedSwitch = AutomationStateMarkers::isEnabled();
    Dispatch::MainQueueTestScope scope;
};

TEST_F(AutomationSwitchTest, OnlyTheExactRequestSwitchesMarkersOnAndNothingSwitchesThemOff) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool enabledAfter;
    };
    // The value has to be the exact text 1; "true", "01" and an empty value are turned down, and
    // so is another variable set to 1.
    const Case cases[] = {{{}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", "true"}}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", "01"}}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", ""}}, false},
                          {{{"OTHER", "1"}}, false},
                          {{{"VURIZ_AUTOMATION_MARKERS", "1"}}, true}};
    for (const auto& c : cases) {
        // Switched off before every case, since a request can turn markers on but does not turn
        // them off.
        AutomationStateMarkers::setEnabled(false);
        AutomationStateMarkers::enableIfRequested(c.environment);
        EXPECT_EQ(AutomationStateMarkers::isEnabled(), c.enabledAfter);
    }
    // The last case left the switch on, so these two calls show that neither an empty environment
    // nor a 0 reverts it.
    AutomationStateMarkers::enableIfRequested({});
    AutomationStateMarkers::enableIfRequested({{"VURIZ_AUTOMATION_MARKERS", "0"}});
    EXPECT_TRUE(AutomationStateMarkers::isEnabled());
}

// Runs in a fresh process, so the switch is read for the first time there.
TEST(AutomationSwitchStart, FollowsTheTestRunnersVariableWhateverItsValue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 3 for on and 4 for off, as its memory is not
    // visible here. Setting the variable to an empty value is enough to get 3.
    EXPECT_EXIT(
        {
            setenv("XCTestConfigurationFilePath", "", 1);
            std::exit(AutomationStateMarkers::isEnabled() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
    // The variable is removed explicitly because the child could inherit it from the environment
    // the tests run in.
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
    for (const auto& c :
         {Case{true, "lesson.summary", true}, Case{true, std::nullopt, false}, Case{false, "lesson.summary", false}}) {
        AutomationStateMarkers::setEnabled(c.enabled);
        ViewHost host(ViewExt::automationStateMarker(Text("Summary"), c.identifier, "ready"),
                      {.proposal = {200, 100}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        const auto marker = host.root().find("AutomationStateMarker");
        ASSERT_EQ(marker.has_value(), c.planted);
        if (!marker) continue;
        EXPECT_TRUE(host.root().findIdentifier("lesson.summary"));
        // The gate must sit on the marker itself, so that touches pass to the content while the
        // content's own hit testing is left alone.
        const auto hitGate = marker->modifier<AllowsHitTestingModifier>();
        ASSERT_NE(hitGate, nullptr);
        EXPECT_FALSE(hitGate->enabled);
        const auto value =
            host.root().find([](const ViewRef& r) { return r.modifier<AccessibilityValueModifier>() != nullptr; });
        ASSERT_TRUE(value);
        EXPECT_EQ(value->modifier<AccessibilityValueModifier>()->value, "ready");
    }
}

TEST_F(AutomationSwitchTest, TheDeclarativeMarkerHostsAUIKitMarkerView) {
    AutomationStateMarkers::setEnabled(true);
    ViewHost host(ViewExt::automationStateMarker(View(Color::white()).frame(80, 40), "lesson.summary", "ready"),
                  {.proposal = {80, 40}});
    scope.queue().runUntilIdle();
    // Drawn through the UIKit renderer, the clear marker leaves the content as it is.
    const auto pixel = renderToPixels(host).colorAt(40, 20);
    EXPECT_EQ(pixel.red, 255);
    EXPECT_EQ(pixel.alpha, 255);
    EXPECT_TRUE(host.root().find("HostedUIView"));
}

// Pairs what is set with what is reported: a value without an identifier is held back, so loading
// goes in and nothing comes out.
struct MarkerRefreshCase {
    std::optional<std::string> identifier;
    std::optional<std::string> value;
    bool hidden;
    std::string reportedIdentifier;
    std::optional<std::string> reportedValue;
};

TEST(AutomationStateMarkerView, ShowsWhatItCarriesOnlyWithAnIdentifier) {
    const MarkerRefreshCase cases[] = {
        {std::nullopt, std::nullopt, true, "", std::nullopt},
        {std::nullopt, "loading", true, "", std::nullopt},
        {"lesson.summary", std::nullopt, false, "lesson.summary", std::nullopt},
        {"lesson.summary", "loading", false, "lesson.summary", "loading"},
    };
    for (const auto& c : cases) {
        AutomationStateMarkerView marker;
        marker.setIdentifier(c.identifier);
        marker.setValue(c.value);
        EXPECT_EQ(marker.isHidden(), c.hidden);
        EXPECT_EQ(marker.accessibilityIdentifier(), c.reportedIdentifier);
        EXPECT_EQ(marker.accessibilityValue(), c.reportedValue);
        EXPECT_FALSE(marker.isAccessibilityElement());
        EXPECT_FALSE(marker.isUserInteractionEnabled());
        EXPECT_EQ(marker.backgroundColor(), UIKit::UIColor::clear());
    }
    // Taking the identifier away keeps the value for when one comes back.
    AutomationStateMarkerView marker;
    marker.setIdentifier("a");
    marker.setValue("ready");
    marker.setIdentifier(std::nullopt);
    // The value is withheld, not erased, which is why setting b brings back ready without another
    // setValue call.
    EXPECT_EQ(marker.accessibilityValue(), std::nullopt);
    marker.setIdentifier("b");
    EXPECT_EQ(marker.accessibilityValue(), "ready");
    EXPECT_FALSE(marker.isHidden());
}

TEST_F(AutomationSwitchTest, AUIKitScreenGetsAMarkerOnlyWhileMarkersAreOn) {
    EXPECT_TRUE(AutomationStateMarkerView::makeIfEnabled(true));
    EXPECT_EQ(AutomationStateMarkerView::makeIfEnabled(false), nullptr);
    EXPECT_EQ(AutomationStateMarkerView::makeIfEnabled(true)->frame(), (CGRect{}));

    auto host = std::make_shared<UIKit::UIView>(CGRect{0, 0, 200, 100});
    AutomationStateMarkers::setEnabled(false);
    auto marker = std::make_shared<AutomationStateMarkerView>();
    // Attaching checks the switch on its own, so even a marker built directly is not added while
    // markers are off.
    marker->attach(*host);
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(AutomationSwitchTest, AnAttachedMarkerSitsBehindTheContentAtTheHostsSizeAndTakesNoTouches) {
    AutomationStateMarkers::setEnabled(true);
    auto host = std::make_shared<UIKit::UIView>(CGRect{0, 0, 200, 100});
    auto button = std::make_shared<UIKit::UIView>(CGRect{10, 10, 50, 30});
    host->addSubview(button);
    auto marker = AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled());
    marker->attach(*host);
    marker->setIdentifier("lesson.summary");
    ASSERT_EQ(host->subviews().size(), 2u);
    // The button was added first, yet the marker comes out at the front of the list, which is the
    // bottom of the drawing order.
    EXPECT_EQ(host->subviews().front(), marker);
    host->layoutIfNeeded();
    EXPECT_EQ(marker->frame(), (CGRect{0, 0, 200, 100}));
    // Resizing the host shows that the marker follows later layout and does not just copy the size
    // at attach time.
    host->setFrame({0, 0, 320, 240});
    host->layoutIfNeeded();
    EXPECT_EQ(marker->frame(), (CGRect{0, 0, 320, 240}));

    // The point (20, 20) falls in the button, which spans 10 to 60 across and 10 to 40 down; (150,
    // 80) falls on the marker, which must yield to the host.
    EXPECT_EQ(host->hitTest({20, 20}), button);
    EXPECT_EQ(host->hitTest({150, 80}), host);
}

TEST(AccessibilityIdentifierIfPresent, SetsOnlyAGivenIdentifier) {
    Dispatch::MainQueueTestScope scope;
    ViewHost given(ViewExt::accessibilityIdentifier(Text("chip"), std::optional<std::string>("filter.chip")), {});
    EXPECT_TRUE(given.root().findIdentifier("filter.chip"));
    ViewHost none(ViewExt::accessibilityIdentifier(Text("chip"), std::nullopt), {});
    // No identifier means no modifier at all, rather than one with an empty name.
    EXPECT_FALSE(
        none.root().find([](const ViewRef& r) { return r.modifier<AccessibilityIdentifierModifier>() != nullptr; }));
}

TEST(AutomationStateMarkerViewArchive, IsRefused) {
    // The pattern is a regular expression, so the parentheses are escaped to match literally.
    EXPECT_DEATH(AutomationStateMarkerView{UIKit::NSCoder{}}, "init\\(coder:\\) has not been implemented");
}

}  // namespace
}  // namespace VurizUI
