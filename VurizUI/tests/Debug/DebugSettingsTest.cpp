// The debug settings rows: the placement rule, the value's display text, the copy options and the copy
// step, the selection label and the search field's placement.
#include "VurizUI/Debug/DebugSettings.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIFeedback.h"
#include "UIKit/UIPasteboard.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Placement = DebugSettingsValuePlacement;

ViewHost::Options rowOptions(DynamicTypeSize size = DynamicTypeSize::large) {
    EnvironmentValues environment;
    environment.dynamicTypeSize = size;
    // The width of 300 is the line that the placement tests fill or overflow. The height stays
    // open, so a row may grow when its value goes under the title.
    return {.proposal = {300, std::nullopt},
            .environment = environment,
            .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()};
}

// Returns whether the value is drawn on the title's line (else under it).
bool valueBesideTitle(const ViewHost& host, const std::string& title, const std::string& value) {
    // The shown texts: a candidate layout tried but not chosen holds the same texts, laid out nowhere.
    auto shownFrame = [&](const std::string& text) {
        // Gives no frame both when no live text matches and when the match has not been laid out,
        // so the caller has a single condition to test.
        const auto found = host.root().find([&](const ViewRef& r) { return r.text() == text && r.isLive(); });
        return found ? found->frame() : std::nullopt;
    };
    const auto titleFrame = shownFrame(title);
    const auto valueFrame = shownFrame(value);
    // A non-fatal check followed by a plain return, since GoogleTest's ASSERT macros need a
    // function that returns void.
    EXPECT_TRUE(titleFrame && valueFrame) << "the title and the value are shown";
    if (!titleFrame || !valueFrame) return false;
    // Both halves are needed. With a title at x 0 to 50 and y 0 to 20, a value at (60, 0) is
    // beside it, while one at (60, 20) starts where the title ends and counts as under it.
    return valueFrame->minX() > titleFrame->maxX() && valueFrame->minY() < titleFrame->maxY();
}

TEST(DebugSettingsRowContent, TheValueGoesBesideTheTitleWhileTheLineHasRoom) {
    struct Case {
        const char* description;
        Placement placement;
        DynamicTypeSize size;
        const char* value;
        bool beside;
    };
    // Automatic placement has two separate reasons to go under the title: a value too long for the
    // line, and an accessibility text size, which moves even "On". The explicit placements ignore
    // both, so trailing stays beside the title at accessibility3.
    const Case cases[] = {
        {"automatic, short", Placement::automatic, DynamicTypeSize::large, "On", true},
        {"automatic, too long for the line", Placement::automatic, DynamicTypeSize::large,
         "a value long enough to need a line of its own", false},
        {"automatic, accessibility size", Placement::automatic, DynamicTypeSize::accessibility1, "On", false},
        {"below", Placement::below, DynamicTypeSize::large, "On", false},
        {"trailing", Placement::trailing, DynamicTypeSize::accessibility3, "On", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        ViewHost host(DebugSettingsRowContent{"Build", c.value, c.placement, false, false}, rowOptions(c.size));
        EXPECT_EQ(valueBesideTitle(host, "Build", c.value), c.beside);
        EXPECT_EQ(host.size().width, 300);  // stretched to the offered width
    }
}

TEST(DebugSettingsRowContent, ATrailingTitleKeepsItsWidthAndTheValueTakesWhatIsLeft) {
    const std::string title = "A title wider than the whole row can show";
    ViewHost host(DebugSettingsRowContent{title, "value", Placement::trailing, false, false}, rowOptions());
    // The title alone is wider than the 300 points offered, so it is neither shrunk nor wrapped to
    // make room for the value.
    EXPECT_GT(host.root().findText(title)->frame()->width(), 300);
    // Equal heights show that the value stays as tall as the title, although the title has used up
    // the line; it does not wrap into a tall column.
    EXPECT_EQ(host.root().findText("value")->frame()->height(), host.root().findText(title)->frame()->height());
}

TEST(DebugSettingsRowContent, TheValueIsShownWithoutWebSchemesAndInOrangeWhenOverridden) {
    EXPECT_EQ(debugSettingsDisplayText("https://api.example/v1"), "api.example/v1");
    EXPECT_EQ(debugSettingsDisplayText("proxy http://a then https://b"), "proxy a then b");
    EXPECT_EQ(debugSettingsDisplayText("HTTPS://kept"), "HTTPS://kept");
    ViewHost host(DebugSettingsRowContent{"Host", "https://api.example", Placement::below, true, true}, rowOptions());
    // The search is for the shortened text, so finding it also proves that the row draws its
    // display text and not the raw value.
    const auto value = host.root().findText("api.example");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->environment().foregroundColor, Color::orange());
    // The override colours the value alone; the title keeps the primary colour.
    EXPECT_EQ(host.root().findText("Host")->environment().foregroundColor, Color::primary());
}

