// The catalogue screen over the module's demo pages (and the test pages of DebugScreenPreviewTest.cpp):
// its sections, identifiers, search, pins, recents, navigation and the initial preview.
#include "DebugScreenPreviews/DebugScreenPreviewView.h"

#include <gtest/gtest.h>

#include "DebugScreenPreviews/DemoDebugPreviews.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizFoundation/MockAppDefaults.h"

namespace DebugScreenPreviews {
namespace {

using namespace DeclarativeUI;
namespace Id = DebugPreviewsAccessibilityIdentifier;
using Id::RowList;

// The key of the demo page: section "Demo", an underscore, then the title. These tests look up
// only demo pages by key, so they do not depend on which other pages are registered.
const std::string kHello = "Demo_Hello World";

class DebugScreenPreviewViewTest : public ::testing::Test {
protected:
    // Declared before the host, so it is destroyed after it, and the queue still exists while the
    // views are torn down.
    Dispatch::MainQueueTestScope scope;
    // Shared by the screens shown within one test, so pins and recents made on one screen carry
    // over to the next.
    std::shared_ptr<VurizFoundation::MockAppDefaults> defaults = std::make_shared<VurizFoundation::MockAppDefaults>();
    std::unique_ptr<ViewHost> host;

    // Runs before each test, so the demo pages are registered again and again within one process.
    // The discovery test expects each of them just once.
    void SetUp() override { registerDemoPreviews(); }

