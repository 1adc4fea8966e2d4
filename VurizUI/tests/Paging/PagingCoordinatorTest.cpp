// The paging view's coordinator as a state machine: the harness plays the view framework (it makes
// the coordinator and controller, runs update passes, and re-renders on the main queue after every
// write of the binding), the collection view's scroll simulator plays the finger.
#include "Paging/PagingCoordinator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/Text.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI::detail {
namespace {

using namespace DeclarativeUI;
using namespace std::chrono_literals;
using UIKit::IndexPath;
using Mode = HorizontalPagingContentMode;

PagingElements numbered(std::size_t count, std::shared_ptr<std::vector<int>> built = nullptr) {
    return {count, [count, built](std::size_t index) {
                EXPECT_LT(index, count) << "an element view was built for an item beyond the elements";
                if (built) built->push_back(static_cast<int>(index));
                return View(Text("Page " + std::to_string(index)));
            }};
}

// The view is 300 wide; elements are 100 × 100 with spacing 10, so element i is centred at offset 110 i.
class Harness {
public:
    Harness(std::size_t count, int bound, Mode mode = Mode::lazy, CGFloat spacing = 10, CGSize size = {100, 100})
        : wrapper(makeWrapper(count, bound, mode, spacing, size)) {
        context.coordinator = wrapper.makeCoordinator();
        controller = wrapper.makeUIViewController(context);
        update();
        controller->view()->setFrame({0, 0, 300, 100});
    }
    ~Harness() { *alive = false; }

    void update() { wrapper.updateUIViewController(*controller, context); }
    // The owner sets its own value (not a write through the binding) and renders again.
    void ownerSets(int index) {
        *value = index;
        update();
    }
    void setCount(std::size_t count) { wrapper.elements = numbered(count, built); }

    PagingCoordinator& coordinator() { return *context.coordinator; }
    UIKit::UICollectionView& collectionView() { return *controller->collectionView(); }
    CGFloat offset() { return collectionView().contentOffset().x; }
    std::size_t scrolls() { return collectionView().scrollRecords().size(); }
    const UIKit::UICollectionView::ScrollRecord& lastScroll() { return collectionView().scrollRecords().back(); }
    // Moves the content by `distance` in finger steps of at most 20 points.
    void swipe(CGFloat distance) {
        const int steps = static_cast<int>(std::ceil(std::abs(distance) / 20));
        for (int i = 0; i < steps; ++i) collectionView().dragBy(distance / steps);
        collectionView().endDragging();
    }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::shared_ptr<int> value = std::make_shared<int>(0);
    std::shared_ptr<std::vector<int>> writes = std::make_shared<std::vector<int>>();
    std::shared_ptr<std::vector<int>> built = std::make_shared<std::vector<int>>();
    CollectionViewWrapper wrapper;
    CollectionViewWrapper::Context context;
    std::shared_ptr<UIKit::UICollectionViewController> controller;

private:
    CollectionViewWrapper makeWrapper(std::size_t count, int bound, Mode mode, CGFloat spacing, CGSize size) {
        *value = bound;
        auto v = value;
        auto w = writes;
        auto self = alive;
        Binding<int> binding([v] { return *v; },
                             [v, w, self, this](int x) {
                                 *v = x;
                                 w->push_back(x);
                                 // The owner renders again: one more update pass.
                                 Dispatch::MainQueue::shared()->async([self, this] {
                                     if (*self) update();
                                 });
                             });
        return CollectionViewWrapper{{}, numbered(count, built), size, spacing, mode, binding};
    }
};

class PagingCoordinatorTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    void settle() { scope.queue().runUntilIdle(); }
};

TEST_F(PagingCoordinatorTest, TypicalCourse) {
    Harness h(6, 1);
    // 1. Creation and the first update pass: nothing scrolls before a cell is shown.
    EXPECT_FALSE(h.coordinator().hasPerformedInitialScroll);
    EXPECT_EQ(h.scrolls(), 0u);

    // 2. The first cell display jumps, without animation, to the bound index.
    settle();
    EXPECT_TRUE(h.coordinator().hasPerformedInitialScroll);
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
    EXPECT_FALSE(h.coordinator().lastScrolledToIndex);
    EXPECT_EQ(h.offset(), 110);
    EXPECT_FALSE(h.lastScroll().animated);
    EXPECT_TRUE(h.writes->empty());

    // The next update pass that no swipe caused scrolls to the bound index: zero distance, animated.
    h.update();
    settle();
    EXPECT_EQ(h.lastScroll(), (UIKit::UICollectionView::ScrollRecord{110, 110, true}));
    EXPECT_EQ(h.coordinator().lastScrolledToIndex, 1);
    scope.scheduler().advance(400ms);
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);

    // 3. A swipe from element 1 to element 3 writes 2, then 3; no update pass scrolls.
    const std::size_t before = h.scrolls();
    h.swipe(220);
    settle();
    EXPECT_EQ(*h.writes, (std::vector<int>{2, 3}));
    EXPECT_EQ(h.coordinator().lastScrolledToIndex, 3);
    EXPECT_FALSE(h.coordinator().isInternalScroll);
    scope.scheduler().advance(400ms);
    EXPECT_EQ(h.scrolls(), before + 1);  // only the deceleration
    EXPECT_EQ(h.offset(), 330);
    EXPECT_EQ(*h.value, 3);
}

