/*
 * Mounts chip bars and menu chips in a ViewHost and checks the result from the outside: which
 * labels carry the selected trait, where rows and chips sit, and which scroll requests were
 * recorded. The bar receives its rows and selection as arguments, so tests that need them to
 * change mount BarOwner, whose callback stores the tapped chip's id and so feeds the next render.
 * After mounting and after input the tests drain the main queue with settle before they read the
 * tree, because updates may still be queued there.
 */
#include "VurizUI/Chips/FilterChipBar.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/Menu.h"
#include "DeclarativeUI/SelectionControls.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/RawValue.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;
using Testing::literalKey;

// Each string becomes both the chip's id and its visible title, so tests can find a chip by its id
// with findText and compare selected labels with ids.
std::vector<FilterChip::Model> barChips(std::vector<std::string> ids) {
    std::vector<FilterChip::Model> out;
    for (auto& id : ids) out.emplace_back(id, std::nullopt, literalKey(id), std::nullopt, FilterChip::Role::filter);
    return out;
}

// Together wide enough that the row can be scrolled by 120 points in a 200-point host, which the
// scrolling test relies on.
const std::vector<std::string> kBarWords{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};

// A screen that owns the selection and the rows, as a caller of the bar does.
struct BarOwner {
    // Seeds the state on first use; later changes live in the state, and these fields stay as they
    // were.
    std::vector<std::vector<std::string>> initialRows;
    std::optional<std::string> initialSelection;
    View body(Context& context) const {
        auto rows = context.state(initialRows);
        auto selection = context.state(initialSelection);
        std::vector<std::vector<FilterChip::Model>> models;
        // Models are built anew from the ids on each pass, so unchanged ids still reach the bar as
        // new objects.
        for (const auto& r : rows.get()) models.push_back(barChips(r));
        return VStack({
            FilterChipBar::onSelectRows(models, selection.get(), 16,
                                        [selection](const FilterChip::Model& m) { selection.set(m.id); }),
            // Test hooks: buttons that change the owner's state.
            Button([selection] { selection.set(std::string("Hotel2")); }, Text("select Hotel2")),
            Button(
                [rows] {
                    // Edits a copy and stores the whole list back through set. Index 1 needs an
                    // owner with at least two rows, so a test that mounts a single row must not
                    // press this button.
                    auto r = rows.get();
                    // Hotel2 stays in the row, so a selection of Hotel2 remains valid while the
                    // ids around it change. A second press stores an equal list.
                    r[1] = {"Hotel2", "India2", "Juliet2"};
                    rows.set(r);
                },
                Text("replace row 2")),
        });
    }
};

class FilterChipBarTest : public ::testing::Test {
protected:
    // Belongs to the fixture, so it outlives the hosts that tests create as local variables.
    Dispatch::MainQueueTestScope scope;

    void settle() { scope.queue().runUntilIdle(); }
    // Looks the text up at call time, so the tap lands where the chip or button is after earlier
    // rebuilds. It settles before returning, so callers can assert at once; the result tells
    // whether the tap hit anything.
    bool tapText(ViewHost& h, const std::string& text) {
        const CGRect f = Testing::frameOf(h.root().findText(text));
        const bool hit = h.tap({f.midX(), f.midY()});
        settle();
        return hit;
    }
    // Reads the accessibility elements rather than the chip models, so it reports what assistive
    // technology would be told. The labels come in element order, and an empty list means that
    // nothing is selected.
    static std::vector<std::string> selectedChips(const ViewHost& h) {
        std::vector<std::string> out;
        for (const auto& e : accessibilityElements(h)) {
            if (e.traits.contains(AccessibilityTraits::isSelected())) out.push_back(e.label);
        }
        return out;
    }
    // A bar makes one scroll view per row, so index 0 is the first row and index 1 the second.
    static std::vector<ViewRef> rowScrollViews(const ViewHost& h) { return h.root().findAll("ScrollView"); }
};

TEST_F(FilterChipBarTest, TappingAChipHandsItToTheOwnerWhoseSelectionTheBarThenShows) {
    ViewHost h(BarOwner{{{"All", "Nurse", "Doctor"}}, std::string("All")}, fixedMetrics({390, 400}));
    settle();
    EXPECT_EQ(selectedChips(h), std::vector<std::string>{"All"});
    ASSERT_TRUE(tapText(h, "Doctor"));
    // The list has a single entry, so this also shows that All lost its selected trait.
    EXPECT_EQ(selectedChips(h), std::vector<std::string>{"Doctor"});
    // Tapping the selected chip keeps it selected.
    ASSERT_TRUE(tapText(h, "Doctor"));
    EXPECT_EQ(selectedChips(h), std::vector<std::string>{"Doctor"});
}

