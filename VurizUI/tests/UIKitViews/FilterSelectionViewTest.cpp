/*
 * Tests a horizontal bar of filter pills: measuring, selection, dragging, backgrounds and the look
 * of its cells. Items go in through setItems, which computes the pill widths and whether the bar
 * scrolls; taps then pass through the collection view to the bar, which keeps a single pill
 * selected and informs its delegate. FilterSelectionRecorder is that delegate and logs each call.
 * Expected widths rest on a fixed font advance, so they can be worked out by hand, and tests that
 * read frames lay the bar out first.
 */
#include "VurizUI/UIKitViews/FilterSelectionView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKitViews/UIKitViewsTestSupport.hpp"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {
namespace {

using UIKit::CGSize;
using UIKit::IndexPath;

// Records what the bar reports; answers re-selection questions with `reselect`.
struct FilterSelectionRecorder : FilterSelectionViewDelegate {
    std::vector<std::string> selected;
    // Kept apart from the selections, because being asked about a re-selection does not mean that
    // one is reported.
    std::vector<std::string> reselectAsked;
    int drags = 0;
    bool reselect = false;
    void filterSelectionViewDidSelect(FilterSelectionView&, UIKit::UICollectionViewCell&,
                                      const FilterSelectionViewItem& item) override {
        selected.push_back(item.id);
    }
    bool filterSelectionViewShouldReselect(FilterSelectionView&, const FilterSelectionViewItem& item) override {
        reselectAsked.push_back(item.id);
        return reselect;
    }
    void filterSelectionViewWillBeginDragging(FilterSelectionView&) override { ++drags; }
};

std::vector<FilterSelectionViewItem> filterSelectionItems(const std::vector<std::string>& texts) {
    std::vector<FilterSelectionViewItem> items;
    // The text doubles as the identifier, so tests can look up sizes and select pills by the words
    // they show.
    for (const auto& text : texts) items.push_back({text, Foundation::NSAttributedString(text)});
    return items;
}

std::vector<int> filterSelectionSelected(const FilterSelectionView& bar) {
    std::vector<int> out;
    for (const auto& path : bar.collectionView->indexPathsForSelectedItems()) out.push_back(path.item);
    return out;
}

// The legacy font advances 8.5 points per character in the fixed metric; a label measures whole
// points, and pills are 32 wider.
constexpr double filterPillAdvance = 8.5;

TEST(FilterSelectionView, LoadsFromTheKitsNibAndMeasuresPills) {
    auto bar = FilterSelectionView::make({0, 0, 375, 52});
    ASSERT_TRUE(bar->collectionView);
    ASSERT_TRUE(bar->separatorView);
    // With multiple selection on, the collection view does not enforce a single choice; the bar
    // has to do that itself.
    EXPECT_TRUE(bar->collectionView->allowsMultipleSelection());
    bar->setItems(filterSelectionItems({"All", "Business"}));
    // Three characters advance 25.5 points, rounded up to 26, plus 32 gives 58. Business needs no
    // rounding: 68 + 32 = 100. Both fit easily in 375, so scrolling is off.
    EXPECT_EQ(bar->itemSizes().at("All"), CGSize(std::ceil(3 * filterPillAdvance) + 32, 52));
    EXPECT_EQ(bar->itemSizes().at("Business"), CGSize(8 * filterPillAdvance + 32, 52));
    EXPECT_FALSE(bar->collectionView->isScrollEnabled());
    bar->layoutIfNeeded();
    ASSERT_EQ(bar->collectionView->itemFrames().size(), 2u);
    // The left inset of 8, the first pill of 58 and a gap of 8 put the second pill at 74.
    EXPECT_EQ(bar->collectionView->itemFrames()[1].origin.x, 8 + std::ceil(3 * filterPillAdvance) + 32 + 8);
    EXPECT_EQ(bar->requiredHeight(), 52);
    bar->setUsesV3PillStyling(true);
    EXPECT_EQ(bar->requiredHeight(), 76);
}

TEST(FilterSelectionView, FixedWidthsStretchToFillOrShareTheWidest) {
    struct Case {
        const char* name;
        double barWidth;
        double pillWidth;
        bool scrolls;
    };
    // Pills of 41, 49 and 66 points: 66 × 3 = 198.
    const Case cases[] = {
        {"fits_and_stretches", 375, (375.0 - 2 * 8 - 16) / 3, false},
        {"too_wide_takes_the_widest", 200, 66, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = FilterSelectionView::make({0, 0, c.barWidth, 52});
        bar->setDynamicallyUpdateItemWidth(false);
        bar->setItems(filterSelectionItems({"A", "BB", "DDDD"}));
        for (const auto& id : {"A", "BB", "DDDD"}) EXPECT_DOUBLE_EQ(bar->itemSizes().at(id).width, c.pillWidth);
        EXPECT_EQ(bar->collectionView->isScrollEnabled(), c.scrolls);
    }
}

TEST(FilterSelectionView, AnEmptyBarScrollsOnlyWhenNarrowerThanItsInsetsLessASpace) {
    for (double width : {7.0, 8.0, 375.0}) {
        SCOPED_TRACE(width);
        auto bar = FilterSelectionView::make({0, 0, width, 52});
        bar->computeItemSizes();
        // With no items the gap count is minus one, so the content measures 16 - 8 = 8 points. The
        // comparison is strict: a width of 7 scrolls and a width of 8 does not.
        EXPECT_EQ(bar->collectionView->isScrollEnabled(), width < 8);
    }
}

struct FilterSelectionFixture : ::testing::Test {
    // Declared before the bar, so the test queue is in place before the bar can post work to it
    // and outlives it.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<FilterSelectionView> bar = FilterSelectionView::make({0, 0, 375, 52});
    std::shared_ptr<FilterSelectionRecorder> recorder = std::make_shared<FilterSelectionRecorder>();
    void SetUp() override {
        bar->setDelegate(recorder);
        bar->setItems(filterSelectionItems({"a", "b", "c"}));
        bar->layoutIfNeeded();
    }
};

TEST_F(FilterSelectionFixture, TapsKeepOneSelectedPillAndNeverClearIt) {
    bar->collectionView->tapItem(IndexPath::forItem(1, 0));
    // The collection view would keep both pills selected, so the bar must deselect the first one
    // itself.
    bar->collectionView->tapItem(IndexPath::forItem(2, 0));
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{2});
    EXPECT_EQ(recorder->selected, (std::vector<std::string>{"b", "c"}));

    // In multiple-selection mode a tap on a selected item normally deselects it. The bar has to
    // prevent that, and asks the delegate whether the tap counts as a new selection.
    bar->collectionView->tapItem(IndexPath::forItem(2, 0));
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{2});
    EXPECT_EQ(recorder->reselectAsked, std::vector<std::string>{"c"});
    EXPECT_EQ(recorder->selected.size(), 2u) << "not re-selected without the delegate's yes";

