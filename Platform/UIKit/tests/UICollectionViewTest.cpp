/*
 * Checks how a collection view turns a layout and a data source into cells, scroll offsets and
 * frames. The fixture wires a view to a recording source and to a visible-items handler, so a test
 * can trigger a layout pass or a scroll and then read which cells were requested, shown and
 * reported. Time comes from a main-queue test scope, so animated scrolls advance when a test moves
 * the clock. Other tests ask the compositional layout for its geometry directly, with no view
 * involved. Two death tests pin the message printed when an identifier or kind was not registered.
 */
#include "UIKit/UICollectionView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UICollectionViewController.h"
#include "UIKit/UICollectionViewFlowLayout.h"

using namespace UIKit;
using namespace std::chrono_literals;

namespace {

using Behavior = UICollectionLayoutSectionOrthogonalScrollingBehavior;

// Group and item share one size, so each group holds a single item and consecutive items start
// width + spacing apart. With 100 and 10 that step is 110, the number behind most offsets below.
std::shared_ptr<UICollectionViewCompositionalLayout> pagingLayout(CGFloat width, CGFloat spacing,
                                                                  Behavior behavior = Behavior::groupPagingCentered) {
    const NSCollectionLayoutSize size{NSCollectionLayoutDimension::absolute(width),
                                      NSCollectionLayoutDimension::absolute(50)};
    auto section = NSCollectionLayoutSection::make(
        NSCollectionLayoutGroup::horizontal(size, {NSCollectionLayoutItem::make(size)}));
    section->setOrthogonalScrollingBehavior(behavior);
    section->setInterGroupSpacing(spacing);
    return std::make_shared<UICollectionViewCompositionalLayout>(section);
}

class CountingCell : public UICollectionViewCell {
public:
    int reuses = 0;
    // Counts the times this particular cell object was recycled; a cell that was newly made for
    // its item still reads 0.
    void prepareForReuse() override { ++reuses; }
};

// A data source and delegate that record what the collection view asks and tells.
struct Source : UICollectionViewDataSource, UICollectionViewDelegate {
    // Tests change this after a layout pass to show that the view goes on using the count it
    // already fetched.
    int count = 5;
    std::vector<int> cellRequests;
    std::vector<int> displays;
    int numberOfItemsInSection(UICollectionView&, int) override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, const IndexPath& p) override {
        // Recorded before the dequeue, so the list gives the order of requests, whether the cell
        // is new or comes from the pool.
        cellRequests.push_back(p.item);
        return view.dequeueReusableCell("Cell", p);
    }
    void willDisplayCell(UICollectionView&, UICollectionViewCell&, const IndexPath& p) override {
        displays.push_back(p.item);
    }
};

// Item width 100, spacing 10, bounds 300 wide: item i is centred at offset 110 × i.
class UICollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_shared<UICollectionView>(CGRect(0, 0, 300, 50), pagingLayout(100, 10));
        // The source dequeues "Cell" during layout, so the class has to be registered before the
        // first pass runs.
        view->registerClass<CountingCell>("Cell");
        view->setDataSource(source);
        view->setDelegate(source);
        std::static_pointer_cast<UICollectionViewCompositionalLayout>(view->collectionViewLayout())
            ->section()
            ->setVisibleItemsInvalidationHandler([this](const std::vector<NSCollectionLayoutVisibleItem>& items,
                                                        CGPoint offset, const NSCollectionLayoutEnvironment& env) {
                // Offsets pile up over calls, while the visible items are replaced on each call,
                // so lastVisible describes the latest call alone.
                handlerOffsets.push_back(offset.x);
                containerWidth = env.container.contentSize.width;
                lastVisible.clear();
                for (const auto& item : items) lastVisible.push_back(item.indexPath.item);
            });
    }

    // Declared first, so it is constructed before the view and destroyed after it; the view's
    // whole life falls inside the test queue's.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<UICollectionView> view;
    std::vector<CGFloat> handlerOffsets;
    std::vector<int> lastVisible;
    CGFloat containerWidth = 0;
};