TEST_F(FilterChipBarTest, ChipsAreSpacedEightAndInsetFromTheRowEdges) {
    // The inset of 24 differs from the 16 used elsewhere, which shows that the argument is
    // honoured. The callback can be null because nothing is tapped here.
    ViewHost h(FilterChipBar::onSelectChips(barChips({"All", "Nurse"}), std::nullopt, 24, nullptr),
               fixedMetrics({390, 200}));
    settle();
    const auto chips = h.root().findAll<FilterChip>();
    ASSERT_EQ(chips.size(), 2u);
    const CGRect row = *rowScrollViews(h).front().frame();
    EXPECT_NEAR(chips[0].frame()->minX() - row.minX(), 24, 1e-9);
    EXPECT_NEAR(chips[1].frame()->minX() - chips[0].frame()->maxX(), 8, 1e-9);
    EXPECT_TRUE(selectedChips(h).empty());
    EXPECT_TRUE(h.scrollRequests().empty());  // no selection: nothing scrolls
}

TEST_F(FilterChipBarTest, NavigationBarsSelectNothingAndShowEveryChipRaised) {
    std::vector<std::string> tapped;
    // barChips builds models with the filter role, so the navigation role found below must have
    // been set by navigationRows.
    ViewHost h(FilterChipBar::navigationRows({barChips({"All topics"}), barChips({"Healthcare", "Finance"})}, 16,
                                             [&](const FilterChip::Model& m) { tapped.push_back(m.id); }),
               fixedMetrics({390, 300}));
    settle();
    const auto chips = h.root().findAll<FilterChip>();
    ASSERT_EQ(chips.size(), 3u);
    for (const auto& c : chips) {
        // Goes through the element's node to the mounted component, because the role and the
        // selection flag have to be read from the chip itself.
        const auto& chip = c.element().nodeAs<DeclarativeUI::detail::ComponentNode<FilterChip>>()->component;
        EXPECT_EQ(chip.model.role, FilterChip::Role::navigation);
        EXPECT_FALSE(chip.isSelected);
        EXPECT_TRUE(isRaised(chip.model, chip.isSelected));
    }
    EXPECT_TRUE(selectedChips(h).empty());
    ASSERT_TRUE(tapText(h, "Finance"));
    EXPECT_EQ(tapped, std::vector<std::string>{"Finance"});
    EXPECT_EQ(rowScrollViews(h).size(), 2u);
    EXPECT_NEAR(rowScrollViews(h)[1].frame()->minY() - rowScrollViews(h)[0].frame()->maxY(), 8, 1e-9);
}

TEST_F(FilterChipBarTest, OnlyTheRowHoldingTheSelectionScrollsToIt) {
    // Two rows that both overflow 200 points. Without an initial selection no chip asks for
    // scrolling, so the hand-made offset of the first row is the one to be preserved.
    ViewHost h(BarOwner{{kBarWords, {"Hotel2", "India2", "Juliet2", "Kilo2", "Lima2", "Mike2", "November2", "Oscar2"}},
                        std::nullopt},
               fixedMetrics({200, 400}));
    settle();
    const auto rows = rowScrollViews(h);
    // The user scrolls the first row by hand.
    h.scroll(rows[0], {120, 0});
    settle();
    ASSERT_TRUE(tapText(h, "select Hotel2"));
    EXPECT_EQ(h.scrollOffset(rowScrollViews(h)[0]).x, 120);  // kept
    ASSERT_FALSE(h.scrollRequests().empty());
    EXPECT_EQ(h.scrollRequests().back().id, ViewID(std::string("Hotel2")));
    EXPECT_FALSE(h.scrollRequests().back().anchor);
    EXPECT_FALSE(h.scrollRequests().back().animation);
    // Remembered so that the next selection can be shown to add exactly one request, not one per
    // row.
    const std::size_t before = h.scrollRequests().size();

    // Selecting a chip far along the second row brings it into view there.
    const CGRect far = Testing::frameOf(h.root().findText("Oscar2"));
    // Proves that the chip starts outside the 200-point host, so the row has to be scrolled by
    // hand before the chip can be tapped.
    EXPECT_GT(far.maxX(), 200);
    h.scroll(rowScrollViews(h)[1], {400, 0});
    settle();
    ASSERT_TRUE(tapText(h, "Oscar2"));
    // Both rows are given the new selection, but just the one that contains Oscar2 may ask to
    // scroll.
    EXPECT_EQ(h.scrollRequests().size(), before + 1);
    EXPECT_EQ(h.scrollRequests().back().id, ViewID(std::string("Oscar2")));
    EXPECT_EQ(h.scrollOffset(rowScrollViews(h)[0]).x, 120);
}