    recorder->reselect = true;
    bar->collectionView->tapItem(IndexPath::forItem(2, 0));
    // A yes reports c once more, but the selection itself stays a single pill.
    EXPECT_EQ(recorder->selected, (std::vector<std::string>{"b", "c", "c"}));
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{2});
}

TEST_F(FilterSelectionFixture, SelectingByIdentifierTellsTheDelegateNothing) {
    bar->selectItem("b", false);
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{1});
    // Selecting the pill that is already selected must not toggle it off.
    bar->selectItem("b", true);
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{1});
    bar->selectItem("c", false);
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{2});
    bar->selectItem("missing", false);
    // An unknown identifier clears the selection instead of keeping the previous pill.
    EXPECT_TRUE(filterSelectionSelected(*bar).empty());
    EXPECT_TRUE(recorder->selected.empty());
}

TEST_F(FilterSelectionFixture, LookChangesKeepTheSelectionButNewItemsDoNot) {
    bar->selectItem("c", false);
    bar->setUsesV3PillStyling(true);
    // Changing the style refreshes the cells, so the bar has to carry the selection over itself.
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{2});
    bar->setContentInset(UIKit::UIEdgeInsets{0, 20, 0, 20});
    EXPECT_EQ(filterSelectionSelected(*bar), std::vector<int>{2});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->collectionView->itemFrames()[0].origin.x, 20);
    bar->setItems(filterSelectionItems({"x", "y"}));
    // The old selection was at index 2, which two new items do not even have, so it cannot be kept
    // by position.
    EXPECT_TRUE(filterSelectionSelected(*bar).empty());
}

