// The badge, checkbox and campaign-banner catalogue pages, driven as a person would.
#include <gtest/gtest.h>

#include <algorithm>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/SelectionControls.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Badges/Badge.h"
#include "VurizUI/Badges/Checkbox.h"
#include "VurizUI/Banners/BannerView.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using DebugScreenPreviews::DebugScreenPreview;

// Hosts the badge, checkbox and banner pages at a width of 390 and works them through taps at the
// position of visible text. After a tap the tests drain the main queue, look the component up in
// the tree again and read its fields or environment. Pages are found by title in a list that is
// discovered once and kept static, so the returned references stay valid for the whole run. An
// unknown title throws, which fails the test that asked for it.
const DebugScreenPreview& badgePagePreview(const std::string& title) {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(), [&](const auto& p) { return p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

// Reaches through a tree reference to the component value it was built from. C has to be the type
// the reference was found by, as the result of nodeAs is dereferenced at once. The returned
// reference points into the node, so the tests fetch it anew after a change.
template <class C>
const C& badgePageComponent(const ViewRef& ref) {
    return ref.element().nodeAs<DeclarativeUI::detail::ComponentNode<C>>()->component;
}

TEST(BadgeDebugPreviews, FourEntriesInTheirSections) {
    EXPECT_EQ(badgePagePreview("Design System - Badge").sectionName, "Design System");
    EXPECT_EQ(badgePagePreview("Design System - Checkbox").sectionName, "Design System");
    EXPECT_EQ(badgePagePreview("CN Campaign - Banner").sectionName, "General");
    EXPECT_EQ(badgePagePreview("CN Campaign - Long banner").sectionName, "General");
}

class BadgePageTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the queue scope has to come before the
    // host, and it then outlives the host on teardown.
    Dispatch::MainQueueTestScope scope;
    ViewHost host{badgePagePreview("Design System - Badge").getView(), Testing::fixedMetrics({390, 3000})};

    // Searches on each call instead of keeping a reference, so it gives the badge as it is after
    // the latest change. The interactive badge comes before the sticker sheets, hence the first
    // match.
    ViewRef interactive() const { return host.root().findAll<Badge>().front(); }
    // Taps the centre of the first text that matches the label, then runs the queued work so that
    // the caller sees the result. A failed ASSERT here only leaves this helper; the calling test
    // carries on.
    void toggle(const std::string& label) {
        const CGRect f = Testing::frameOf(host.root().findText(label));
        ASSERT_TRUE(host.tap({f.midX(), f.midY()})) << label;
        scope.queue().runUntilIdle();
    }
};

TEST_F(BadgePageTest, BetaWithShowIconStillShowsNoGlyph) {
    EXPECT_EQ(badgePageComponent<Badge>(interactive()).style, Badge::Style::premium);
    toggle("Show icon");
    // Seeing one image in the premium style first shows that the switch works, so the missing
    // image later must come from the beta style.
    EXPECT_EQ(interactive().findAll("Image").size(), 1u);
    // The segmented picker's "Beta" segment (the first "Beta" on the page).
    toggle("Beta");
    EXPECT_EQ(badgePageComponent<Badge>(interactive()).style, Badge::Style::beta);
    // The flag is still set, so the style hides the glyph without resetting what the user chose.
    EXPECT_TRUE(badgePageComponent<Badge>(interactive()).showsIcon);
    EXPECT_TRUE(interactive().findAll("Image").empty());
}

TEST_F(BadgePageTest, DisablingTheParentLeavesTheBadgeAsItWas) {
    // The frame is measured once and used for both captures, so a badge that moved would also show
    // up as a difference.
    const CGRect f = *interactive().frame();
    auto pixels = [&] {
        const auto px = renderToPixels(host);
        std::vector<UIKit::UIImagePixels::RGBA8> out;
        for (int y = static_cast<int>(f.minY()); y < static_cast<int>(f.maxY()); ++y) {
            for (int x = static_cast<int>(f.minX()); x < static_cast<int>(f.maxX()); ++x)
                out.push_back(px.colorAt(x, y));
        }
        return out;
    };
    const auto before = pixels();
    toggle("Disable parent");
    // Confirms that the disabled state did reach the badge. Without this check, equal pixels could
    // just mean that the tap had changed nothing.
    EXPECT_FALSE(interactive().environment().isEnabled);
    EXPECT_EQ(pixels(), before);
}

TEST_F(BadgePageTest, StickerSheetsHoldTwoTwoOneBadgesAndFourIcons) {
    // Light and dark sheets after the interactive badge.
    const auto badges = host.root().findAll<Badge>();
    // One interactive badge and five on each of two sheets make 11. Index 0 is the interactive
    // one, so the loop below reads 1 to 5, the first sheet.
    ASSERT_EQ(badges.size(), 1u + 2 * 5);
    std::vector<Badge::Style> styles;
    for (std::size_t i = 1; i <= 5; ++i) styles.push_back(badgePageComponent<Badge>(badges[i]).style);
    EXPECT_EQ(styles,
              (std::vector<Badge::Style>{Badge::Style::premium, Badge::Style::premium, Badge::Style::premiumPlus,
                                         Badge::Style::premiumPlus, Badge::Style::beta}));
    const auto icons = host.root().findAll<BadgeIcon>();
    // Four icons for each of two sheets: index 0 opens the light sheet and index 7 closes the dark
    // one.
    ASSERT_EQ(icons.size(), 8u);
    EXPECT_EQ(badgePageComponent<BadgeIcon>(icons[0]).form, BadgeIcon::Form::plain);
    EXPECT_EQ(badgePageComponent<BadgeIcon>(icons[1]).form, BadgeIcon::Form::circle);
    EXPECT_EQ(badgePageComponent<BadgeIcon>(icons[2]).style, BadgeIcon::Style::premiumPlus);
    EXPECT_EQ(icons[7].environment().colorScheme, ColorScheme::dark);
    EXPECT_EQ(icons[0].environment().colorScheme, ColorScheme::light);
}

class CheckboxPageTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    ViewHost host{badgePagePreview("Design System - Checkbox").getView(), Testing::fixedMetrics({390, 3000})};

    // The row comes after the sheets of states, so its box is the last one on the page.
    ViewRef rowBox() const { return host.root().findAll<Checkbox>().back(); }
    bool rowChecked() const { return badgePageComponent<Checkbox>(rowBox()).isChecked; }
};