TEST_F(FilterChipBarTest, NewChipIdsScrollAgainButTheSameIdsDoNot) {
    // The selection stays Hotel2 throughout, so changes of the row's ids are the only trigger.
    // Mounting makes request 1; replacing X and Y with India2 and Juliet2 makes request 2; the
    // second replacement stores equal ids and the count stays at 2.
    ViewHost h(BarOwner{{{"Alpha"}, {"Hotel2", "X", "Y"}}, std::string("Hotel2")}, fixedMetrics({200, 400}));
    settle();
    const std::size_t onAppear = h.scrollRequests().size();
    EXPECT_EQ(onAppear, 1u);
    ASSERT_TRUE(tapText(h, "replace row 2"));
    EXPECT_EQ(h.scrollRequests().size(), onAppear + 1);
    // Replacing with the same ids again changes nothing.
    ASSERT_TRUE(tapText(h, "replace row 2"));
    EXPECT_EQ(h.scrollRequests().size(), onAppear + 1);
}

TEST_F(FilterChipBarTest, ASelectionInNoRowSelectsAndScrollsNothing) {
    // Z matches no chip in either row, which must be handled like having no selection at all.
    ViewHost h(FilterChipBar::onSelectRows({barChips({"A", "B"}), barChips({"C"})}, std::string("Z"), 16, nullptr),
               fixedMetrics({300, 300}));
    settle();
    EXPECT_TRUE(selectedChips(h).empty());
    EXPECT_TRUE(h.scrollRequests().empty());
}

TEST_F(FilterChipBarTest, EmptyBarsAndRows) {
    ViewHost none(FilterChipBar::onSelectRows({}, std::nullopt, 16, nullptr), fixedMetrics({300, 300}));
    settle();
    EXPECT_TRUE(rowScrollViews(none).empty());
    // One row without chips, as opposed to no rows: the row still gets its scroll view.
    ViewHost emptyRow(FilterChipBar::onSelectRows({{}}, std::nullopt, 16, nullptr), fixedMetrics({300, 300}));
    settle();
    EXPECT_EQ(rowScrollViews(emptyRow).size(), 1u);
    EXPECT_TRUE(emptyRow.root().findAll<FilterChip>().empty());
}

TEST_F(FilterChipBarTest, ShadowsSpillAboveAndBelowButNothingPastTheSides) {
    // The spacers leave room for the 16 points of shadow above and below, and the side padding
    // leaves visible space beside the row where stray drawing would show up.
    ViewHost h(VStack({Spacer(40), FilterChipBar::onSelectChips(barChips(kBarWords), std::string("Alpha"), 16, nullptr),
                       Spacer(40)})
                   .padding(EdgeSet::horizontal(), 40),
               fixedMetrics({300, 200}));
    settle();
    const ViewRef row = rowScrollViews(h).front();
    const CGRect r = *row.frame();
    // The scroll content draws past the scroll view (no clipping); the mask reaches 16 points beyond
    // the row's top and bottom and no further sideways.
    EXPECT_TRUE(row.find([](const ViewRef& v) {
        return v.modifier<ScrollClipDisabledModifier>() != nullptr;
    }) || row.parent()->find([](const ViewRef& v) { return v.modifier<ScrollClipDisabledModifier>() != nullptr; }));
    const auto masked = h.root().find([](const ViewRef& v) { return v.modifier<MaskModifier>() != nullptr; });
    ASSERT_TRUE(masked);
    // For a row from y 50 to 94 the mask would run from 34 to 110, while its left and right edges
    // match the row's.
    const CGRect mask = *masked->attachments().front().frame(0);  // the rectangle inside its negative padding
    EXPECT_NEAR(mask.minY(), r.minY() - 16, 1e-9);
    EXPECT_NEAR(mask.maxY(), r.maxY() + 16, 1e-9);
    EXPECT_NEAR(mask.minX(), r.minX(), 1e-9);
    EXPECT_NEAR(mask.maxX(), r.maxX(), 1e-9);
    // Left of the row: the chips scrolled under the edge are cut off.
    const auto px = renderToPixels(h, {.scale = 1});
    // At scale 1 a point is a pixel, so frame coordinates index the image directly. Five points
    // left of the row is still inside the 40-point padding, hence on the canvas, and must be fully
    // transparent.
    EXPECT_EQ(px.colorAt(static_cast<int>(r.minX() - 5), static_cast<int>(r.midY())).alpha, 0);
}

