// The identifier rules of the controls and sheets-and-states pages, and the lists those pages must
// expose: every identifier the rules derive from the sample data is listed, and the lists hold no
// repeats.
#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace DebugScreenPreviews {
namespace {

// Compares each element with a std::string, so it works on lists of string views without
// converting them.
template <typename List>
bool identifierPreviewListHas(const List& list, const std::string& identifier) {
    return std::find(list.begin(), list.end(), identifier) != list.end();
}

// Checks both outcomes of the chip rule: a prefixed identifier, or no value at all for the one
// exempt id.
TEST(AccessibilityIdentifierPreviewsTest, ChipRuleLeavesOnlyTheUntaggedChipWithoutIdentifier) {
    EXPECT_EQ(controlChipIdentifier("all"), "debug.controls.filter-chip.all");
    EXPECT_EQ(controlChipIdentifier("period"), "debug.controls.filter-chip.period");
    EXPECT_EQ(controlChipIdentifier("untagged"), std::nullopt);
    // Only the exact id is exempt.
    EXPECT_EQ(controlChipIdentifier("Untagged"), "debug.controls.filter-chip.Untagged");
    // An empty id is not exempt: it yields the bare prefix with its trailing dot.
    EXPECT_EQ(controlChipIdentifier(""), "debug.controls.filter-chip.");
}

// Pill text is appended with its case unchanged, so "Week" does not become "week".
TEST(AccessibilityIdentifierPreviewsTest, PillsKeepTheirTextAndSegmentsAreDecimal) {
    EXPECT_EQ(controlPillIdentifier("day"), "debug.controls.pill.day");
    EXPECT_EQ(controlPillIdentifier("Week"), "debug.controls.pill.Week");
    // Zero and a negative number show that the rule formats whatever int it gets, with no range
    // check.
    const struct {
        int segment;
        const char* expected;
    } cases[] = {{1, "debug.controls.segment.1"},
                 {10, "debug.controls.segment.10"},
                 {0, "debug.controls.segment.0"},
                 {-3, "debug.controls.segment.-3"}};
    for (const auto& c : cases) EXPECT_EQ(controlSegmentIdentifier(c.segment), c.expected) << c.segment;
}

// The base is neither checked nor trimmed: an empty base gives ".button", and "a.b." gives
// "a.b..button" with both dots.
TEST(AccessibilityIdentifierPreviewsTest, SearchIdentifiersAppendOneSuffixToTheUnchangedBase) {
    for (const std::string base : {"debug.search.expanded", "", "a.b."}) {
        const auto ids = sheetSearchIdentifiers(base);
        EXPECT_EQ(ids.searchButton, base + ".button");
        EXPECT_EQ(ids.searchField, base + ".field");
        EXPECT_EQ(ids.clearButton, base + ".clear");
        EXPECT_EQ(ids.closeButton, base + ".close");
    }
}

// Runs the identifier rules over the sample chips, pills and segments, then looks each result up
// in the hand-kept list. Adding a sample changes the counts below and needs a matching list entry.
TEST(AccessibilityIdentifierPreviewsTest, ControlListHoldsEveryDerivedIdentifierOnce) {
    std::set<std::string> derived;
    int untagged = 0;
    for (const auto& chip : controlPreviewChips) {
        // No value means the chip is deliberately without an identifier, so it is counted instead
        // of looked up.
        if (const auto id = controlChipIdentifier(chip.id))
            derived.insert(*id);
        else
            ++untagged;
    }
    for (const auto pill : controlPreviewPills) derived.insert(controlPillIdentifier(pill));
    for (const int segment : controlPreviewSegments) derived.insert(controlSegmentIdentifier(segment));
    EXPECT_EQ(untagged, 1);
    // The set merges equal identifiers, so two samples that derived the same one would bring this
    // below 7.
    EXPECT_EQ(derived.size(), 7u);
    for (const auto& id : derived) EXPECT_TRUE(identifierPreviewListHas(controlPreviewIdentifiers, id)) << id;

    // A set drops repeats, so the sizes agree only when each listed identifier occurs once.
    const std::set<std::string_view> unique(controlPreviewIdentifiers.begin(), controlPreviewIdentifiers.end());
    EXPECT_EQ(unique.size(), controlPreviewIdentifiers.size());
}

// Both search bars share the four suffixes and differ only in their base, so the list must hold
// eight search identifiers in total.
TEST(AccessibilityIdentifierPreviewsTest, SheetListHoldsBothSearchBarsAndNoRepeats) {
    for (const auto base : {"debug.search.expanded", "debug.search.collapsed"}) {
        const auto ids = sheetSearchIdentifiers(base);
        for (const auto& id : {ids.searchButton, ids.searchField, ids.clearButton, ids.closeButton})
            EXPECT_TRUE(identifierPreviewListHas(sheetPreviewIdentifiers, id)) << id;
    }
    const std::set<std::string_view> unique(sheetPreviewIdentifiers.begin(), sheetPreviewIdentifiers.end());
    EXPECT_EQ(unique.size(), sheetPreviewIdentifiers.size());
    // The declarative alert carries no identifier of its own; the UIKit one does.
    EXPECT_FALSE(identifierPreviewListHas(sheetPreviewIdentifiers, "debug.alert"));
    EXPECT_TRUE(identifierPreviewListHas(sheetPreviewIdentifiers, "debug.uikit-alert"));
}

// An overlay is read after the content it lies on, so "pill.week" follows "pill.day". Text "B" has
// no identifier and leaves no gap in the result.
TEST(AccessibilityIdentifierPreviewsTest, RenderedIdentifiersAreReadInDrawingOrderIncludingOverlays) {
    using namespace DeclarativeUI;
    const View page = VStack({Text("A").accessibilityIdentifier("debug.controls.toggle.on"), Text("B"),
                              Text("C")
                                  .accessibilityIdentifier("debug.controls.pill.day")
                                  .overlay(Text("D").accessibilityIdentifier("debug.controls.pill.week"))});
    ViewHost host(page, {.proposal = {390, 844}});
    const auto rendered = renderedAccessibilityIdentifiers(host.root());
    EXPECT_EQ(rendered, (std::vector<std::string>{"debug.controls.toggle.on", "debug.controls.pill.day",
                                                  "debug.controls.pill.week"}));

    // Three of the listed identifiers are on the page, so the rest are missing. The result keeps
    // the order of the list, which makes its front the first listed identifier that was not
    // rendered.
    const auto missing = identifiersMissingFrom(host.root(), controlPreviewIdentifiers);
    EXPECT_EQ(missing.size(), controlPreviewIdentifiers.size() - 3);
    EXPECT_EQ(missing.front(), "debug.controls.animated-button");
    EXPECT_TRUE(std::find(missing.begin(), missing.end(), "debug.controls.pill.week") == missing.end());
}

// Builds a root with a tagged button and an untagged container that holds a hosting view. The walk
// reads a view before its subviews, and subviews in the order they were added, so the button comes
// before the hosted texts.
TEST(AccessibilityIdentifierPreviewsTest, UIKitIdentifiersAreReadDepthFirstIntoHostedViews) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope queue;
    auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 300, 200});
    root->setAccessibilityIdentifier("debug.uikit-empty");
    auto button = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 100, 44});
    button->setAccessibilityIdentifier("debug.uikit-empty.action");
    // Adds nothing to the result itself, but the walk must still descend through it to reach the
    // hosting view.
    auto untagged = std::make_shared<UIKit::UIView>();
    auto hosting = std::make_shared<UIHostingController>(
        VStack({Text("Tip").accessibilityIdentifier("debug.uikit-tooltip"),
                Text("x").accessibilityIdentifier("debug.uikit-tooltip.dismiss")}));
    hosting->view()->setFrame({0, 0, 200, 80});
    // Layout has to run before reading: the last check of this test shows that a hosting view
    // without it yields no identifiers.
    hosting->view()->layoutIfNeeded();
    untagged->addSubview(hosting->view());
    root->addSubview(button);
    root->addSubview(untagged);

    EXPECT_EQ(renderedAccessibilityIdentifiers(*root),
              (std::vector<std::string>{"debug.uikit-empty", "debug.uikit-empty.action", "debug.uikit-tooltip",
                                        "debug.uikit-tooltip.dismiss"}));
    // A hosting controller that has not laid its view out yet shows nothing to read.
    auto unlaid = std::make_shared<UIHostingController>(Text("Later").accessibilityIdentifier("debug.later"));
    EXPECT_TRUE(renderedAccessibilityIdentifiers(*unlaid->view()).empty());
}

