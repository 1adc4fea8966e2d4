/*
 * Hosts the declarative empty state at a phone-like width and checks its texts, layout,
 * accessibility and badge colour. Most tests build a view, lay it out in a ViewHost and search the
 * resulting tree by text, type or identifier. The button test goes further and taps by
 * coordinates, while the colour test renders the badge and reads a pixel. The automation marker
 * depends on a process-wide switch, which the fixture saves and puts back around every test.
 */
#include "VurizUI/EmptyStates/EmptyStateView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;
using Testing::frameOf;
using Testing::literalKey;
using VurizDesignTokens::VurizIcon;
using Tone = EmptyStateView::Tone;

class EmptyStateViewTest : public ::testing::Test {
protected:
    // Restoring in the destructor also covers a test that ends early on a failed ASSERT.
    ~EmptyStateViewTest() override { AutomationStateMarkers::setEnabled(savedSwitch); }
    // Read while the fixture is built, before a test body can change the switch.
    bool savedSwitch = AutomationStateMarkers::isEnabled();
    Dispatch::MainQueueTestScope scope;
};

TEST_F(EmptyStateViewTest, ShowsTheBadgeTitleDescriptionAndAFullWidthButton) {
    int taps = 0;
    ViewHost host(EmptyStateView(VurizIcon::checkmark, Tone::success, literalKey("All caught up"),
                                 literalKey("New lessons show up here."),
                                 EmptyStateView::Action{literalKey("Start a lesson"), "empty.start", [&] { ++taps; }}),
                  fixedMetrics({390, 600}));
    // Compares the full list in order, so an extra text or a changed order fails too.
    EXPECT_EQ(host.root().texts(),
              (std::vector<std::string>{"All caught up", "New lessons show up here.", "Start a lesson"}));
    const auto button = host.root().findIdentifier("empty.start");
    ASSERT_TRUE(button);
    // The button fills the 390 points less 32 points of margins, so it is 358 wide whatever its
    // title.
    EXPECT_EQ(frameOf(button).size.width, 390 - 32);
    const auto badge = host.root().find<EmptyStateBadge>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(frameOf(badge).size, (CGSize{96, 96}));
    EXPECT_LT(frameOf(badge).maxY(), frameOf(host.root().findText("All caught up")).minY());
    ASSERT_TRUE(host.root().findText("Start a lesson"));
    // Taps the middle of the laid-out button rather than calling the action, so the button must
    // really be reachable at that place.
    host.tap({frameOf(button).midX(), frameOf(button).midY()});
    // The count is read only after queued work has run.
    scope.queue().runUntilIdle();
    EXPECT_EQ(taps, 1);
}

TEST_F(EmptyStateViewTest, OnlyTheTitleIsAnAccessibilityHeader) {
    ViewHost host(EmptyStateView(VurizIcon::checkmark, Tone::success, literalKey("All caught up"),
                                 literalKey("New lessons show up here.")),
                  fixedMetrics({390, 600}));
    // Collects every accessibility element by label. Comparing the whole map later also shows that
    // the badge adds no labelled element of its own.
    std::map<std::string, bool> isHeader;
    for (const auto& element : accessibilityElements(host)) {
        isHeader[element.label] = element.traits.contains(AccessibilityTraits::isHeader());
    }
    EXPECT_EQ(isHeader, (std::map<std::string, bool>{{"All caught up", true}, {"New lessons show up here.", false}}));
}

TEST_F(EmptyStateViewTest, WithoutDescriptionOrActionShowsOnlyTheTitle) {
    ViewHost host(EmptyStateView(VurizIcon::exclamationmark, Tone::neutral, literalKey("Something went wrong")),
                  fixedMetrics({390, 400}));
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"Something went wrong"});
    // An empty state without an action must build no button at all, not an empty or hidden one.
    EXPECT_FALSE(host.root().find("Button"));
}

TEST_F(EmptyStateViewTest, LongCopyWrapsAt284Points) {
    const std::string title = "You haven't favorited any conversation topics so far, not a single one of them";
    ViewHost host(EmptyStateView(VurizIcon::heartFill, Tone::neutral, literalKey(title)), fixedMetrics({390, 800}));
    const CGRect frame = frameOf(host.root().findText(title));
    // The host offers 390 points, so the limit of 284 comes from the view itself and not from the
    // lack of room.
    EXPECT_LE(frame.size.width, 284);
    ViewHost oneLine(EmptyStateView(VurizIcon::heartFill, Tone::neutral, literalKey("Short")),
                     fixedMetrics({390, 800}));
    // More than twice the height of a one-line title means at least three lines: the text wraps
    // and is not cut off after a line or two.
    EXPECT_GT(frame.size.height, 2 * frameOf(oneLine.root().findText("Short")).size.height);
}

TEST_F(EmptyStateViewTest, TheMarkerNeedsMarkersOnAndAnIdentifier) {
    struct Case {
        const char* name;
        bool enabled;
        std::optional<std::string> identifier;
        bool marked;
    };
    // The marker needs both conditions, and each of the last two cases takes away just one of
    // them.
    const Case cases[] = {{"onWithIdentifier", true, "empty.saved", true},
                          {"onWithoutIdentifier", true, std::nullopt, false},
                          {"off", false, "empty.saved", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutomationStateMarkers::setEnabled(c.enabled);
        // The action's handler may be null here because the button is never tapped.
        ViewHost host(EmptyStateView(VurizIcon::starFill, Tone::neutral, literalKey("Nothing"), std::nullopt,
                                     EmptyStateView::Action{literalKey("Go"), std::nullopt, nullptr}, c.identifier),
                      fixedMetrics({390, 400}));
        EXPECT_EQ(host.root().find("AutomationStateMarker").has_value(), c.marked);
        // The identifier belongs to the marker alone: with markers off it is nowhere in the tree,
        // not even on the empty state's own container.
        EXPECT_EQ(host.root().findIdentifier("empty.saved").has_value(), c.marked);
        // An action without identifier gives a button without one.
        EXPECT_FALSE(host.root().find([](const ViewRef& r) {
            // Any identifier other than the marker's counts as a find, so a button given an empty
            // or made-up one fails as well.
            const auto* id = r.modifier<AccessibilityIdentifierModifier>();
            return id && id->identifier != "empty.saved";
        }));
    }
}

TEST_F(EmptyStateViewTest, TheToneChoosesTheCircleColourAndTheBadgeIs96Points) {
    auto circleColour = [](Tone tone) {
        // The badge is hosted alone and with default options, so its 96 points are its own size
        // and not a share of an offered one.
        ViewHost host(EmptyStateBadge{VurizIcon::starFill, tone}, fixedMetrics());
        EXPECT_EQ(host.size(), (CGSize{96, 96}));
        // Inside the circle, above the 48-point glyph and its shadow.
        return renderToPixels(host, {.scale = 1}).colorAt(48, 5);
    };
    const auto neutral = circleColour(Tone::neutral);
    const auto success = circleColour(Tone::success);
    EXPECT_EQ(neutral, (UIKit::UIImagePixels::RGBA8{0xD1, 0xD8, 0xE4, 0xFF}));
    EXPECT_EQ(success, (UIKit::UIImagePixels::RGBA8{0x16, 0x8A, 0x6A, 0xFF}));
}

}  // namespace
}  // namespace VurizUI