TEST_F(FilterChipBarTest, TheMenuChipSelectsWhenAPressBeginsEvenIfItIsCancelled) {
    struct MenuOwner {
        View body(Context& context) const {
            auto selection = context.state(std::string("All"));
            auto period = context.state(std::optional<std::string>{});
            // The model names a star as its trailing icon, so finding the chevron below shows that
            // the menu chip replaces it.
            const FilterChip::Model due("Due", std::nullopt, literalKey("Due"),
                                        DeclarativeUI::Image::systemName("star"), FilterChip::Role::filter);
            return VStack({.alignment = HorizontalAlignment::leading},
                          {FilterChipMenu(
                               due, selection.get() == "Due", [selection] { selection.set("Due"); },
                               Picker<std::optional<std::string>>{
                                   "Due",
                                   period.binding(),
                                   {{std::string("Today"), "Today"}, {std::string("This week"), "This week"}}}),
                           Text("period " + period.get().value_or("none")), Text("selection " + selection.get())});
        }
    };
    ViewHost h(MenuOwner{}, fixedMetrics({300, 400}));
    settle();
    const CGRect chip = Testing::frameOf(h.root().find<FilterChipMenu>());
    // The trailing icon is always the chevron-down glyph.
    EXPECT_EQ(h.root().find<FilterChipMenu>()->findAll("Image").back().image()->name,
              std::string(Foundation::rawValue(VurizDesignTokens::VurizIcon::chevronDown)));
    ASSERT_TRUE(h.beginPress({chip.midX(), chip.midY()}));
    settle();
    EXPECT_TRUE(h.root().findText("selection Due"));
    // A cancelled press must neither undo the selection made at its start nor open the menu.
    h.endPress(ViewHost::PressEnd::cancel);
    settle();
    EXPECT_TRUE(h.root().findText("selection Due"));
    EXPECT_FALSE(h.root().find<Picker<std::optional<std::string>>>());  // the menu never opened
    const auto elements = accessibilityElements(h);
    // The chip comes first in the stack, so it is element 0, ahead of the two texts.
    EXPECT_TRUE(elements[0].traits.contains(AccessibilityTraits::isSelected()));

    // A full tap opens the menu; choosing a period leaves the selection alone.
    ASSERT_TRUE(h.tap({chip.midX(), chip.midY()}));
    settle();
    const ViewRef picker = *h.root().find<Picker<std::optional<std::string>>>();
    // Stands in for choosing an entry: the value is written through the picker's binding into the
    // owner's period state.
    picker.element()
        .nodeAs<DeclarativeUI::detail::ComponentNode<Picker<std::optional<std::string>>>>()
        ->component.selection.set(std::string("This week"));
    settle();
    EXPECT_TRUE(h.root().findText("period This week"));
    EXPECT_TRUE(h.root().findText("selection Due"));
}

TEST_F(FilterChipBarTest, ASelectedNavigationMenuChipCarriesTheSelectedTrait) {
    const FilterChip::Model model("Topics", std::nullopt, literalKey("Topics"), std::nullopt,
                                  FilterChip::Role::navigation);
    // The menu chip hands the model's id to the injected builder, so Topics becomes menu.Topics.
    ViewHost selected(ViewExt::filterChipAccessibilityIdentifiers(
                          FilterChipMenu(
                              model, true, [] {}, Text("item")),
                          {[](const std::string& id) -> std::optional<std::string> { return "menu." + id; }}),
                      fixedMetrics({300, 200}));
    settle();
    const auto elements = accessibilityElements(selected);
    ASSERT_FALSE(elements.empty());
    EXPECT_TRUE(elements[0].traits.contains(AccessibilityTraits::isSelected()));
    EXPECT_EQ(elements[0].identifier, "menu.Topics");
    // The same model and selected flag in a plain chip give no trait, so the trait above comes
    // from the menu chip and not from the navigation role.
    ViewHost chip(FilterChip(model, true, [] {}), fixedMetrics({300, 200}));
    settle();
    EXPECT_FALSE(accessibilityElements(chip)[0].traits.contains(AccessibilityTraits::isSelected()));
    // Finds the view that carries the order modifier; a fixed order keeps the entries in the order
    // they were given.
    EXPECT_EQ(selected.root()
                  .find([](const ViewRef& v) { return v.modifier<MenuOrderModifier>() != nullptr; })
                  ->modifier<MenuOrderModifier>()
                  ->order,
              MenuOrder::fixed);
}

}  // namespace
}  // namespace VurizUI