TEST_F(UICollectionViewTest, ALayoutPassAsksForTheVisibleCellsAndTellsTheHandler) {
    view->reloadData();
    scope.queue().runUntilIdle();
    // Centring puts item 0 at (300 - 100) / 2 = 100. Item 1 covers 210 to 310 and so is partly
    // inside the 300-point width, while item 2 starts at 320 and is not requested.
    EXPECT_EQ(source->cellRequests, (std::vector<int>{0, 1}));
    EXPECT_EQ(source->displays, (std::vector<int>{0, 1}));
    EXPECT_EQ(lastVisible, (std::vector<int>{0, 1}));
    EXPECT_EQ(containerWidth, 300);
    ASSERT_NE(view->cellForItem(IndexPath::forItem(0, 0)), nullptr);
    EXPECT_EQ(view->cellForItem(IndexPath::forItem(0, 0))->frame(), CGRect(100, 0, 100, 50));

    view->layoutIfNeeded();  // nothing marked: no new requests
    EXPECT_EQ(source->cellRequests.size(), 2u);
}

TEST_F(UICollectionViewTest, ItemCountsAreKeptUntilTheNextReload) {
    view->layoutIfNeeded();
    EXPECT_EQ(view->numberOfItemsInSection(0), 5);
    // Changing the source does not reach the view by itself: it answers 5 until reloadData drops
    // the kept count. A section past the last one counts as 0 items.
    source->count = 2;
    EXPECT_EQ(view->numberOfItemsInSection(0), 5);
    view->reloadData();
    EXPECT_EQ(view->numberOfItemsInSection(0), 2);
    EXPECT_EQ(view->numberOfItemsInSection(1), 0);
}

