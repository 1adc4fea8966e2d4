// The controls identifier page: the identifiers its rendered tree carries are exactly the shared list,
// in page order; the untagged samples carry none; its pickers and toggles change only their own state,
// and a new page starts again from its initial state.
#include "VurizUIPreviews/Debug/ControlAccessibilityIdentifiersPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"
#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/Menu.h"
#include "DeclarativeUI/Modifiers.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Bookmarks/SavedItemBookmarkButton.h"
#include "VurizUI/Chips/FilterChip.h"
#include "VurizUI/Chips/FilterChipBar.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Renders the controls page into a tall host and checks it from two sides: the tree, searched by
// identifier or component type, and the accessibility elements built from it. The helpers take an
// identifier and give back an element, a tap result or a state, so the tests do not depend on
// positions. A test that changes something must call settle before it reads again. The selected
// pill, segment and toggles belong to the hosted page, so each test starts from a page of its own.
class ControlIdentifierPageTest : public ::testing::Test {
protected:
    // A fixture member, so it exists before a test body creates its first host and is still there
    // when that host is destroyed.
    Dispatch::MainQueueTestScope scope;

    // The whole page in one tall screen, so that every control is on it.
    static std::unique_ptr<ViewHost> page() {
        return std::make_unique<ViewHost>(ControlAccessibilityIdentifiersPreview{}, Testing::fixedMetrics({390, 2400}));
    }
    // The screen reader's element carrying `identifier`.
    static std::optional<AccessibilityElement> element(const ViewHost& host, std::string_view identifier) {
        // Returned by value, since the list of elements is a temporary that ends with the loop.
        for (auto& e : accessibilityElements(host))
            if (e.identifier == identifier) return e;
        return std::nullopt;
    }
    // Taps the middle of the view carrying `identifier`.
    static bool tapIdentified(ViewHost& host, std::string_view identifier) {
        const auto frame = Testing::frameOf(host.root().findIdentifier(identifier));
        return host.tap({frame.midX(), frame.midY()});
    }
    // Whether the segment carrying `identifier` holds the picker's selection capsule.
    static bool holdsSelection(const ViewHost& host, std::string_view identifier) {
        const auto tab = host.root().findIdentifier(identifier);
        // EXPECT records the missing segment but does not stop, so the return below checks the
        // optional again before using it. A missing segment reads as not selected.
        EXPECT_TRUE(tab) << identifier;
        return tab &&
               tab->find([](const ViewRef& r) { return r.modifier<MatchedGeometryEffectModifier>() != nullptr; });
    }
    // The on/off value of the toggle carrying `identifier` ("1" or "0").
    static std::string toggleValue(const ViewHost& host, std::string_view identifier) {
        const auto toggle = host.root().findIdentifier(identifier);
        // The value modifier may sit on a view inside the tagged one, so the search goes down from
        // it. If the toggle or its value is missing, the result is an empty string, which equals
        // neither "1" nor "0".
        const auto valued =
            toggle ? toggle->find([](const ViewRef& r) { return r.modifier<AccessibilityValueModifier>() != nullptr; })
                   : std::nullopt;
        EXPECT_TRUE(valued) << identifier;
        return valued ? valued->modifier<AccessibilityValueModifier>()->value : "";
    }
    static bool isSelected(const ViewHost& host, std::string_view identifier) {
        const auto e = element(host, identifier);
        EXPECT_TRUE(e) << identifier;
        return e && e->traits.contains(AccessibilityTraits::isSelected());
    }
    // The order matters: the queue delivers the state change first, and then the host rebuilds its
    // tree from it.
    void settle(ViewHost& host) {
        scope.queue().runUntilIdle();
        host.update();
    }
};