TEST_F(FilterSelectionFixture, DraggingIsReported) {
    // The pills need 143, 194 and 194 points, together 531, which is more than the 375-point bar
    // and makes it scrollable.
    bar->setItems(filterSelectionItems({"a long filter", "another long filter", "a third long filter"}));
    bar->layoutIfNeeded();
    ASSERT_TRUE(bar->collectionView->isScrollEnabled());
    bar->collectionView->dragBy(20);
    // Two movements without lifting the finger are one drag, so the delegate hears of it once.
    bar->collectionView->dragBy(20);
    bar->collectionView->endDragging();
    EXPECT_EQ(recorder->drags, 1);
}

TEST(FilterSelectionView, BackgroundsInstallOnceAndAgainOnlyWhenDifferent) {
    auto bar = FilterSelectionView::make({0, 0, 375, 52});
    bar->layoutIfNeeded();
    ASSERT_TRUE(bar->backgroundEffectView());
    EXPECT_EQ(bar->backgroundEffectView()->effect()->style(), UIKit::UIBlurEffect::Style::systemChromeMaterial);

    const UIKit::UIColor tint(0.2, 0.4, 0.6, 1);
    bar->setBackground(FilterSelectionView::Background::frosted(tint));
    // Held for comparison by identity: the same pointer later means that the effect view was not
    // rebuilt.
    const auto frosted = bar->backgroundEffectView();
    EXPECT_EQ(frosted->effect()->style(), UIKit::UIBlurEffect::Style::systemMaterial);
    EXPECT_TRUE(bar->separatorView->isHidden());
    // Built from separate but equal numbers, so the comparison has to be by value.
    bar->setBackground(FilterSelectionView::Background::frosted(UIKit::UIColor(0.2, 0.4, 0.6, 1)));
    EXPECT_EQ(bar->backgroundEffectView(), frosted) << "an equal tint changes nothing";
    bar->setBackground(FilterSelectionView::Background::frosted(UIKit::UIColor::black()));
    EXPECT_NE(bar->backgroundEffectView(), frosted);
    bar->layoutIfNeeded();
    // The bar is 52 points high and the effect view reaches 8 further, giving 60.
    EXPECT_EQ(bar->backgroundEffectView()->frame().size.height, 60) << "8 points below the bar";

    bar->setBackground(FilterSelectionView::Background::surface(UIKit::UIColor::white()));
    // A surface is a plain background colour, so the blur left by the frosted style must be taken
    // away or it would cover it.
    EXPECT_FALSE(bar->backgroundEffectView());
    EXPECT_EQ(bar->backgroundColor(), UIKit::UIColor::white());
    EXPECT_TRUE(bar->separatorView->isHidden()) << "the separator stays hidden";
}

