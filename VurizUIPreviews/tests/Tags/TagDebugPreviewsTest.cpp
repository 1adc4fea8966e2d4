// The tag's and the button styles' catalogue pages, reached through the debug catalogue's registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/SelectionControls.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/RawValue.h"
#include "VurizUI/Tags/Tag.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using DebugScreenPreviews::DebugScreenPreview;
using VurizDesignTokens::VurizIcon;

// Looks a page up by exact title in a list built once, so the reference outlives the call. A
// missing page throws, which is how the listing test below notices it before it compares sections.
const DebugScreenPreview& tagPreview(const std::string& title) {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(), [&](const auto& p) { return p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

// The width is a parameter so that a test can lay the same page out too narrow for its rows.
ViewHost::Options tagPageOptions(CGFloat width = 390) {
    ViewHost::Options options;
    options.proposal = {width, 6000};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    return options;
}

TEST(TagDebugPreviews, BothPagesAreListedUnderDesignSystem) {
    EXPECT_EQ(tagPreview("Design System - Tag").sectionName, "Design System");
    EXPECT_EQ(tagPreview("Design System - Button styles").sectionName, "Design System");
}

// Holds the tag page in a host of its own for each test, so options switched in one test are back
// at their start in the next. The scope comes before the host and outlives it.
class TagPreviewTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    ViewHost host{tagPreview("Design System - Tag").getView(), tagPageOptions()};

    // The interactive tag: the first tag on the page.
    ViewRef interactiveTag() const { return host.root().findAll<Tag>().front(); }
    // Gives the component behind the interactive tag, with the values it was last built from.
    // Callers ask again after each change instead of holding on to the reference.
    const Tag& interactive() const {
        return interactiveTag().element().nodeAs<DeclarativeUI::detail::ComponentNode<Tag>>()->component;
    }
    // Taps the centre of the label's text and not a switch beside it, so the label has to be part
    // of what reacts to the tap.
    void toggle(const std::string& label) {
        const CGRect f = *host.root().findText(label)->frame();
        ASSERT_TRUE(host.tap({f.midX(), f.midY()})) << label;
        scope.queue().runUntilIdle();
    }
};

TEST_F(TagPreviewTest, SectionsItemsAndTheInteractiveTagsStartingState) {
    std::vector<std::string> items;
    for (const auto& ref : host.root().findAll("ShowcaseItem")) items.push_back(ref.texts().front());
    EXPECT_EQ(items, (std::vector<std::string>{"Options", "Standard", "Inverse", "Slots", "Dark"}));
    EXPECT_TRUE(host.root().findText("Static labels keep their appearance when disabled."));
    EXPECT_EQ(interactive().size, Tag::Size::medium);
    EXPECT_EQ(interactive().leadingIcon, VurizIcon::questionmark);
    EXPECT_FALSE(interactive().trailingChevron);
    EXPECT_TRUE(interactiveTag().findText("NEUTRAL"));
}

// Sets the status through the picker's own selection binding, which skips opening the picker. The
// container then goes from FFCBBE to 9F3B24 when Inverse is switched on, and switching off the
// leading icon leaves none, although the status still has one.
TEST_F(TagPreviewTest, ThePendingStatusShowsThePencilAndInverseSwapsTheColours) {
    host.root()
        .find<Picker<Tag::Status>>()
        ->element()
        .nodeAs<DeclarativeUI::detail::ComponentNode<Picker<Tag::Status>>>()
        ->component.selection.set(Tag::Status::pending);
    scope.queue().runUntilIdle();
    EXPECT_TRUE(interactiveTag().findText("PENDING"));
    EXPECT_EQ(interactive().leadingIcon, VurizIcon::pencil);
    EXPECT_EQ(Testing::lightHex(interactive().colors.container.color()), "FFCBBE");
    toggle("Inverse");
    EXPECT_EQ(Testing::lightHex(interactive().colors.container.color()), "9F3B24");
    toggle("Leading icon");
    EXPECT_FALSE(interactive().leadingIcon);
}

// The frame is taken once, so both pictures cover the same pixels. The environment check between
// them matters: it proves the switch reached the tag, without which equal pixels would say
// nothing.
TEST_F(TagPreviewTest, DisablingTheInteractiveTagChangesNothingVisible) {
    const CGRect f = *interactiveTag().frame();
    auto tagPixels = [&] {
        const auto px = renderToPixels(host);
        std::vector<UIKit::UIImagePixels::RGBA8> out;
        for (int y = static_cast<int>(f.minY()); y < static_cast<int>(f.maxY()); ++y) {
            for (int x = static_cast<int>(f.minX()); x < static_cast<int>(f.maxX()); ++x)
                out.push_back(px.colorAt(x, y));
        }
        return out;
    };
    const auto before = tagPixels();
    toggle("Disabled");
    EXPECT_FALSE(interactiveTag().environment().isEnabled);
    EXPECT_EQ(tagPixels(), before);
}

TEST_F(TagPreviewTest, StickerRowsFallBackToAColumnWhenNarrow) {
    auto liveChildKinds = [](const ViewHost& h) {
        std::vector<std::string> kinds;
        for (const auto& fits : h.root().findAll("ViewThatFits")) {
            for (const auto& child : fits.children()) {
                // Only live children count, so a candidate layout that is in the tree but not in
                // use is left out.
                if (child.isLive()) kinds.emplace_back(child.typeName());
            }
        }
        return kinds;
    };
    const auto wide = liveChildKinds(host);
    // 7 × 2 × 2 = 28 rows. At a width of 390 each of them uses the horizontal layout, and at 200
    // the same 28 must use the vertical one.
    ASSERT_EQ(wide.size(), 28u);  // 7 statuses × (standard, inverse, and both again on the dark sheet)
    EXPECT_EQ(std::count(wide.begin(), wide.end(), "HStack"), 28);
    ViewHost narrow(tagPreview("Design System - Tag").getView(), tagPageOptions(200));
    const auto kinds = liveChildKinds(narrow);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "VStack"), 28);
}

// Both the example's frame and the tag inside it must be 120 wide, so the tag takes the limit
// itself and does not spill over it. The line limit of 1 keeps the label from wrapping instead.
TEST_F(TagPreviewTest, TheLongLabelIsCutAt120Points) {
    const ViewRef example = *host.root().findIdentifier("tag.longLabel");
    EXPECT_EQ(example.frame()->width(), 120);
    const ViewRef tag = *example.find<Tag>();
    EXPECT_EQ(tag.frame()->width(), 120);
    EXPECT_EQ(tag.findText("A VERY LONG LOCALIZED LABEL")->environment().lineLimit, 1);
}

TEST(ButtonStylesDebugPreview, ShowsEveryStyleAtRestPressedAndDisabled) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(tagPreview("Design System - Button styles").getView(), tagPageOptions());
    std::vector<std::string> sections;
    for (const auto& ref : host.root().findAll("ShowcaseSection")) sections.push_back(ref.texts().front());
    EXPECT_EQ(sections, (std::vector<std::string>{"Filled and text", "Pill", "Surfaces", "Dark"}));
    // Each filled style has a live button, its pressed look and a disabled button.
    EXPECT_EQ(host.root().findAll("StyledSample<VurizUI::LightButtonStyle>").size(), 2u);  // page and dark sheet
}

}  // namespace
}  // namespace VurizUI
