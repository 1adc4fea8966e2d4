// The catalogue pages of the switch, the radio button and the robot holding card, reached through
// the debug catalogue's registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/SelectionControls.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/RawValue.h"
#include "VurizUI/Illustrations/RobotHoldingCard.h"
#include "VurizUI/Toggles/RadioButton.h"
#include "VurizUIPreviews/Illustrations/RobotHoldingCardPreview.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using DebugScreenPreviews::DebugScreenPreview;

// Returns the first preview with this title. The list is static and discovered once, so the
// reference stays valid after the call. An unknown title throws, which ends the calling test as a
// failure.
const DebugScreenPreview& togglePreview(const std::string& title) {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(), [&](const auto& p) { return p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

// Takes the first text inside each match as its title, in the order the tree is searched. Each
// match must therefore contain at least one text.
std::vector<std::string> togglePageTitles(const ViewRef& root, std::string_view component) {
    std::vector<std::string> out;
    for (const auto& ref : root.findAll(component)) out.push_back(ref.texts().front());
    return out;
}

// The queue scope belongs to the fixture, so it exists before a test body creates its host and
// outlives that host.
class TogglePagesTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // Hosts the page and brings it to rest: the first drain runs the work queued while hosting,
    // the update applies its results, and the second drain runs whatever that update queued.
    // Frames read earlier could still change.
    std::unique_ptr<ViewHost> page(const std::string& title) {
        auto h = std::make_unique<ViewHost>(togglePreview(title).getView(), Testing::fixedMetrics({390, 3000}));
        scope.queue().runUntilIdle();  // readers measure, then the page settles
        h->update();
        scope.queue().runUntilIdle();
        return h;
    }
    // Taps the middle of the frame, then drains the queue so that the next lookup sees the result.
    // A tap that nothing takes fails the test, but the assertion returns only from this helper and
    // the test body goes on.
    void tapAt(ViewHost& h, const CGRect& f) {
        ASSERT_TRUE(h.tap({f.midX(), f.midY()}));
        scope.queue().runUntilIdle();
    }
};

TEST_F(TogglePagesTest, TheEntriesAreListedWithTheirSections) {
    EXPECT_EQ(togglePreview("Design System - Switch").sectionName, "Design System");
    EXPECT_EQ(togglePreview("Design System - Radio button").sectionName, "Design System");
    EXPECT_EQ(togglePreview("Robot").sectionName, "Unit Personalization");
}

TEST_F(TogglePagesTest, TheSwitchPageTurnsOnAndDisablesItsFirstSwitch) {
    auto h = page("Design System - Switch");
    EXPECT_EQ(togglePageTitles(h->root(), "ShowcaseSection"),
              (std::vector<std::string>{"Interactive", "States", "Dark"}));
    EXPECT_EQ(togglePageTitles(h->root(), "ShowcaseItem"),
              (std::vector<std::string>{"Tap to toggle", "Off / On — enabled", "Off / On — disabled",
                                        "Off / On — enabled, then disabled"}));
    tapAt(*h, *h->root().findText("Off")->frame());
    EXPECT_TRUE(h->root().findText("On"));
    tapAt(*h, *h->root().findText("Disable the switch above")->frame());
    // Looked up again from the root, because the label changed from "Off" to "On" and the
    // environment must be the one after disabling.
    const auto first = h->root().findText("On");
    ASSERT_TRUE(first);  // disabled, still on
    EXPECT_FALSE(first->environment().isEnabled);
    EXPECT_FALSE(h->tap({first->frame()->midX(), first->frame()->midY()}));
    // The dark item renders in the dark scheme.
    const auto dark = h->root().findAll("ShowcaseItem").back();
    // Two showcases of an off and an on switch: each drawn toggle holds the toggle it rebuilds, and an
    // off one also the hidden switch that sizes its off track.
    const auto toggles = dark.findAll("Toggle");
    // An off switch counts three toggles (drawn, rebuilt, sizing) and an on switch two (drawn,
    // rebuilt), so one showcase has 5 and the two together 10.
    ASSERT_EQ(toggles.size(), 2u * (3 + 2));
    for (const auto& t : toggles) EXPECT_EQ(t.environment().colorScheme, ColorScheme::dark);
    // The enabled showcase comes first and the disabled one last, so the two ends of the list
    // stand for both states.
    EXPECT_TRUE(toggles.front().environment().isEnabled);
    EXPECT_FALSE(toggles.back().environment().isEnabled);
}

TEST_F(TogglePagesTest, TheRadioPageGroupsAnswerOnTheCirclesOrTheRows) {
    auto h = page("Design System - Radio button");
    EXPECT_EQ(togglePageTitles(h->root(), "ShowcaseSection"), (std::vector<std::string>{"Component", "Sticker sheet"}));
    EXPECT_EQ(togglePageTitles(h->root(), "ShowcaseItem"),
              (std::vector<std::string>{"Tap the circle", "Tap the row", "Disabled", "Light", "Dark"}));
    // Reads the selection of each button in a group, in tree order. It searches from the root on
    // every call, so a call after a tap sees the rebuilt components and not those found before it.
    const auto selectedIn = [&](std::string_view group) {
        std::vector<bool> out;
        for (const auto& r : h->root().find(group)->findAll<RadioButton>()) {
            out.push_back(
                r.element().nodeAs<DeclarativeUI::detail::ComponentNode<RadioButton>>()->component.isSelected);
        }
        return out;
    };
    const auto circles = *h->root().find("RadioButtonCircleGroupShowcase");
    // A tap on a label changes nothing; a tap on the circle selects.
    const auto labelB = circles.findText("Option B");
    EXPECT_FALSE(h->tap({labelB->frame()->midX(), labelB->frame()->midY()}));
    const auto radioB = circles.findAll<RadioButton>()[1];
    tapAt(*h, *radioB.frame());
    EXPECT_EQ(selectedIn("RadioButtonCircleGroupShowcase"), (std::vector<bool>{false, true, false}));
    // Anywhere in a row, the spacer too, selects it.
    const auto rows = *h->root().find("RadioButtonRowGroupShowcase");
    const CGRect rowC = *rows.findText("Option C")->frame();
    // Only the centre of this strip matters: it is one point wide, so the tap lands at x = 300.5,
    // halfway down the label's height and away from the label itself.
    tapAt(*h, CGRect{300, rowC.minY(), 1, rowC.height()});
    EXPECT_EQ(selectedIn("RadioButtonRowGroupShowcase"), (std::vector<bool>{false, false, true}));
}

TEST_F(TogglePagesTest, TheDisabledGroupWakesUpWithItsSelectionKept) {
    auto h = page("Design System - Radio button");
    // A function and not a stored reference, since the page changes when the toggle is tapped and
    // each step needs the current group.
    const auto group = [&] { return *h->root().find("RadioButtonDisabledShowcase"); };
    const auto radio = group().findAll<RadioButton>()[2];
    EXPECT_FALSE(radio.environment().isEnabled);
    EXPECT_FALSE(h->tap({radio.frame()->midX(), radio.frame()->midY()}));
    // The group's own toggle enables its buttons; the same third button that refused the tap above
    // accepts it below.
    tapAt(*h, *group().find<Toggle>()->frame());
    const auto awake = group().findAll<RadioButton>();
    // The first button is checked before the next tap, which moves the selection to the third.
    EXPECT_TRUE(awake[0].element().nodeAs<DeclarativeUI::detail::ComponentNode<RadioButton>>()->component.isSelected);
    tapAt(*h, *awake[2].frame());
    EXPECT_TRUE(group()
                    .findAll<RadioButton>()[2]
                    .element()
                    .nodeAs<DeclarativeUI::detail::ComponentNode<RadioButton>>()
                    ->component.isSelected);
}

TEST(RobotHoldingCardPreview, ContentRawValuesInOrder) {
    std::vector<std::string> raw;
    for (auto c : RobotHoldingCardPreview::allCases) raw.emplace_back(Foundation::rawValue(c));
    EXPECT_EQ(raw, (std::vector<std::string>{"Short Text", "Button", "Long Text"}));
    EXPECT_EQ(Foundation::fromRawValue<RobotHoldingCardPreview::Content>("Long Text"),
              RobotHoldingCardPreview::Content::longText);
    // The lookup is case-sensitive, so a different capitalisation gives no value.
    EXPECT_FALSE(Foundation::fromRawValue<RobotHoldingCardPreview::Content>("long text"));
}

TEST_F(TogglePagesTest, TheRobotCardGrowsWithTheLongSample) {
    auto h = page("Robot");
    const auto card = [&] { return *h->root().find<RobotHoldingCard>(); };
    EXPECT_TRUE(card().findText("Short text"));
    // The card as framed to the fraction (its outer frames are the reader's, as wide as the page).
    const auto framed = [&] { return *card().frame(2); };
    // 72% of the 390-point page is 280.8 points; the tolerance only absorbs floating-point
    // rounding.
    EXPECT_NEAR(framed().width(), 390 * 0.72, 1e-9);
    // Kept as a number, because the framed lookup gives the new height once the long sample is
    // showing.
    const CGFloat shortHeight = framed().height();
    // The platform's segmented picker: a tap on its "Long Text" segment.
    const CGRect segment = *h->root().findText("Long Text")->frame();
    ASSERT_TRUE(h->tap({segment.midX(), segment.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(card().findText("Line 0\nLine 1") || card().find([](const ViewRef& r) {
        return r.text() && r.text()->starts_with("Line 0\n") && r.text()->ends_with("Line 39");
    }));
    // The long sample has 40 lines and the short one a single line, so 39 extra lines of at least
    // 17 points must add more than 663 points.
    EXPECT_GT(framed().height(), shortHeight + 39 * 17);
}

TEST_F(TogglePagesTest, TheShortSampleClearsTheHandsAndTheCardsCorners) {
    auto h = page("Robot");
    const auto robot = *h->root().find<RobotHoldingCard>();
    const CGRect text = *robot.findText("Short text")->frame(0);
    const auto images = robot.findAll([](const ViewRef& r) { return r.image() != nullptr; });
    ASSERT_EQ(images.size(), 2u);  // the body behind the card, the arms in front of it
    const CGRect arms = *images[1].frame();
    // Shapes are matched by type name, and the first match is taken as the card's outline; a
    // rounded rectangle placed earlier in the tree would be measured instead.
    const auto shapes =
        robot.findAll([](const ViewRef& r) { return r.typeName().find("RoundedRectangle") != std::string_view::npos; });
    ASSERT_FALSE(shapes.empty());
    const CGRect card = *shapes.front().frame();
    // The hands (the bottom of the arms picture) hold the card's top edge above the text.
    EXPECT_GE(text.minY(), arms.maxY());
    // A corner of radius 24 cuts up to 24 × (1 − 1/√2) ≈ 7 points into the card's bounding box.
    const double corner = 24 * (1 - std::sqrt(0.5));
    // All four sides need this margin: with about 7 points both across and down, the corners of
    // the text's box stay inside the rounded outline.
    EXPECT_GE(text.minX() - card.minX(), corner);
    EXPECT_GE(card.maxX() - text.maxX(), corner);
    EXPECT_GE(text.minY() - card.minY(), corner);
    EXPECT_GE(card.maxY() - text.maxY(), corner);
}

// Draws each page in every look. The picture check is only that the result has some width; the
// looks themselves are not compared here.
TEST(TogglePagesPictures, EachPageInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (const char* title : {"Design System - Switch", "Design System - Radio button", "Robot"}) {
        for (auto look : Testing::kAllPictureLooks) {
            SCOPED_TRACE(std::string(title) + " " + Testing::pictureLookName(look));
            auto h = Testing::pictureHost(togglePreview(title).getView(), look, {390, 800});
            std::string name = title;
            // Spaces become hyphens for the picture's name, so "Design System - Switch" gives
            // "page-Design-System---Switch".
            std::replace(name.begin(), name.end(), ' ', '-');
            const auto px = Testing::controlPicture(*h, "page-" + name, look);
            EXPECT_GT(px.width, 0);
        }
    }
}

}  // namespace
}  // namespace VurizUI