    // Replaces any earlier host, so a test can show several screens in turn. The result is settled
    // before it returns, and tests can query the tree at once.
    void show(DebugScreenPreviewView screen, EnvironmentValues environment = {}) {
        host = std::make_unique<ViewHost>(
            View(std::move(screen)), ViewHost::Options{.proposal = {390, 3000},
                                                       .environment = std::move(environment),
                                                       .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        settle();
    }
    // The order matters. The first drain lets queued work change state before needsUpdate is
    // asked, and the second runs what the update itself queued. This makes at most one update by
    // itself, so host must be set before the call.
    void settle() {
        scope.queue().runUntilIdle();
        if (host->needsUpdate()) host->update();
        scope.queue().runUntilIdle();
    }
    bool has(const std::string& identifier) const { return host->root().findIdentifier(identifier).has_value(); }
    // Taps a point on the screen and not the element itself, so whatever lies at that point gets
    // the tap. A row such as "debug.previews.recents.item.Demo_Hello World" is told from its pin
    // button by the missing ".action.pin"; other controls are tapped in the middle. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void tap(const std::string& identifier) {
        const auto ref = host->root().findIdentifier(identifier);
        ASSERT_TRUE(ref) << identifier;
        const auto frame = *ref->frame();
        // A row is tapped near its trailing edge, away from the pin at its leading edge.
        const bool isRow = identifier.starts_with("debug.previews.") &&
                           identifier.find(".item.") != std::string::npos && !identifier.ends_with(".action.pin");
        const CGPoint point = isRow ? CGPoint{frame.maxX() - 40, frame.midY()} : CGPoint{frame.midX(), frame.midY()};
        ASSERT_TRUE(host->tap(point)) << identifier;
        settle();
    }
    // For controls found by their label, such as the "Back" button.
    void tapText(const std::string& text) {
        const auto ref = host->root().findText(text);
        ASSERT_TRUE(ref) << text;
        ASSERT_TRUE(host->tap({ref->frame()->midX(), ref->frame()->midY()})) << text;
        settle();
    }
    // Finds the search field by its modifier and writes to its text binding directly, without
    // simulating keystrokes. An empty text ends the search.
    void search(std::string text) {
        const auto field =
            host->root().find([](const ViewRef& r) { return r.modifier<DebugSearchFieldModifier>() != nullptr; });
        ASSERT_TRUE(field);
        field->modifier<DebugSearchFieldModifier>()->text.set(std::move(text));
        settle();
    }
};

TEST_F(DebugScreenPreviewViewTest, RowsCarryTheirListAndKeyAndTheFixedIdentifiers) {
    // The arguments are the title of the initial preview, whether to show it fullscreen, whether
    // there is a close button, and the store.
    show(DebugScreenPreviewView(std::nullopt, false, true, defaults));
    // An identifier is the raw value of the list, a dot and the page's key. The list is part of it
    // because one page can have a row in the catalogue, the pinned section and the recents at the
    // same time.
    EXPECT_EQ(Id::item(kHello, RowList::catalog), "debug.previews.item.Demo_Hello World");
    EXPECT_EQ(Id::pinButton(kHello, RowList::pinned), "debug.previews.pinned.item.Demo_Hello World.action.pin");
    EXPECT_EQ(Foundation::fromRawValue<RowList>("debug.previews.recents.item"), RowList::recents);
    // Raw values are matched with regard to case, so "Item" names no list.
    EXPECT_EQ(Foundation::fromRawValue<RowList>("debug.previews.Item"), std::nullopt);
    // Spelled out as literals and not built with the Id helpers, so that a change to the helpers
    // cannot slip through unnoticed.
    for (const auto* id :
         {"debug.previews.list", "debug.previews.action.close", "debug.previews.item.Demo_Hello World",
          "debug.previews.item.Demo_Hello World.action.pin", "debug.previews.item.Demo_XCode Preview"}) {
        EXPECT_TRUE(has(id)) << id;
    }
    // No pins and no recents yet: neither section nor its "Clear" button.
    EXPECT_FALSE(host->root().findText("Pinned"));
    EXPECT_FALSE(has(std::string(Id::clearRecentsButton)));
    EXPECT_TRUE(host->root().findText("Search"));
}

TEST_F(DebugScreenPreviewViewTest, ARowGrowsWithItsTitleAndKeepsItsInsets) {
    // On a wide screen the title fits one line in the 44 pt row; on a narrow one it wraps, and the row
    // grows with it instead of pressing the lines against its edges.
    for (double width : {390.0, 200.0}) {
        SCOPED_TRACE(width);
        // Built by hand, since show() fixes the width at 390.
        host = std::make_unique<ViewHost>(
            View(DebugScreenPreviewView(std::nullopt, false, true, defaults)),
            ViewHost::Options{.proposal = {width, 3000}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        settle();
        const auto row = host->root().findIdentifier("debug.previews.item.Demo_XCode Preview");
        ASSERT_TRUE(row);
        const auto title = row->findText("XCode Preview");
        ASSERT_TRUE(title);
        const CGRect r = *row->frame(), t = *title->frame();
        EXPECT_GE(r.size.height, 44);
        // At least 11 pt stay free above and below the title; the 0.01 absorbs rounding. A 44 pt
        // row thus leaves 22 pt for the text.
        EXPECT_GE(t.minY() - r.minY(), 11 - 0.01);
        EXPECT_GE(r.maxY() - t.maxY(), 11 - 0.01);
        // The narrow case must exceed the minimum height, which a row fixed at 44 pt would fail.
        if (width < 300) EXPECT_GT(r.size.height, 44);
    }
}

// A row's chevron stands past its title and points on, away from it; the back button's points back:
// both turn round with the layout, as the kit's tag turns its chevron.
TEST_F(DebugScreenPreviewViewTest, ChevronsPointTheWayTheLayoutReads) {
    struct Case {
        const char* name;
        LayoutDirection direction;
        const char* row;   // the symbol of a row's chevron
        const char* back;  // the symbol of the back button's chevron
    };
    const Case cases[] = {
        {"leftToRight", LayoutDirection::leftToRight, "chevron.right", "chevron.left"},
        {"rightToLeft", LayoutDirection::rightToLeft, "chevron.left", "chevron.right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentValues environment;
        environment.layoutDirection = c.direction;
        // The store is shared by both passes, so the page opened in the first is already among the
        // recents in the second. Looking it up by its catalogue identifier keeps the two rows
        // apart.
        show(DebugScreenPreviewView(std::nullopt, false, true, defaults), environment);
        const auto row = host->root().findIdentifier(Id::item(kHello, RowList::catalog));
        ASSERT_TRUE(row);
        const auto images = row->findAll("Image");
        ASSERT_EQ(images.size(), 2u);  // the pin, then the chevron
        EXPECT_EQ(images[1].image()->name, c.row);
        const CGRect chevron = *images[1].frame(), title = *row->findText("Hello World")->frame();
        // The symbol's name alone does not show where it stands, so the frames are compared too:
        // the chevron lies wholly beyond the title, right of it or left of it by direction.
        EXPECT_TRUE(c.direction == LayoutDirection::leftToRight ? chevron.minX() > title.maxX()
                                                                : chevron.maxX() < title.minX());

        tap(Id::item(kHello, RowList::catalog));
        const auto back = host->root().findText("Back");
        ASSERT_TRUE(back);
        // The image is looked up from the parent of the label, because the chevron sits beside the
        // text and not inside it.
        const auto backImage = back->parent()->find("Image");
        ASSERT_TRUE(backImage);
        EXPECT_EQ(backImage->image()->name, c.back);
    }
}

TEST_F(DebugScreenPreviewViewTest, PinningShowsThePinnedSectionUntilCleared) {
    // The third argument is false here, so the close button must be missing.
    show(DebugScreenPreviewView(std::nullopt, false, false, defaults));
    EXPECT_FALSE(has(std::string(Id::closeButton)));
    tap(Id::pinButton(kHello, RowList::catalog));
    EXPECT_TRUE(host->root().findText("Pinned"));
    EXPECT_TRUE(has(Id::item(kHello, RowList::pinned)));
    // The catalogue row stays where it is when its page is pinned, and its own icon changes to the
    // filled one.
    EXPECT_EQ(host->root().findIdentifier(Id::pinButton(kHello, RowList::catalog))->find("Image")->image()->name,
              "pin.fill");

    search("hello");  // searching hides the pinned section
    EXPECT_FALSE(host->root().findText("Pinned"));
    EXPECT_TRUE(has(Id::item(kHello, RowList::catalog)));
    // The page itself shows "Hello world" in its text, but the search looks at title and section
    // only, so "hello" does not find it.
    EXPECT_FALSE(has("debug.previews.item.Demo_XCode Preview"));
    // The pinned section has to come back first, since its "Clear" button is tapped next.
    search("");
    tap(std::string(Id::clearPinnedButton));
    EXPECT_FALSE(host->root().findText("Pinned"));
    EXPECT_EQ(host->root().findIdentifier(Id::pinButton(kHello, RowList::catalog))->find("Image")->image()->name,
              "pin");
}

TEST_F(DebugScreenPreviewViewTest, OpeningARowShowsThePreviewAndPutsItOnTopOfTheRecents) {
    show(DebugScreenPreviewView(std::nullopt, false, true, defaults));
    tap(Id::item(kHello, RowList::catalog));
    EXPECT_TRUE(host->root().findText("Hello, World!"));
    // The opened page takes the place of the list, which leaves the view tree.
    EXPECT_FALSE(has(std::string(Id::catalogList)));
    tapText("Back");  // the bar leads back
    EXPECT_TRUE(host->root().findText("Recents"));
    EXPECT_TRUE(has(Id::item(kHello, RowList::recents)));
    tap(std::string(Id::clearRecentsButton));
    EXPECT_FALSE(host->root().findText("Recents"));
}

TEST_F(DebugScreenPreviewViewTest, TheInitialPreviewIsFoundIgnoringCaseAndPushedOnce) {
    // The title is given in lower case on purpose; the page is called "Hello World".
    show(DebugScreenPreviewView("hello world", false, true, defaults));
    EXPECT_TRUE(host->root().findText("Hello, World!"));
    tapText("Back");
    EXPECT_TRUE(has(std::string(Id::catalogList)));  // not pushed a second time
    // Opening a page through the initial title counts as an access, just like a tap on its row.
    EXPECT_TRUE(has(Id::item(kHello, RowList::recents)));
}

TEST_F(DebugScreenPreviewViewTest, FullscreenShowsOnlyThePreviewOrNothing) {
    show(DebugScreenPreviewView("XCODE preview", true, true, defaults));
    // Comparing the full list of texts proves that neither a "Back" bar nor any catalogue text is
    // shown around the page.
    EXPECT_EQ(host->root().texts(), std::vector<std::string>{"XCode Preview: Hello world"});
    // An unknown title shows an empty screen and does not fall back to the catalogue.
    show(DebugScreenPreviewView("No such page", true, true, defaults));
    EXPECT_TRUE(host->root().texts().empty());
    show(DebugScreenPreviewView(std::nullopt, true, true, defaults));  // no title: the catalogue
    EXPECT_TRUE(has(std::string(Id::catalogList)));
}

TEST_F(DebugScreenPreviewViewTest, TheCloseButtonRunsThePresentationsDismissAction) {
    int dismissed = 0;
    EnvironmentValues environment;
    // The screen takes its dismiss action from the environment, so the test puts a counting one
    // there.
    environment.dismiss = DismissAction([&dismissed] { ++dismissed; });
    show(DebugScreenPreviewView(std::nullopt, false, true, defaults), environment);
    const auto frame = *host->root().findIdentifier(std::string(Id::closeButton))->frame();
    // Taps without settling, so the action has to run within the tap itself, and exactly once.
    ASSERT_TRUE(host->tap({frame.midX(), frame.midY()}));
    EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace DebugScreenPreviews