TEST_F(PagingCoordinatorTest, TheOwnersChangeScrollsAnimatedAndHoldsTheBindingForFourTenthsOfASecond) {
    Harness h(6, 1);
    settle();
    h.update();  // the zero-distance scroll after the initial one
    settle();
    scope.scheduler().advance(400ms);

    h.ownerSets(4);
    settle();  // the job starts the animated scroll
    EXPECT_EQ(h.lastScroll(), (UIKit::UICollectionView::ScrollRecord{110, 440, true}));
    ASSERT_TRUE(h.coordinator().isProgrammaticallyScrollingID);
    scope.scheduler().advance(200ms);  // elements 2 and 3 pass the centre
    EXPECT_GT(h.offset(), 110);
    EXPECT_LT(h.offset(), 440);
    scope.scheduler().advance(199ms);
    EXPECT_TRUE(h.coordinator().isProgrammaticallyScrollingID);
    scope.scheduler().advance(1ms);
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
    EXPECT_EQ(h.offset(), 440);
    EXPECT_TRUE(h.writes->empty());
    EXPECT_EQ(*h.value, 4);
}

TEST_F(PagingCoordinatorTest, ABoundIndexBeyondTheElementsScrollsNothingAndClearsTheTokenAtOnce) {
    Harness h(5, 1);
    settle();
    h.update();
    settle();
    scope.scheduler().advance(400ms);
    const std::size_t before = h.scrolls();

    h.ownerSets(9);
    EXPECT_TRUE(h.coordinator().isProgrammaticallyScrollingID);
    scope.queue().drain();
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
    EXPECT_EQ(h.coordinator().lastScrolledToIndex, 9);
    EXPECT_EQ(h.scrolls(), before);
    EXPECT_EQ(*h.value, 9);
}

TEST_F(PagingCoordinatorTest, ABoundIndexBeyondTheElementsAtTheFirstDisplaySkipsTheInitialScroll) {
    Harness h(5, 9);
    settle();
    EXPECT_TRUE(h.coordinator().hasPerformedInitialScroll);
    EXPECT_EQ(h.scrolls(), 0u);
    EXPECT_EQ(h.offset(), 0);
    EXPECT_TRUE(h.writes->empty());
}

TEST_F(PagingCoordinatorTest, EmptyElementsShowNoCellAndNeverWriteTheBinding) {
    Harness h(0, 0);
    settle();
    h.ownerSets(2);
    settle();
    h.collectionView().dragBy(50);
    settle();
    EXPECT_FALSE(h.coordinator().hasPerformedInitialScroll);
    EXPECT_TRUE(h.collectionView().indexPathsForVisibleItems().empty());
    EXPECT_TRUE(h.built->empty());
    EXPECT_EQ(h.scrolls(), 0u);
    EXPECT_TRUE(h.writes->empty());
}

TEST_F(PagingCoordinatorTest, OnATieInDistanceTheItemListedFirstWins) {
    Harness h(6, 0);
    settle();
    // The centre of a 300-wide container at offset 0 is x 150; items 3 and 2 are both 50 away.
    const std::vector<UIKit::NSCollectionLayoutVisibleItem> items{
        {IndexPath::forItem(3, 0), CGRect(50, 0, 100, 100)},
        {IndexPath::forItem(2, 0), CGRect(150, 0, 100, 100)},
    };
    h.coordinator().visibleItemsChanged(items, {0, 0}, {{{300, 100}}});
    EXPECT_EQ(*h.writes, std::vector<int>{3});

    // An index the elements do not hold is ignored.
    h.coordinator().visibleItemsChanged({{IndexPath::forItem(6, 0), CGRect(100, 0, 100, 100)}}, {0, 0}, {{{300, 100}}});
    EXPECT_EQ(*h.writes, std::vector<int>{3});
}

TEST_F(PagingCoordinatorTest, ShrinkingBelowTheBoundIndexJumpsToTheLastElementAndWritesItAMomentLater) {
    Harness h(6, 5);
    settle();
    EXPECT_EQ(h.offset(), 550);

    h.setCount(3);
    h.update();
    EXPECT_EQ(h.offset(), 220);
    EXPECT_FALSE(h.lastScroll().animated);
    EXPECT_EQ(*h.value, 5);
    EXPECT_EQ(h.coordinator().lastScrolledToIndex, 2);
    settle();
    EXPECT_EQ(*h.writes, std::vector<int>{2});
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
    EXPECT_EQ(h.offset(), 220);
}

TEST_F(PagingCoordinatorTest, GrowingKeepsTheBindingAndRecentresWithoutAnimation) {
    Harness h(3, 2);
    settle();
    h.setCount(6);
    h.update();
    EXPECT_FALSE(h.lastScroll().animated);
    EXPECT_EQ(h.offset(), 220);
    settle();
    EXPECT_TRUE(h.writes->empty());
}

