/*
 * Checks the list helpers for finding the last item, scrolling to the bottom, dequeuing by type
 * and registering nibs and decorations. The first fixture builds a collection view with a fixed
 * row height and spacing, so offsets and frames can be worked out by hand; a test sets the item
 * counts through its show helper, which reloads the view. The second fixture registers nibs under
 * the same name in different bundles, and each row it makes carries the name of its source, which
 * tells which bundle was used. Wrong types, missing nibs and unknown identifiers are expected to
 * end the program, so those calls run as death tests.
 */
#include "VurizUI/UIKitExtensions/CollectionViewExt.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/Bundle.h"
#include "UIKit/UICollectionViewFlowLayout.h"
#include "UIKit/UINib.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitExtensions/CompositionalLayoutConfiguration.h"
#include "VurizUI/UIKitViews/SectionBackgroundDecorationView.h"

namespace VurizUI {
namespace {

using UIKit::IndexPath;

// Two empty cell types that differ only in name, so that asking for one and getting the other is a
// failed cast.
class ListExtRowCell : public UIKit::UICollectionViewCell {};
class ListExtOtherCell : public UIKit::UICollectionViewCell {};

class ListExtTableRow : public UIKit::UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
    // Set by the nib that made the row. It stays empty when the row comes from a registered class.
    std::string origin;
};

// A data source of fixed item counts per section.
struct ListExtSource : UIKit::UICollectionViewDataSource {
    std::vector<int> counts;
    int numberOfSections(UIKit::UICollectionView&) override { return static_cast<int>(counts.size()); }
    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override {
        // The checked access throws for a section that does not exist, where plain indexing would
        // read past the end.
        return counts.at(static_cast<std::size_t>(section));
    }
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAtIndexPath(UIKit::UICollectionView& view,
                                                                        const IndexPath& p) override {
        // With no identifier given, the cell is looked up under its type name, so the class must
        // be registered under exactly that name, as the fixture does.
        return UICollectionViewExt::dequeueReusableCell<ListExtRowCell>(view, std::nullopt, p);
    }
};

// Decorates every section with the kit's card background.
struct ListExtCardProvider : CollectionViewDecorationItemProvidable {
    std::vector<std::shared_ptr<UIKit::NSCollectionLayoutDecorationItem>> decorationItems(int) override {
        return {UIKit::NSCollectionLayoutDecorationItem::background(SectionBackgroundDecorationView::elementKind)};
    }
};

// A 320 × 200 list of 50-point rows, 10 apart, scrolling vertically.
class CollectionViewExtTest : public ::testing::Test {
protected:
    void SetUp() override {
        view->registerClass<ListExtRowCell>("ListExtRowCell");
        view->setDataSource(source);
        // Replaces the flow layout that the view was constructed with. Groups hold one 50-point
        // row each, so the 10 points between groups are the gap between rows.
        UICollectionViewExt::setCompositionalLayout(
            *view,
            CompositionalLayoutConfiguration::withHeight(
                UIKit::NSCollectionLayoutDimension::absolute(50),
                {.groupOrientation = CompositionalLayoutGroupOrientation::vertical,
                 .numberOfItemsInGroup = 1,
                 .interSectionSpacing = 0,
                 .interGroupSpacing = 10,
                 .interItemSpacing = std::nullopt,
                 .orthogonalScrollingBehavior = std::nullopt,
                 .scrollDirection = UIKit::UICollectionViewScrollDirection::vertical}),
            CompositionalLayoutProvider::of(cards));
        // Decoration views are registered with the layout, not the view, so this has to follow the
        // change of layout or the registration would go to the one just replaced.
        UICollectionViewExt::registerDecorationView<SectionBackgroundDecorationView>(*view);
    }
    // The counts must be in place before the reload, because the reload makes the view ask the
    // source again.
    void show(std::vector<int> counts) {
        source->counts = std::move(counts);
        view->reloadData();
    }

    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<ListExtSource> source = std::make_shared<ListExtSource>();
    std::shared_ptr<ListExtCardProvider> cards = std::make_shared<ListExtCardProvider>();
    std::shared_ptr<UIKit::UICollectionView> view = std::make_shared<UIKit::UICollectionView>(
        UIKit::CGRect(0, 0, 320, 200), std::make_shared<UIKit::UICollectionViewFlowLayout>());
};

TEST_F(CollectionViewExtTest, TheLastIndexPathIsTheLastItemOfTheLastSectionWithItems) {
    struct Case {
        const char* name;
        std::vector<int> counts;
        std::optional<IndexPath> expected;
    };
    // The search has to step back over empty sections: for {0, 5, 0} it skips section 2 and
    // answers item 4 of section 1. With no items anywhere there is no answer.
    const Case cases[] = {
        {"emptyTrailingSections", {3, 0, 0}, IndexPath::forItem(2, 0)},
        {"noSections", {}, std::nullopt},
        {"onlyEmptySections", {0, 0}, std::nullopt},
        {"lastSectionFull", {2, 4}, IndexPath::forItem(3, 1)},
        {"emptyFirstAndLast", {0, 5, 0}, IndexPath::forItem(4, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.counts);
        EXPECT_EQ(UICollectionViewExt::lastIndexPath(*view), c.expected);
    }
}

TEST_F(CollectionViewExtTest, ScrollingToTheBottomMeetsTheContentsEndWithTheBottomInset) {
    // Sections of 2 and 4 rows: 110 + 230 = 340 high; 340 − 200 + 20 = 160.
    show({2, 4});
    // The bottom inset adds to the scrollable distance. Without it the end would be at 340 − 200 =
    // 140.
    view->setContentInset({0, 0, 20, 0});
    UICollectionViewExt::scrollToBottom(*view, true);
    ASSERT_EQ(view->scrollRecords().size(), 1u);
    EXPECT_EQ(view->scrollRecords().back(), (UIKit::UICollectionView::ScrollRecord{0, 0, true, 0, 160}));

    // Without animation the offset can be read straight after the call.
    UICollectionViewExt::scrollToBottom(*view, false);
    EXPECT_EQ(view->contentOffset().y, 160);
    // At offset 160 the view shows 160 to 360. The last row lies at 290 to 340 and has a cell,
    // while the first lies at 0 to 50 and has none.
    EXPECT_NE(view->cellForItem(IndexPath::forItem(3, 1)), nullptr);
    EXPECT_EQ(view->cellForItem(IndexPath::forItem(0, 0)), nullptr);
}

TEST_F(CollectionViewExtTest, ShortContentScrollsTheLastItemToTheBottomWithoutMoving) {
    // Two rows are 50 + 10 + 50 = 110 high and fit into 200, so there is nowhere to scroll to.
    show({2});
    UICollectionViewExt::scrollToBottom(*view, false);
    // The scroll is still requested and recorded. Only its target stays at 0.
    ASSERT_EQ(view->scrollRecords().size(), 1u);
    EXPECT_EQ(view->scrollRecords().back().toOffsetY, 0);
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_NE(view->cellForItem(IndexPath::forItem(1, 0)), nullptr);
}

TEST_F(CollectionViewExtTest, ScrollingAnEmptyListToTheBottomDoesNothing) {
    // No sections, one empty section, and a last section that is empty after a short one.
    for (auto counts : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{3, 0}}) {
        show(counts);
        UICollectionViewExt::scrollToBottom(*view, true);
        // The records are not cleared between rounds, so a scroll in any of the three would be
        // seen.
        EXPECT_TRUE(view->scrollRecords().empty());
        EXPECT_EQ(view->contentOffset().y, 0);
    }
}

TEST_F(CollectionViewExtTest, CellsDequeueUnderTheirTypeNameAndACellOfAnotherTypeStopsTheProgram) {
    auto cell = UICollectionViewExt::dequeueReusableCell<ListExtRowCell>(*view, std::nullopt, IndexPath::forItem(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "ListExtRowCell");
    // The identifier is registered, so dequeuing itself works. It is the cast to the requested
    // type that fails, and the message names both types.
    EXPECT_DEATH(UICollectionViewExt::dequeueReusableCell<ListExtOtherCell>(*view, std::string("ListExtRowCell"),
                                                                            IndexPath::forItem(0, 0)),
                 "Could not cast value of type 'ListExtRowCell' to 'ListExtOtherCell'");
}

TEST_F(CollectionViewExtTest, ACardDecorationRegisteredUnderItsTypeNameSitsBehindEachSection) {
    EXPECT_TRUE(view->collectionViewLayout()->isDecorationKindRegistered("SectionBackgroundDecorationView"));
    // Two sections with three cells in all, so one card for each section makes five subviews.
    show({2, 1});
    view->layoutIfNeeded();
    const auto decorations = view->decorationViews();
    ASSERT_EQ(decorations.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<SectionBackgroundDecorationView>(decorations[0]), nullptr);
    // A card spans its whole section. Two rows and their gap make 110, and the next section starts
    // right there because the spacing between sections is 0.
    EXPECT_EQ(decorations[0]->frame(), UIKit::CGRect(0, 0, 320, 110));
    EXPECT_EQ(decorations[1]->frame(), UIKit::CGRect(0, 110, 320, 50));
    // Behind the three cells.
    ASSERT_EQ(view->subviews().size(), 5u);
    // Subviews are ordered from back to front, so the cards have to take the first two places.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(std::dynamic_pointer_cast<SectionBackgroundDecorationView>(view->subviews()[i]), nullptr);
    }
}

// Nibs of one name in the main bundle, the kit's bundle and a bundle of the test's own.
class TableNibRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened by path to get a shared pointer, which the nib registration takes.
        kit = Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath());
        registerRow("ListExtKitOnlyRow", kit, "kit");
        registerRow("ListExtSharedRow", kit, "kit");
        // A null bundle means the main bundle. This name now exists in both, so a test can see
        // which one wins.
        registerRow("ListExtSharedRow", nullptr, "main");
    }
    void TearDown() override {
        // Nibs are registered statically, so each name and bundle pair from the set-up is removed
        // again to keep it out of later tests.
        UIKit::UINib::unregisterNib("ListExtKitOnlyRow", kit);
        UIKit::UINib::unregisterNib("ListExtSharedRow", kit);
        UIKit::UINib::unregisterNib("ListExtSharedRow", nullptr);
    }
    static void registerRow(const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle,
                            std::string origin) {
        // The origin is captured by value because the factory runs later, when the parameter of
        // this call is gone.
        UIKit::UINib::registerNib(name, bundle, [origin](const UIKit::NibOwner&) {
            auto row = std::make_shared<ListExtTableRow>();
            row->origin = origin;
            return std::vector<std::shared_ptr<UIKit::UIView>>{row};
        });
    }
    std::string originOf(const std::string& name) {
        auto row = UITableViewExt::dequeueReusableCell<ListExtTableRow>(*table, name, IndexPath::forRow(0, 0));
        // A missing row gives an empty string, which matches neither "kit" nor "main" and so fails
        // the comparison.
        return row ? row->origin : "";
    }

    Dispatch::MainQueueTestScope scope;
    // Null until the set-up runs. Passing it on before then would mean the main bundle.
    std::shared_ptr<Foundation::Bundle> kit;
    std::shared_ptr<UIKit::UITableView> table = std::make_shared<UIKit::UITableView>();
};