TEST(DebugSettingsValueRow, CopyOptionsAreOfferedOnlyForCopyableValuesThatSaySomething) {
    struct Case {
        const char* value;
        bool isCopyable;
        bool isSecret;
        bool offered;
    };
    // "Not set" and "Unavailable" stand for the lack of a value, so there is nothing to copy. They
    // are matched exactly: the lower-case "not set" counts as a real value. A secret is not
    // offered even when it is marked copyable.
    const Case cases[] = {
        {"42", true, false, true},      {"Not set", true, false, false}, {"Unavailable", true, false, false},
        {"not set", true, false, true}, {"42", false, false, false},     {"token-123", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const DebugSettingsValueRow row{"Title", c.value, Placement::automatic, false, false, c.isCopyable, c.isSecret};
        // The rule is checked on the row itself and again in the built view, so that offersCopy()
        // and the modifiers which the row applies cannot drift apart.
        EXPECT_EQ(row.offersCopy(), c.offered);
        ViewHost host(row, rowOptions());
        const auto options =
            host.root().find([](const ViewRef& r) { return r.modifier<DebugSettingsCopyOptionsModifier>(); });
        EXPECT_EQ(options.has_value(), c.offered);
        EXPECT_EQ(
            host.root().find([](const ViewRef& r) { return r.modifier<AccessibilityElementModifier>(); }).has_value(),
            c.offered);
    }
}

TEST(DebugSettingsValueRow, CopyingPutsTheWholeValueOnThePasteboardAndAnnouncesIt) {
    // Starts both records afresh, because the comparisons below are with the whole list and an
    // entry from an earlier test would break them.
    UIKit::recordedFeedback(true);
    UIKit::UIAccessibility::recordedPosts(true);
    ViewHost host(DebugConfigurationSummaryRow{"Backend", "https://api.example", Placement::automatic, false},
                  rowOptions());
    const auto options =
        host.root().find([](const ViewRef& r) { return r.modifier<DebugSettingsCopyOptionsModifier>(); });
    // Stops here if the row has no copy options, since the next line dereferences the result.
    ASSERT_TRUE(options);
    const auto* copy = options->modifier<DebugSettingsCopyOptionsModifier>();
    EXPECT_EQ(copy->menuTitle, "Copy value");
    EXPECT_EQ(copy->accessibilityHint, "Long press for copy options");
    EXPECT_EQ(copy->accessibilityActionName, "Copy");
    // Calls the modifier's action directly, without a long press. Nothing is drained afterwards,
    // so the pasteboard, the feedback and the announcement must all be done when the call returns.
    copy->copy();
    // The copied text keeps its scheme, although the row shows it as "api.example".
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "https://api.example");
    EXPECT_EQ(UIKit::recordedFeedback(),
              (std::vector<UIKit::RecordedFeedback>{{false, UIKit::UINotificationFeedbackType::success}}));
    // The announcement names the row's title and not its value.
    EXPECT_EQ(UIKit::UIAccessibility::recordedPosts(),
              (std::vector<UIKit::UIAccessibility::RecordedPost>{
                  {UIKit::UIAccessibility::Notification::announcement, "Copied Backend"}}));
}

TEST(DebugSettingsValueRow, ASecretValueIsMaskedOnScreen) {
    // The row is marked both copyable and secret; being copyable does not uncover the text.
    ViewHost host(DebugSettingsValueRow{"Token", "token-123", Placement::below, false, true, true, true}, rowOptions());
    EXPECT_FALSE(host.root().findText("token-123"));
}

TEST(DebugSettingsSelectionLabel, ShowsACheckmarkOnlyWhenSelectedAndSaysSo) {
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected);
        ViewHost host(DebugSettingsSelectionLabel{"Staging", std::nullopt, selected}, rowOptions());
        const bool hasCheckmark =
            host.root().find([](const ViewRef& r) { return r.image() && r.image()->name == "checkmark"; }).has_value();
        EXPECT_EQ(hasCheckmark, selected);
        const auto value = host.root().find([](const ViewRef& r) { return r.modifier<AccessibilityValueModifier>(); });
        // The state is spoken in both cases: an unselected row says "Not Selected" instead of
        // having no accessibility value.
        EXPECT_EQ(value->modifier<AccessibilityValueModifier>()->value, selected ? "Selected" : "Not Selected");
    }
}

TEST(DebugSettingsSearchBar, UsesTheToolbarFromSystem26On) {
    {
        // The inner block ends this override before the next one begins. 25.4 lies just under the
        // boundary and 26.0 exactly on it, so together they pin the comparison as "26 or later".
        Foundation::ScopedOperatingSystemVersion version({25, 4, 0});
        EXPECT_EQ(DebugSettingsSearchBar::placement(), DebugSettingsSearchBar::Placement::navigationBarDrawerAutomatic);
    }
    Foundation::ScopedOperatingSystemVersion version({26, 0, 0});
    EXPECT_EQ(DebugSettingsSearchBar::placement(), DebugSettingsSearchBar::Placement::toolbar);
}

}  // namespace
}  // namespace VurizUI