TEST_F(PagingCoordinatorTest, ACountAndBindingChangeInOnePassOnlyReconciles) {
    Harness h(6, 1);
    settle();
    h.setCount(4);
    h.ownerSets(3);
    settle();
    scope.scheduler().advance(1s);
    for (const auto& record : h.collectionView().scrollRecords()) EXPECT_FALSE(record.animated);
    EXPECT_EQ(h.offset(), 330);
    EXPECT_TRUE(h.writes->empty());
}

TEST_F(PagingCoordinatorTest, ALaterTokenIsNotClearedByAnEarlierJob) {
    Harness h(6, 1);
    settle();
    h.update();  // token A: the zero-distance scroll, cleared 0.4 s after it starts
    settle();
    scope.scheduler().advance(300ms);
    h.ownerSets(4);  // token B replaces A
    const auto newer = h.coordinator().isProgrammaticallyScrollingID;
    settle();
    scope.scheduler().advance(100ms);  // A's wait ends: B stays
    EXPECT_EQ(h.coordinator().isProgrammaticallyScrollingID, newer);
    scope.scheduler().advance(300ms);
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
}

TEST_F(PagingCoordinatorTest, ASpacingChangeInLazyModeOnlyInstallsTheLayout) {
    Harness h(6, 2, Mode::lazy);
    settle();
    h.update();
    settle();
    scope.scheduler().advance(400ms);
    const std::size_t before = h.scrolls();
    h.wrapper.spacing = 20;
    h.update();
    ASSERT_EQ(h.collectionView().layoutChanges().size(), 1u);
    EXPECT_FALSE(h.collectionView().layoutChanges()[0].animated);
    EXPECT_EQ(h.coordinator().spacing, 20);
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
    EXPECT_EQ(h.offset(), 220);  // left where it was
    settle();
    scope.scheduler().advance(1s);
    EXPECT_EQ(h.scrolls(), before);
    EXPECT_TRUE(h.writes->empty());
}

TEST_F(PagingCoordinatorTest, ASpacingChangeInAllItemsModeRecentresAndHoldsTheBindingForThreeTenths) {
    Harness h(6, 2, Mode::allItems);
    settle();
    h.update();
    settle();
    scope.scheduler().advance(400ms);

    h.wrapper.spacing = 20;
    h.update();
    EXPECT_EQ(h.offset(), 240);  // element 2 at the new pitch of 120, without animation
    EXPECT_TRUE(h.coordinator().isProgrammaticallyScrollingID);
    h.collectionView().dragBy(120);  // a swipe during the hold does not reach the binding
    settle();
    EXPECT_TRUE(h.writes->empty());
    scope.scheduler().advance(300ms);
    EXPECT_FALSE(h.coordinator().isProgrammaticallyScrollingID);
}

TEST_F(PagingCoordinatorTest, ALayoutPassBetweenAShrinkAndTheReloadGetsEmptyCells) {
    // All items mode, no spacing: element 5 of 6 is centred; then the elements shrink to 3 and grow
    // to 150 wide in one pass. The layout refresh lays out with the old count and asks for item 3.
    Harness h(6, 5, Mode::allItems, 0);
    settle();
    EXPECT_EQ(h.offset(), 500);
    h.setCount(3);
    h.wrapper.elementSize = {150, 100};
    h.update();
    settle();
    scope.scheduler().advance(1s);
    EXPECT_EQ(*h.writes, std::vector<int>{2});
    for (const auto& path : h.collectionView().indexPathsForVisibleItems()) EXPECT_LT(path.item, 3);

    auto cell = h.coordinator().cellForItemAtIndexPath(h.collectionView(), IndexPath::forItem(7, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->contentView()->subviews().empty());
}

TEST_F(PagingCoordinatorTest, HostingControllersAreCachedPerIndexPathAndAreChildrenOfTheController) {
    Harness h(6, 0);
    settle();
    EXPECT_EQ(h.coordinator().hostingControllers.size(), 2u);  // items 0 and 1 visible
    h.swipe(440);
    settle();
    scope.scheduler().advance(1s);
    EXPECT_EQ(h.coordinator().hostingControllers.size(), 6u);
    for (const auto& [path, controller] : h.coordinator().hostingControllers) {
        EXPECT_EQ(controller->parentViewController(), h.controller);
    }
    EXPECT_EQ(h.controller->childViewControllers().size(), 6u);

    // A reload gives the same index path's controller the new view; it fills its cell.
    const auto& shown = h.coordinator().hostingControllers.at(IndexPath::forItem(4, 0));
    h.update();
    settle();
    EXPECT_EQ(h.coordinator().hostingControllers.at(IndexPath::forItem(4, 0)), shown);
    ASSERT_NE(shown->host(), nullptr);
    EXPECT_TRUE(shown->host()->root().findText("Page 4"));
    EXPECT_EQ(shown->view()->frame(), CGRect(0, 0, 100, 100));
}

}  // namespace
}  // namespace VurizUI::detail