TEST_F(CheckboxPageTest, SixteenStatesThenTheRow) {
    const auto boxes = host.root().findAll<Checkbox>();
    // Two values each for enabled, checked, shape and colour scheme make 16 boxes, and the row
    // adds one. The indexes 1, 2, 4 and 8 below each test one of these four attributes.
    ASSERT_EQ(boxes.size(), 17u);
    EXPECT_FALSE(boxes[1].environment().isEnabled);
    EXPECT_TRUE(badgePageComponent<Checkbox>(boxes[2]).isChecked);
    EXPECT_EQ(badgePageComponent<Checkbox>(boxes[4]).style, Checkbox::Style::circle);
    EXPECT_EQ(boxes[8].environment().colorScheme, ColorScheme::dark);
}

TEST_F(CheckboxPageTest, TappingAnywhereInTheRowTogglesUnlessTheRowIsDisabled) {
    const CGRect text = Testing::frameOf(host.root().findText("Accept the agreement"));
    // The row is reached as the text's grandparent, so another container around the text in the
    // page would make this measure the wrong view.
    const CGRect row = Testing::frameOf(host.root().findText("Accept the agreement")->parent()->parent());
    EXPECT_GE(row.height(), 44);
    // The empty space between the text and the trailing edge takes the tap too.
    ASSERT_TRUE(host.tap({(text.maxX() + row.maxX()) / 2, row.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(rowChecked());
    // Takes the first accessibility element whose label contains the text, and gives false when
    // there is none; the EXPECT_TRUE below therefore also proves that the element exists.
    auto selected = [&] {
        for (const auto& e : accessibilityElements(host)) {
            if (e.label.find("Accept the agreement") != std::string::npos) {
                return e.traits.contains(AccessibilityTraits::isSelected());
            }
        }
        return false;
    };
    EXPECT_TRUE(selected());
    ASSERT_TRUE(host.tap({row.minX() + 2, row.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_FALSE(rowChecked());
    EXPECT_FALSE(selected());

    const CGRect disable = Testing::frameOf(host.root().findText("Disable the row"));
    ASSERT_TRUE(host.tap({disable.midX(), disable.midY()}));
    scope.queue().runUntilIdle();
    // The tap itself must report that nothing handled it, and the box must keep the unchecked
    // state left by the previous tap.
    EXPECT_FALSE(host.tap({text.midX(), row.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_FALSE(rowChecked());
    EXPECT_FALSE(rowBox().environment().isEnabled);  // the box turns grey
}

TEST(BannerDebugPreviews, BothBannersShareTheIdentifierAndKeepToOneLine) {
    Dispatch::MainQueueTestScope scope;
    for (const char* title : {"CN Campaign - Banner", "CN Campaign - Long banner"}) {
        SCOPED_TRACE(title);
        ViewHost host(badgePagePreview(title).getView(), Testing::fixedMetrics({390, 200}));
        const ViewRef banner = *host.root().find<BannerView>();
        EXPECT_TRUE(banner.findIdentifier("cn-campaign-banner"));
        const auto& model = badgePageComponent<BannerView>(banner).model;
        EXPECT_EQ(model.lineLimit, 1);
        // The chevron is expected on the trailing side alone, with no leading picture in either
        // banner.
        EXPECT_FALSE(model.leadingImage);
        EXPECT_EQ(model.trailingImage->data().name, "union-chevron-right");
        EXPECT_TRUE(host.tap({banner.frame()->midX(), banner.frame()->midY()}));
    }
}

}  // namespace
}  // namespace VurizUI