TEST_F(UICollectionViewTest, ScrollToItemCentresItAndReusesCellsThatLeft) {
    view->layoutIfNeeded();
    view->scrollToItem(IndexPath::forItem(3, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
    // Item 3 is centred at 3 × 110 = 330, so the view shows 330 to 630. Item 2 (320 to 420) and
    // item 4 (540 to 640) are each cut by an edge but still count as visible; item 1 ends at 310
    // and has left.
    EXPECT_EQ(view->contentOffset().x, 330);
    EXPECT_EQ(lastVisible, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(view->scrollRecords().back(), (UICollectionView::ScrollRecord{0, 330, false}));
    // Cells 0 and 1 went to the pool and came back for 2 and 3 (4 is new).
    int reuses = 0;
    // The sum runs over the cells now on screen, so it does not depend on which of them received a
    // recycled object.
    for (const auto& p : view->indexPathsForVisibleItems()) {
        reuses += std::static_pointer_cast<CountingCell>(view->cellForItem(p))->reuses;
    }
    EXPECT_EQ(reuses, 2);

    view->scrollToItem(IndexPath::forItem(9, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
    EXPECT_EQ(view->contentOffset().x, 330);  // no such item
}

TEST_F(UICollectionViewTest, AnimatedScrollsMoveFrameByFrameOnTheMainQueueClock) {
    view->layoutIfNeeded();
    // Drops the calls made by the first layout pass, so the count at the end covers the
    // animation's frames.
    handlerOffsets.clear();
    view->scrollToItem(IndexPath::forItem(4, 0), UICollectionViewScrollPosition::centeredHorizontally, true);
    EXPECT_TRUE(view->isScrollAnimating());
    EXPECT_EQ(view->contentOffset().x, 0);
    // 150 ms lands in the middle of the scroll, so the offset must lie strictly between 0 and the
    // target 4 × 110 = 440. A further 200 ms is enough to finish it.
    scope.scheduler().advance(150ms);
    EXPECT_GT(view->contentOffset().x, 0);
    EXPECT_LT(view->contentOffset().x, 440);
    scope.scheduler().advance(200ms);
    EXPECT_FALSE(view->isScrollAnimating());
    EXPECT_EQ(view->contentOffset().x, 440);
    EXPECT_GT(handlerOffsets.size(), 10u);
    EXPECT_EQ(view->scrollRecords().back(), (UICollectionView::ScrollRecord{0, 440, true}));
}

TEST_F(UICollectionViewTest, WithoutAnimationsAnAnimatedScrollJumps) {
    view->layoutIfNeeded();
    // The scroll asks for animation, but inside this block it jumps to 2 × 110 = 220 at once and
    // is recorded as not animated.
    UIView::performWithoutAnimation([&] {
        view->scrollToItem(IndexPath::forItem(2, 0), UICollectionViewScrollPosition::centeredHorizontally, true);
    });
    EXPECT_FALSE(view->isScrollAnimating());
    EXPECT_EQ(view->contentOffset().x, 220);
    EXPECT_FALSE(view->scrollRecords().back().animated);
}

TEST_F(UICollectionViewTest, ADragComesToRestWithTheNearestGroupCentred) {
    view->setBounces(false);
    view->layoutIfNeeded();
    // Drags move the offset immediately and add up: 60 + 40 = 100. On release the resting places
    // nearby are 0 and 110, and 110 is closer, so the view settles there once the clock has
    // advanced.
    view->dragBy(60);
    view->dragBy(40);
    EXPECT_EQ(view->contentOffset().x, 100);
    view->endDragging();
    scope.scheduler().advance(400ms);
    EXPECT_EQ(view->contentOffset().x, 110);

    view->dragBy(-1000);  // no bouncing: held at the first item
    EXPECT_EQ(view->contentOffset().x, 0);
}

// Left to right, the first item starts at the inset, 16, and each next one 60 + 10 further on.
// Right to left, the first starts at 300 - 16 - 60 = 224 and the next ones 70 further left. The
// spacing of 10 is the flow layout's default, since the test sets none.
TEST(UICollectionViewFlowLayout, RightToLeftTheRowRunsFromTheRightEdge) {
    // Three 60-point items after a 16-point inset, 10 apart, in a 300-point view.
    struct Case {
        const char* name;
        UITraitEnvironmentLayoutDirection direction;
        std::vector<CGFloat> minXs;
    };
    const Case cases[] = {
        {"LeftToRight", UITraitEnvironmentLayoutDirection::leftToRight, {16, 86, 156}},
        {"RightToLeft", UITraitEnvironmentLayoutDirection::rightToLeft, {224, 154, 84}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->setItemSize({60, 40});
        layout->setSectionInset({0, 16, 0, 16});
        auto view = std::make_shared<UICollectionView>(CGRect(0, 0, 300, 40), layout);
        // The direction is set before the first layout pass, so the frames read below were
        // computed with it.
        view->setTraitOverrides({.layoutDirection = c.direction});
        view->registerClass<CountingCell>("Cell");
        auto source = std::make_shared<Source>();
        source->count = 3;
        view->setDataSource(source);
        view->layoutIfNeeded();
        std::vector<CGFloat> minXs;
        for (int item = 0; item < 3; ++item)
            minXs.push_back(view->cellForItem(IndexPath::forItem(item, 0))->frame().minX());
        EXPECT_EQ(minXs, c.minXs);
    }
}

// Centred paging insets the first item by 100 and can scroll until the last is centred, 4 × 110 =
// 440. The others start at 0 and stop when the content ends: 5 × 100 + 4 × 10 - 300 = 240. From
// 160, group paging rests at 110, since 220 is 60 away and 110 only 50; continuous scrolling stays
// put; paging goes on to the end at 240.
TEST(UICollectionViewCompositionalLayout, SectionGeometryPerScrollingBehaviour) {
    struct Case {
        const char* name;
        Behavior behavior;
        CGFloat firstX;
        CGFloat maxOffset;
        CGFloat restFor160;
    };
    // Five items of 100 with spacing 10 in a 300-wide container.
    const Case cases[] = {
        {"groupPagingCentered", Behavior::groupPagingCentered, 100, 440, 110},
        {"groupPaging", Behavior::groupPaging, 0, 240, 110},
        {"continuous", Behavior::continuous, 0, 240, 160},
        {"paging", Behavior::paging, 0, 240, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = pagingLayout(100, 10, c.behavior)->sectionGeometry(5, {300, 50});
        ASSERT_EQ(g.itemFrames.size(), 5u);
        EXPECT_EQ(g.itemFrames[0].minX(), c.firstX);
        EXPECT_EQ(g.itemFrames[1].minX() - g.itemFrames[0].minX(), 110);
        EXPECT_EQ(g.maxOffset, c.maxOffset);
        EXPECT_EQ(g.restingOffset(160), c.restFor160);
    }
    // A section without items yields no frames rather than failing.
    EXPECT_TRUE(pagingLayout(100, 10)->sectionGeometry(0, {300, 50}).itemFrames.empty());
}

TEST(UICollectionViewDeathTest, DequeueingAnUnregisteredIdentifierStops) {
    auto view = std::make_shared<UICollectionView>(CGRect(0, 0, 100, 100), pagingLayout(100, 0));
    // EXPECT_DEATH runs the statement in a child process and matches its stderr, so the wording of
    // the message is part of what is tested.
    EXPECT_DEATH(view->dequeueReusableCell("Missing", IndexPath::forItem(0, 0)),
                 "could not dequeue a view of kind: UICollectionElementKindCell with identifier Missing");
}

TEST(UICollectionViewController, ItsViewIsACollectionViewWithTheLayout) {
    auto layout = pagingLayout(100, 0);
    auto controller = std::make_shared<UICollectionViewController>(layout);
    ASSERT_NE(controller->collectionView(), nullptr);
    EXPECT_EQ(controller->collectionView()->collectionViewLayout(), layout);
    EXPECT_EQ(controller->collectionView(), controller->view());
}

}  // namespace

namespace {

// Sections of 2 × 40 items, inset 10 on every side, with a 30-point header; the second scrolls sideways.
std::shared_ptr<UICollectionViewCompositionalLayout> sectionedTestLayout() {
    // The section provider is given the section index, which lets one layout mix a vertical
    // section with a sideways one: index 1 alone gets orthogonal scrolling.
    auto layout =
        std::make_shared<UICollectionViewCompositionalLayout>([](int index, const NSCollectionLayoutEnvironment&) {
            const NSCollectionLayoutSize size{NSCollectionLayoutDimension::absolute(100),
                                              NSCollectionLayoutDimension::absolute(40)};
            auto section = NSCollectionLayoutSection::make(
                NSCollectionLayoutGroup::horizontal(size, {NSCollectionLayoutItem::make(size)}));
            section->setContentInsets({10, 10, 10, 10});
            section->setInterGroupSpacing(5);
            section->setBoundarySupplementaryItems({NSCollectionLayoutBoundarySupplementaryItem::make(
                {NSCollectionLayoutDimension::fractionalWidth(1), NSCollectionLayoutDimension::absolute(30)}, "Header",
                NSRectAlignment::top)});
            section->setDecorationItems({NSCollectionLayoutDecorationItem::background("Background")});
            if (index == 1) section->setOrthogonalScrollingBehavior(Behavior::continuous);
            return section;
        });
    auto configuration = std::make_shared<UICollectionViewCompositionalLayoutConfiguration>();
    configuration->setInterSectionSpacing(20);
    layout->setConfiguration(configuration);
    return layout;
}

}  // namespace

TEST(UICollectionViewCompositionalLayout, SectionsStackWithHeadersInsetsAndOrthogonalBands) {
    const auto geometry = sectionedTestLayout()->contentGeometry({2, 2}, {300, 400});
    ASSERT_EQ(geometry.itemFrames.size(), 2u);
    // Section 0: inset 10, header to 40, rows at 40 and 85 (40 high, 5 apart), ends at 135 (inset 10).
    EXPECT_EQ(geometry.itemFrames[0], (std::vector<CGRect>{{10, 40, 100, 40}, {10, 85, 100, 40}}));
    // Section 1 starts 20 later at 155: header to 195, one band of groups side by side, ends at 245.
    EXPECT_EQ(geometry.itemFrames[1], (std::vector<CGRect>{{10, 195, 100, 40}, {115, 195, 100, 40}}));
    EXPECT_EQ(geometry.contentSize, (CGSize{300, 245}));
    ASSERT_EQ(geometry.decorations.size(), 2u);
    // The background covers the section with its insets and header: 10 + 30 + 40 + 10 = 90 high,
    // from 155 to 245, over the full width.
    EXPECT_EQ(geometry.decorations[1].frame, CGRect(0, 155, 300, 90));
    EXPECT_EQ(geometry.decorations[1].elementKind, "Background");
}

TEST(UICollectionViewCompositionalLayout, AnUnregisteredDecorationKindStopsTheProgram) {
    Dispatch::MainQueueTestScope scope;
    auto view = std::make_shared<UICollectionView>(CGRect(0, 0, 300, 400), sectionedTestLayout());
    // No decoration class was registered, so the layout pass itself stops when it needs the
    // background; no data source is involved.
    EXPECT_DEATH(view->layoutIfNeeded(), "could not dequeue a view of kind: Background");
}