TEST_F(TableNibRegistrationTest, ANibWithoutABundleComesFromTheMainBundleFirstThenTheKits) {
    // The first name is found only in the kit's bundle, so the search has to go on after the main
    // bundle fails. The second is in both, and the main bundle wins.
    UITableViewExt::registerNibs(*table, {"ListExtKitOnlyRow", "ListExtSharedRow"});
    EXPECT_EQ(originOf("ListExtKitOnlyRow"), "kit");
    EXPECT_EQ(originOf("ListExtSharedRow"), "main");

    // Registering the same identifier again replaces the earlier nib, and a bundle given
    // explicitly is used without trying the main one first.
    UITableViewExt::registerNibs(*table, {"ListExtSharedRow"}, kit);
    EXPECT_EQ(originOf("ListExtSharedRow"), "kit");
}

TEST_F(TableNibRegistrationTest, ACollectionViewTakesItsNibsFromTheGivenBundleOnly) {
    auto collection = std::make_shared<UIKit::UICollectionView>(UIKit::CGRect(0, 0, 100, 100),
                                                                std::make_shared<UIKit::UICollectionViewFlowLayout>());
    // Registration goes through even though the nib cannot be found. The failure comes only when a
    // cell is dequeued.
    UICollectionViewExt::registerNibs(*collection, {"ListExtKitOnlyRow"});
    // The main bundle has no such nib, and the collection view does not look in the kit's.
    EXPECT_DEATH(collection->dequeueReusableCell("ListExtKitOnlyRow", IndexPath::forItem(0, 0)), "Could not load NIB");
}

TEST_F(TableNibRegistrationTest, TableCellsDequeueUnderTheirTypeName) {
    // Registers the class itself under its type name, so no nib is involved in this test.
    table->registerClass<ListExtTableRow>("ListExtTableRow");
    auto row = UITableViewExt::dequeueReusableCell<ListExtTableRow>(*table, std::nullopt, IndexPath::forRow(0, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reuseIdentifier(), "ListExtTableRow");
    // An identifier that was never registered ends the program. The helper does not return null
    // for it.
    EXPECT_DEATH(
        UITableViewExt::dequeueReusableCell<ListExtTableRow>(*table, std::string("Unknown"), IndexPath::forRow(0, 0)),
        "unable to dequeue a cell with identifier Unknown");
}

}  // namespace
}  // namespace VurizUI