TEST_F(ControlIdentifierPageTest, RenderedIdentifiersAreExactlyTheListInPageOrder) {
    const auto host = page();
    const std::vector<std::string> expected(DebugScreenPreviews::controlPreviewIdentifiers.begin(),
                                            DebugScreenPreviews::controlPreviewIdentifiers.end());
    // Comparing whole vectors catches a missing, extra, repeated or misplaced identifier alike.
    EXPECT_EQ(DebugScreenPreviews::renderedAccessibilityIdentifiers(host->root()), expected);
    // The lookup by list is checked against the same tree and has to agree that nothing is absent.
    EXPECT_TRUE(
        DebugScreenPreviews::identifiersMissingFrom(host->root(), DebugScreenPreviews::controlPreviewIdentifiers)
            .empty());
}

TEST_F(ControlIdentifierPageTest, TheFourthBookmarkAndTheUntaggedChipCarryNoIdentifier) {
    const auto host = page();
    const auto bookmarks = host->root().findAll<SavedItemBookmarkButton>();
    ASSERT_EQ(bookmarks.size(), 4u);
    // Index 3 is the fourth bookmark, the one without a tag.
    EXPECT_TRUE(DebugScreenPreviews::renderedAccessibilityIdentifiers(bookmarks[3]).empty());
    // Otherwise it is the first one: not saved, enabled.
    EXPECT_EQ(bookmarks[3].describe().find("bookmark.unsaved"), std::string::npos);

    const auto chips = host->root().findAll<FilterChip>();
    ASSERT_EQ(chips.size(), 3u);  // "period" is the menu chip
    for (const auto& chip : chips) {
        const auto ids = DebugScreenPreviews::renderedAccessibilityIdentifiers(chip);
        // The untagged chip is recognised by its text, as it has no identifier to find it by.
        if (chip.findText("Untagged")) {
            EXPECT_TRUE(ids.empty());
        } else {
            ASSERT_EQ(ids.size(), 1u);
            // rfind with position 0 can match only at the start, so a result of 0 means that the
            // identifier begins with the prefix.
            EXPECT_EQ(ids[0].rfind("debug.controls.filter-chip.", 0), 0u) << ids[0];
        }
    }
}

TEST_F(ControlIdentifierPageTest, ThePeriodChipIsAMenuWithAChevronAndOneEntry) {
    const auto host = page();
    const auto menus = host->root().findAll<FilterChipMenu>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(DebugScreenPreviews::renderedAccessibilityIdentifiers(menus[0]),
              std::vector<std::string>{"debug.controls.filter-chip.period"});
    EXPECT_TRUE(menus[0].findText("Period"));
    EXPECT_TRUE(menus[0].find("Image"));
    // The entry is not in the tree while the menu is closed, which makes finding it after opening
    // meaningful.
    EXPECT_FALSE(menus[0].findText("Week"));
    // Opening the menu shows its one entry.
    auto opened = page();
    // A second page is opened here, so the first host keeps its closed menu for the selection
    // checks at the end.
    ASSERT_TRUE(element(*opened, "debug.controls.filter-chip.period")->perform("activate"));
    settle(*opened);
    const auto menu = opened->root().find<FilterChipMenu>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->findText("Week"));
    EXPECT_EQ(menu->findAll("Button").size(), 2u);  // the chip and its entry
    // Only "all" is drawn selected.
    EXPECT_TRUE(isSelected(*host, "debug.controls.filter-chip.all"));
    EXPECT_FALSE(isSelected(*host, "debug.controls.filter-chip.saved"));
    EXPECT_FALSE(isSelected(*host, "debug.controls.filter-chip.period"));
}