// A representable whose UIKit view carries an identifier, and one whose controller's view holds a
// tagged subview.
struct IdentifierPreviewTaggedView : DeclarativeUI::UIViewRepresentable<IdentifierPreviewTaggedView, UIKit::UIView> {
    std::string identifier;
    std::shared_ptr<UIKit::UIView> makeUIView(const Context&) const {
        auto view = std::make_shared<UIKit::UIView>();
        // Set on the UIKit view itself, not as a modifier, so reading the hosted tree alone does
        // not find it.
        view->setAccessibilityIdentifier(identifier);
        return view;
    }
    // Nothing to update: the identifier is set when the view is made.
    void updateUIView(UIKit::UIView&, const Context&) const {}
};

struct IdentifierPreviewTaggedController
    : DeclarativeUI::UIViewControllerRepresentable<IdentifierPreviewTaggedController, UIKit::UIViewController> {
    std::shared_ptr<UIKit::UIViewController> makeUIViewController(const Context&) const {
        auto controller = std::make_shared<UIKit::UIViewController>();
        auto button = std::make_shared<UIKit::UIView>();
        button->setAccessibilityIdentifier("debug.uikit-alert.show");
        // The identifier sits one level below the controller's own untagged view, so finding it
        // takes a walk through the subviews.
        controller->view()->addSubview(button);
        return controller;
    }
    void updateUIViewController(UIKit::UIViewController&, const Context&) const {}
};