TEST_F(FilterSelectionFixture, LegacyPillsDrawTheFirstShadowLayerOnly) {
    bar->collectionView->tapItem(IndexPath::forItem(0, 0));
    auto cell =
        std::dynamic_pointer_cast<FilterSelectionItemCell>(bar->collectionView->cellForItem(IndexPath::forItem(0, 0)));
    ASSERT_TRUE(cell);
    const auto& first = VurizDesignTokens::VurizShadow::token3().layers().front();
    EXPECT_EQ(cell->layer()->shadowOpacity(), 1);
    // The radius is half the blur plus the spread, never below zero. For example, a blur of 4 with
    // a spread of -3 would give 2 - 3 = -1 and be raised to 0.
    EXPECT_DOUBLE_EQ(cell->layer()->shadowRadius(), std::max(0.0, first.blur * 0.5 + first.spread));
    EXPECT_EQ(cell->layer()->shadowOffset(), CGSize(first.x, first.y));
    EXPECT_TRUE(cell->stackedShadowLayers().empty());
    EXPECT_EQ(Testing::uiColorHex(*cell->textLabel->backgroundColor(), UIKit::UIUserInterfaceStyle::light), "FFFFFF");
    auto other =
        std::dynamic_pointer_cast<FilterSelectionItemCell>(bar->collectionView->cellForItem(IndexPath::forItem(1, 0)));
    EXPECT_EQ(other->layer()->shadowOpacity(), 0);
    // The label's corner radius is checked only after the queue has run, since it may be set by
    // work posted there.
    scope.queue().runUntilIdle();
    EXPECT_EQ(other->textLabel->layer()->cornerRadius(), 17) << "a capsule of the 34-point label";
}

TEST_F(FilterSelectionFixture, ChipPillsStackTheOuterShadowLayersOnlyWhileSelected) {
    bar->setUsesV3PillStyling(true);
    bar->layoutIfNeeded();
    bar->collectionView->tapItem(IndexPath::forItem(1, 0));
    auto cell =
        std::dynamic_pointer_cast<FilterSelectionItemCell>(bar->collectionView->cellForItem(IndexPath::forItem(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->pillStyle(), FilterSelectionItemCell::PillStyle::v3Chips);
    EXPECT_EQ(cell->textLabelHeightConstraint->constant(), 44);
    EXPECT_EQ(cell->textLabelCenterYConstraint->constant(), 8);
    std::size_t outer = 0;
    // Inset layers are left out of the expected count, because only outer shadows are stacked
    // behind the pill.
    for (const auto& layer : VurizDesignTokens::VurizShadow::token2().layers()) outer += layer.inset ? 0 : 1;
    ASSERT_EQ(cell->stackedShadowLayers().size(), outer);
    // The front of sublayers is drawn first and so lies underneath. The shadow listed last belongs
    // there, which keeps the first one on top.
    EXPECT_EQ(cell->layer()->sublayers().front(), cell->stackedShadowLayers().back()) << "the last layer lowest";
    EXPECT_EQ(cell->layer()->shadowOpacity(), 0);
    bar->collectionView->tapItem(IndexPath::forItem(0, 0));
    // The cell is the same object as before, so its layers must be removed on deselection or they
    // would remain behind an unselected pill.
    EXPECT_TRUE(cell->stackedShadowLayers().empty());
}

TEST_F(FilterSelectionFixture, HighlightDimsOnlyUnselectedPills) {
    bar->selectItem("a", false);
    auto selected =
        std::dynamic_pointer_cast<FilterSelectionItemCell>(bar->collectionView->cellForItem(IndexPath::forItem(0, 0)));
    auto plain =
        std::dynamic_pointer_cast<FilterSelectionItemCell>(bar->collectionView->cellForItem(IndexPath::forItem(1, 0)));
    // Both cells get the same highlight, so the selection is the only thing that can explain the
    // different alphas.
    selected->setHighlighted(true);
    plain->setHighlighted(true);
    EXPECT_EQ(selected->textLabel->alpha(), 1);
    EXPECT_EQ(plain->textLabel->alpha(), 0.6);
    plain->setHighlighted(false);
    EXPECT_EQ(plain->textLabel->alpha(), 1);
}

}  // namespace
}  // namespace VurizUI
