/*
 * Checks the list helpers: section rows with rounded cards and separators, highlight and selection
 * colours, paging, scrolling to the top and update batches. Small stand-alone types implement the
 * protocols with plain fields, so a test sets the state, calls the helper and reads the result
 * back. Configuring a row combines its index with the section's row count to choose corners and
 * separator, and it has to be repeated whenever either changes. The mask, separator and resting
 * colour are kept between calls, and several tests repeat calls on one cell to show what is
 * reused, removed or restored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <memory>
#include <optional>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIBezierPath.h"
#include "UIKit/UIScrollView.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/UIKitControls/IndexPathUpdates.h"
#include "VurizUI/UIKitControls/ListItemCorners.h"
#include "VurizUI/UIKitControls/ListItemHighlighting.h"
#include "VurizUI/UIKitControls/ListScrolling.h"

namespace VurizUI {
namespace {

using UIKit::CGRect;
using UIKit::IndexPath;
using UIKit::UIColor;
using UIKit::UIRectCorner;

// A card row as the kit's list cells are: it keeps its card, mask layer and separator.
class ListItemTestCell : public UIKit::UIView, public SectionListItem, public HighlightableItemProtocol {
public:
    // The card is inset by 16 on each side, 320 - 32 = 288 wide. The expected masks and separator
    // frames below are built from this size.
    ListItemTestCell() : UIKit::UIView(CGRect(0, 0, 320, 60)) {
        card_->setFrame(CGRect(16, 0, 288, 60));
        card_->setBackgroundColor(UIColor(0.9, 0.9, 0.9, 1));
    }
    // Kept out of the constructor, so the card is added only once the cell is complete and owned
    // by its shared pointer. A cell that skips this call has a card outside its view tree.
    void attachCard() { addSubview(card_); }

    std::shared_ptr<UIKit::UIView> cardView() const override { return hasCard ? card_ : nullptr; }
    std::shared_ptr<UIKit::CAShapeLayer> cardViewRoundCornersShapeLayer() const override { return mask_; }
    void setCardViewRoundCornersShapeLayer(std::shared_ptr<UIKit::CAShapeLayer> layer) override {
        mask_ = std::move(layer);
    }
    std::shared_ptr<UIKit::UIView> separatorView() const override { return separator_; }
    void setSeparatorView(std::shared_ptr<UIKit::UIView> view) override { separator_ = std::move(view); }
    // Follows the card, so clearing hasCard turns off highlighting together with corners and
    // separator.
    std::shared_ptr<UIKit::UIView> highlightableView() const override { return cardView(); }

    const std::shared_ptr<UIKit::UIView>& card() const { return card_; }
    int separatorsInCard() const {
        int count = 0;
        for (const auto& v : card_->subviews()) count += v->frame().size.height == 0.5 || v == separator_;
        return count;
    }
    // When false the helpers see no card, though the card itself still exists and can be inspected
    // through card().
    bool hasCard = true;

private:
    std::shared_ptr<UIKit::UIView> card_ = std::make_shared<UIKit::UIView>();
    // Null until corners are first applied. The rounding code stores its layer here through the
    // setter and finds it again on the next call.
    std::shared_ptr<UIKit::CAShapeLayer> mask_;
    // Set and cleared through the setter as the row gains or loses its line, so null means that
    // the row has no separator.
    std::shared_ptr<UIKit::UIView> separator_;
};

// A table of a few sections: the row counts by section.
struct ListItemTestTable {
    std::vector<int> rows;
    // at() throws for a section that is not there, including a negative one, which becomes a huge
    // index after the cast.
    int numberOfRowsInSection(int section) const { return rows.at(static_cast<std::size_t>(section)); }
};

struct ListItemsFixture : testing::Test {
    Dispatch::MainQueueTestScope scope;
    // A fresh cell for each test, so no mask, separator or stored colour carries over.
    std::shared_ptr<ListItemTestCell> cell = std::make_shared<ListItemTestCell>();
    ListItemsFixture() { cell->attachCard(); }

    // The expected mask path, with the card's corner radius of 16 points. The bounds are in the
    // card's own coordinates and therefore start at 0, 0.
    static CoreGraphics::CGPath roundedPath(CGRect bounds, UIRectCorner corners) {
        return UIKit::UIBezierPath::roundedRect(bounds, corners, {16, 16}).cgPath();
    }
};

TEST_F(ListItemsFixture, EachPlaceInTheSectionHasItsCornersAndSeparator) {
    const UIRectCorner top = UIRectCorner::topLeft() | UIRectCorner::topRight();
    const UIRectCorner bottom = UIRectCorner::bottomLeft() | UIRectCorner::bottomRight();
    struct Case {
        int rows;
        int row;
        std::optional<UIRectCorner> corners;  // none: no mask
        bool separator;
    };
    // A lone row is rounded all round, the first only at the top, the last only at the bottom, and
    // a middle row gets no mask. The separator appears on each row but the last. A count of 0 with
    // row 0 is treated as a lone row, so a count that lags behind does not leave the card square.
    const std::vector<Case> cases{
        {1, 0, UIRectCorner::allCorners(), false},
        {0, 0, UIRectCorner::allCorners(), false},
        {2, 0, top, true},
        {2, 1, bottom, false},
        {3, 1, std::nullopt, true},
        {5, 4, bottom, false},
    };
    for (const auto& c : cases) {
        auto row = std::make_shared<ListItemTestCell>();
        row->attachCard();
        // One section of that many rows: the inner braces make a vector holding the number, not a
        // vector of that length.
        ListItemTestTable table{{c.rows}};
        configureSectionListItem(*row, table, IndexPath::forItem(c.row, 0));
        const auto mask = row->card()->layer()->mask();
        if (c.corners) {
            // Fatal, because the mask is dereferenced below.
            ASSERT_TRUE(mask) << c.rows << "/" << c.row;
            // The layer in use and the one the cell remembers must be the same object, or a later
            // call would update a layer that is not shown.
            EXPECT_EQ(mask, row->cardViewRoundCornersShapeLayer());
            EXPECT_EQ(mask->frame(), CGRect(0, 0, 288, 60));
            EXPECT_EQ(*std::static_pointer_cast<UIKit::CAShapeLayer>(mask)->path(),
                      roundedPath(CGRect(0, 0, 288, 60), *c.corners));
        } else {
            EXPECT_FALSE(mask) << c.rows << "/" << c.row;
        }
        EXPECT_EQ(row->separatorView() != nullptr, c.separator) << c.rows << "/" << c.row;
    }
}

TEST_F(ListItemsFixture, TheSeparatorLinesTheCardsBottomAndComesBackOnceWhenTheRowStopsBeingLast) {
    ListItemTestTable table{{2}};
    configureSectionListItem(*cell, table, IndexPath::forItem(0, 0));
    const auto separator = cell->separatorView();
    ASSERT_TRUE(separator);
    // The line's position is settled by the card's layout, so its frame is read only after this
    // pass.
    cell->card()->layoutIfNeeded();
    EXPECT_EQ(separator->superview(), cell->card());
    // Half a point high at the bottom of the 60 point card: 60 - 0.5 = 59.5, over the full 288
    // width.
    EXPECT_EQ(separator->frame(), CGRect(0, 59.5, 288, 0.5));
    EXPECT_EQ(separator->backgroundColor()->rgba(), ColorResource::customSeparator().uiColor().rgba());

    configureSectionListItem(*cell, table, IndexPath::forItem(1, 0));  // now last
    // Both the cell's reference and the place in the card must be given up. Dropping only the
    // first would leave a line on screen that the cell can no longer remove.
    EXPECT_FALSE(cell->separatorView());
    EXPECT_FALSE(separator->superview());

    table.rows = {3};
    configureSectionListItem(*cell, table, IndexPath::forItem(1, 0));  // now in the middle
    // Configured twice with the same place, as happens when a cell is refreshed. The card must
    // still hold a single subview.
    configureSectionListItem(*cell, table, IndexPath::forItem(1, 0));
    EXPECT_EQ(cell->card()->subviews().size(), 1u);
}

TEST_F(ListItemsFixture, RoundingWithoutOptionRemovesTheMaskAndAResizedCardKeepsItsOldPath) {
    cell->applyRoundCorners(CardViewRoundCornerOptions::all);
    const auto mask = cell->cardViewRoundCornersShapeLayer();
    // The path is a snapshot of the bounds at the time of rounding. After the card grows from 60
    // to 90 it still describes the 60 point card, so corners have to be applied again after a
    // resize.
    cell->card()->setFrame(CGRect(16, 0, 288, 90));
    EXPECT_EQ(*mask->path(), roundedPath(CGRect(0, 0, 288, 60), UIRectCorner::allCorners()));
    cell->applyRoundCorners(CardViewRoundCornerOptions::bottom);
    EXPECT_EQ(cell->cardViewRoundCornersShapeLayer(), mask);  // made once, kept
    EXPECT_EQ(*mask->path(),
              roundedPath(CGRect(0, 0, 288, 90), UIRectCorner::bottomLeft() | UIRectCorner::bottomRight()));

    // No option takes the mask off the layer, so the card is drawn with square corners and without
    // clipping to an old path.
    cell->applyRoundCorners(std::nullopt);
    EXPECT_FALSE(cell->card()->layer()->mask());
}

TEST_F(ListItemsFixture, RowsWithoutACardOrThatAreNoListItemsAreLeftAlone) {
    cell->hasCard = false;
    ListItemTestTable table{{2}};
    configureSectionListItem(*cell, table, IndexPath::forItem(0, 0));
    // The row is first in its section and would otherwise get both a mask and a separator.
    EXPECT_FALSE(cell->cardViewRoundCornersShapeLayer());
    EXPECT_FALSE(cell->separatorView());
    cell->HighlightableItemProtocol::setHighlighted(true);  // no view: nothing happens

    // A plain view is neither kind of item, so configuring it must add nothing and must not fail.
    UIKit::UIView plain(CGRect(0, 0, 10, 10));
    configureSectionListItem(plain, table, IndexPath::forItem(0, 0));
    EXPECT_TRUE(plain.subviews().empty());
    EXPECT_FALSE(plain.layer()->mask());
}

TEST_F(ListItemsFixture, HighlightRestoresTheColourTheCardHadBeforeTheFirstHighlight) {
    const auto grey = UIColor(0.9, 0.9, 0.9, 1).rgba();
    cell->HighlightableItemProtocol::setHighlighted(true);
    // The highlight replaces the card's colour with a translucent grey, so the original could not
    // be worked out from what is shown. It has to be stored before the change.
    EXPECT_EQ(cell->card()->backgroundColor()->rgba(), (UIColor::RGBA{144 / 255.0, 144 / 255.0, 144 / 255.0, 0.2}));
    EXPECT_EQ(cell->defaultBackgroundColor()->rgba(), grey);
    cell->HighlightableItemProtocol::setHighlighted(false);
    EXPECT_EQ(cell->card()->backgroundColor()->rgba(), grey);

    // Set before the first highlight, the default wins over the view's colour.
    auto other = std::make_shared<ListItemTestCell>();
    other->setDefaultBackgroundColor(UIColor(0, 0, 1, 1));
    // Setting the default also colours the card at once.
    EXPECT_EQ(other->card()->backgroundColor()->rgba(), (UIColor::RGBA{0, 0, 1, 1}));
    // The red is put on the view behind the default's back. A stored default is not overwritten by
    // the next highlight, so the card returns to blue and the red is lost.
    other->card()->setBackgroundColor(UIColor(1, 0, 0, 1));
    other->HighlightableItemProtocol::setHighlighted(true);
    other->HighlightableItemProtocol::setHighlighted(false);
    EXPECT_EQ(other->card()->backgroundColor()->rgba(), (UIColor::RGBA{0, 0, 1, 1}));
}

TEST_F(ListItemsFixture, ACardWithoutColourReturnsToTheKitsCardColourAndOddStoredValuesReadAsNone) {
    // There is no colour to remember in this case, so ending the highlight uses the fallback
    // instead of leaving the card grey.
    cell->card()->setBackgroundColor(std::nullopt);
    cell->HighlightableItemProtocol::setHighlighted(true);
    cell->HighlightableItemProtocol::setHighlighted(false);
    const auto token = HighlightableItemProtocol::fallbackBackgroundColor();
    // Compared once in light and once in dark, since a fixed colour could match the adaptive
    // fallback in one style only.
    EXPECT_EQ(cell->card()->backgroundColor()->rgba(
                  UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light)),
              token.rgba(UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light)));
    EXPECT_EQ(cell->card()->backgroundColor()->rgba(
                  UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark)),
              token.rgba(UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark)));

    // The default is kept as an untyped value on the card's layer, so something of another type
    // can end up under its key. Reading it must then give no colour and not misread the value.
    cell->card()->layer()->setValue(std::string("not a colour"), HighlightableItemProtocol::defaultBackgroundColorKey);
    EXPECT_FALSE(cell->defaultBackgroundColor());
    // Storing no colour clears the entry, after which the next highlight can take the card's
    // colour afresh.
    cell->storeDefaultBackgroundColor(std::nullopt);
    EXPECT_FALSE(cell->defaultBackgroundColor());
}

// A selectable row with the kit's default colours.
struct SelectableTestRow : SelectableItemProtocol {
    std::shared_ptr<UIKit::UIView> view = std::make_shared<UIKit::UIView>();
    std::shared_ptr<UIKit::UIView> selectableView() const override { return view; }
};

TEST_F(ListItemsFixture, SelectionSwapsBetweenTheTwoColours) {
    SelectableTestRow row;
    row.setSelected(true);
    const auto light = UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light);
    EXPECT_EQ(row.view->backgroundColor()->rgba(light), row.selectedBackgroundColor().rgba(light));
    // Resolves the colour for one style and rounds each channel to the nearest byte, so a value
    // stored as byte / 255 comes back as the same byte. Channels are expected within 0 to 1, which
    // gives six digits and fits the buffer with its terminator.
    const auto hex = [](const UIColor& color, UIKit::UIUserInterfaceStyle style) {
        const auto c = color.rgba(UIKit::UITraitCollection::withUserInterfaceStyle(style));
        char text[16];
        std::snprintf(text, sizeof text, "%02lX%02lX%02lX", std::lround(c.red * 255), std::lround(c.green * 255),
                      std::lround(c.blue * 255));
        return std::string(text);
    };
    using Style = UIKit::UIUserInterfaceStyle;
    EXPECT_EQ(hex(*row.view->backgroundColor(), Style::light), "1C49FF");
    row.setSelected(false);
    // The deselected colour is adaptive, so the same stored value gives white in light mode and a
    // dark grey in dark mode.
    EXPECT_EQ(hex(*row.view->backgroundColor(), Style::light), "FFFFFF");
    EXPECT_EQ(hex(*row.view->backgroundColor(), Style::dark), "21252C");
}

// A collection cell with its own separator, and a collection view of given item counts.
struct SeparableTestCell : CellSeparable {
    std::shared_ptr<UIKit::UIView> line = std::make_shared<UIKit::UIView>();
    std::shared_ptr<UIKit::UIView> cellSeparatorView() const override { return line; }
};

struct ListItemTestDataSource : UIKit::UICollectionViewDataSource {
    // Read afresh at each question from the collection view, so a test changes the count here and
    // then reloads.
    int items = 0;
    int numberOfItemsInSection(UIKit::UICollectionView&, int) override { return items; }
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAtIndexPath(UIKit::UICollectionView&,
                                                                        const IndexPath&) override {
        return std::make_shared<UIKit::UICollectionViewCell>();
    }
};

TEST_F(ListItemsFixture, CollectionRowsUseTheItemCount) {
    auto collection = std::make_shared<UIKit::UICollectionView>(CGRect(0, 0, 320, 400), nullptr);
    auto source = std::make_shared<ListItemTestDataSource>();
    source->items = 3;
    collection->setDataSource(source);

    SeparableTestCell separable;
    // Item 2 of 3 is the last, so its line is hidden. Item 1 has another below it, and its line
    // must come back on the same cell.
    separable.updateSeparatorVisibility(IndexPath::forItem(2, 0), *collection);
    EXPECT_TRUE(separable.line->isHidden());
    separable.updateSeparatorVisibility(IndexPath::forItem(1, 0), *collection);
    EXPECT_FALSE(separable.line->isHidden());

    // The same function takes a collection view in place of the table, with the item count serving
    // as the row count.
    configureSectionListItem(*cell, *collection, IndexPath::forItem(0, 0));
    EXPECT_TRUE(cell->separatorView());
    source->items = 1;
    // A collection view has to be told that its data changed before the new count can be relied
    // on. With one item the row is both first and last, so the separator goes.
    collection->reloadData();
    configureSectionListItem(*cell, *collection, IndexPath::forItem(0, 0));
    EXPECT_FALSE(cell->separatorView());
}

// A list screen that counts the pages it was asked for.
struct PagingTestList : InfiniteScrollPageLoadingProtocol {
    bool more = true, loading = false, blocked = false;
    int requests = 0;
    bool hasMorePages() const override { return more; }
    bool isLoadingPage() const override { return loading; }
    bool isPageLoadingBlocked() const override { return blocked; }
    void loadNextPage() override { ++requests; }
};

TEST_F(ListItemsFixture, TheNextPageIsAskedForOnlyPastTheThresholdAndWhenAllowed) {
    auto scroll = std::make_shared<UIKit::UIScrollView>(CGRect(0, 0, 320, 600));
    // For 1000 points of content and 600 visible, the threshold falls at 800.
    scroll->setContentSize({320, 1000});
    struct Case {
        double offset;
        bool more, loading, blocked;
        bool asks;
    };
    const std::vector<Case> cases{
        {200, true, false, false, false},  // visible bottom 800: not strictly past
        {201, true, false, false, true},  {500, false, false, false, false},
        {500, true, true, false, false},  {500, true, false, true, false},
    };
    for (const auto& c : cases) {
        PagingTestList list;
        list.more = c.more;
        list.loading = c.loading;
        list.blocked = c.blocked;
        // The offset is handed in and the scroll view is not moved, so the decision must rest on
        // the argument.
        list.loadNextPageIfNeeded(*scroll, {0, c.offset});
        EXPECT_EQ(list.requests, c.asks ? 1 : 0) << c.offset;
        // The flags alone decide this answer, whatever the offset: it is true at 200 although no
        // page was requested there.
        EXPECT_EQ(list.shouldLoadNextPage(), c.more && !c.loading && !c.blocked);
    }

    // Safe-area insets shrink what is visible.
    scroll->setContainerSafeAreaInsets({44, 0, 34, 0});
    PagingTestList list;
    // Without the insets the bottom would be at 850, already past 800. That no request is made
    // shows that the 44 + 34 = 78 points are subtracted.
    list.loadNextPageIfNeeded(*scroll, {0, 250});  // 250 + 600 − 78 = 772
    EXPECT_EQ(list.requests, 0);
    list.loadNextPageIfNeeded(*scroll, {0, 279});  // 801
    EXPECT_EQ(list.requests, 1);
}

// A screen whose content scrolls.
struct ScrollingTestScreen : ContentScrollViewProvidable<> {
    std::shared_ptr<UIKit::UIScrollView> scroll = std::make_shared<UIKit::UIScrollView>(CGRect(0, 0, 320, 600));
    std::shared_ptr<UIKit::UIScrollView> contentScrollView() const override { return scroll; }
};

TEST_F(ListItemsFixture, ScrollToTopGoesAboveTheTopInsetAnimated) {
    ScrollingTestScreen screen;
    screen.scroll->setContentInset({20, 0, 0, 0});
    screen.scroll->setContentOffset({0, 340});
    screen.scrollToTop();
    // The resting position lies above zero by the top inset. Scrolling to 0 would leave the first
    // 20 points of the content's margin hidden.
    EXPECT_EQ(screen.scroll->contentOffset(), (UIKit::CGPoint{0, -20}));
    EXPECT_TRUE(screen.scroll->lastOffsetChangeWasAnimated());
}

TEST_F(ListItemsFixture, UpdateBatchesCompareByRowsAndKind) {
    const IndexPathUpdateAction insert{{IndexPath::forItem(0, 1)}, IndexPathUpdateType::insert};
    EXPECT_EQ(insert, (IndexPathUpdateAction{{IndexPath::forItem(0, 1)}, IndexPathUpdateType::insert}));
    // The same rows with another kind are a different batch, so an insertion cannot be mistaken
    // for a removal of the same path.
    EXPECT_NE(insert, (IndexPathUpdateAction{{IndexPath::forItem(0, 1)}, IndexPathUpdateType::delete_}));
}

}  // namespace
}  // namespace VurizUI