// The hosted tree is read first, giving title, tooltip and footer; the UIKit subviews follow.
// There "debug.uikit-empty" is new and is added, while "debug.uikit-tooltip" matches a tag already
// read from the hosted tree and is skipped, and the controller's button is added. That makes five
// identifiers, where reading the tooltip twice would make six.
TEST(AccessibilityIdentifierPreviewsTest, UIKitViewsOfAHostedPagesRepresentablesAreReadAfterTheHostedTree) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope queue;
    // The second tagged view's representable carries its view's identifier too: one element.
    auto hosting = std::make_shared<UIHostingController>(
        VStack({Text("Top").accessibilityIdentifier("debug.sheets.title"),
                View(IdentifierPreviewTaggedView{.identifier = "debug.uikit-empty"}).frame(100, 40),
                View(IdentifierPreviewTaggedController{}).frame(100, 40),
                View(IdentifierPreviewTaggedView{.identifier = "debug.uikit-tooltip"})
                    .frame(100, 40)
                    .accessibilityIdentifier("debug.uikit-tooltip"),
                Text("Bottom").accessibilityIdentifier("debug.sheets.footer")}));
    hosting->view()->setFrame({0, 0, 200, 300});
    hosting->view()->layoutIfNeeded();
    // Runs whatever is waiting on the main queue before the views are read.
    queue.queue().runUntilIdle();

    // The footer precedes "debug.uikit-empty" although it stands lower on the page, because the
    // order is hosted tags first, then UIKit views, not position on screen.
    EXPECT_EQ(renderedAccessibilityIdentifiers(*hosting->view()),
              (std::vector<std::string>{"debug.sheets.title", "debug.uikit-tooltip", "debug.sheets.footer",
                                        "debug.uikit-empty", "debug.uikit-alert.show"}));
}

}  // namespace
}  // namespace DebugScreenPreviews