TEST_F(ControlIdentifierPageTest, PillsReadAsWrittenAndANewPageStartsOnDayAgain) {
    auto host = page();
    EXPECT_EQ(element(*host, "debug.controls.pill.day")->label, "day");
    EXPECT_EQ(element(*host, "debug.controls.pill.week")->label, "week");
    EXPECT_TRUE(isSelected(*host, "debug.controls.pill.day"));

    // Uses the accessibility action and not a tap, so this is the path a screen reader takes.
    ASSERT_TRUE(element(*host, "debug.controls.pill.week")->perform("activate"));
    settle(*host);
    EXPECT_TRUE(isSelected(*host, "debug.controls.pill.week"));
    EXPECT_FALSE(isSelected(*host, "debug.controls.pill.day"));
    // The chips' selection is a constant and stays on "all".
    EXPECT_TRUE(isSelected(*host, "debug.controls.filter-chip.all"));

    // Built while the first page still stands on "week", which shows that the selection is not
    // shared between pages.
    const auto reopened = page();
    EXPECT_TRUE(isSelected(*reopened, "debug.controls.pill.day"));
}

TEST_F(ControlIdentifierPageTest, SegmentsShowTheirNumberAndCarryItInDecimal) {
    auto host = page();
    // The identifiers are derived from the shared list of numbers: segment 2 must show "Segment 2"
    // and carry the identifier ending in ".2".
    for (const int segment : DebugScreenPreviews::controlPreviewSegments) {
        const auto id = DebugScreenPreviews::controlSegmentIdentifier(segment);
        const auto tab = host->root().findIdentifier(id);
        ASSERT_TRUE(tab) << id;
        EXPECT_TRUE(tab->findText("Segment " + std::to_string(segment))) << id;
    }
    EXPECT_TRUE(holdsSelection(*host, "debug.controls.segment.1"));
    // Both segments are checked before and after the tap, because a capsule drawn in two places
    // would satisfy a check of the new segment alone.
    EXPECT_FALSE(holdsSelection(*host, "debug.controls.segment.2"));
    ASSERT_TRUE(tapIdentified(*host, "debug.controls.segment.2"));
    settle(*host);
    EXPECT_TRUE(holdsSelection(*host, "debug.controls.segment.2"));
    EXPECT_FALSE(holdsSelection(*host, "debug.controls.segment.1"));
}

TEST_F(ControlIdentifierPageTest, EachToggleSwitchesAloneAndKeepsItsIdentifier) {
    auto host = page();
    EXPECT_EQ(toggleValue(*host, "debug.controls.toggle.on"), "1");
    EXPECT_EQ(toggleValue(*host, "debug.controls.toggle.off"), "0");

    // After each tap both toggles are read. The off one goes from "0" to "1" while the other stays
    // at "1"; then the on one goes to "0" while the first keeps its "1".
    ASSERT_TRUE(tapIdentified(*host, "debug.controls.toggle.off"));
    settle(*host);
    EXPECT_EQ(toggleValue(*host, "debug.controls.toggle.off"), "1");
    EXPECT_EQ(toggleValue(*host, "debug.controls.toggle.on"), "1");

    ASSERT_TRUE(tapIdentified(*host, "debug.controls.toggle.on"));
    settle(*host);
    EXPECT_EQ(toggleValue(*host, "debug.controls.toggle.on"), "0");
    EXPECT_EQ(toggleValue(*host, "debug.controls.toggle.off"), "1");
}

TEST_F(ControlIdentifierPageTest, TheCatalogueListsThePageUnderDesignSystem) {
    const auto previews = VurizUIPreviews::discoverPreviews();
    const auto it = std::find_if(previews.begin(), previews.end(), [](const auto& p) {
        return p.previewName == "Design System - Control accessibility identifiers";
    });
    ASSERT_NE(it, previews.end());
    EXPECT_EQ(it->sectionName, "Design System");
    EXPECT_NE(it->className.find("_DebugScreenPreview"), std::string::npos);
    // Builds the page through the catalogue's own factory, so an entry with the right name but
    // another page behind it would fail.
    ViewHost host(it->getView(), Testing::fixedMetrics({390, 2400}));
    EXPECT_TRUE(host.root().findIdentifier("debug.controls.toggle.off"));
}

}  // namespace
}  // namespace VurizUI
