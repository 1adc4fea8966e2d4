/*
 * Checks programmatic and user scrolling on a small strip of chips. The reader's closure hands its
 * proxy to the fixture when the host evaluates the view, so a host must exist before a test
 * scrolls. A scroll request takes effect when the main queue runs, after which the tests read the
 * offset back from the view found by its identifier. The content is 300 points long in a 100-point
 * viewport, so offsets run from 0 to 200.
 */
#include "DeclarativeUI/ScrollViewReader.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

class ScrollViewReaderTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<std::optional<ScrollViewProxy>> proxy = std::make_shared<std::optional<ScrollViewProxy>>();

    // Ten 30-point chips in a 100-point scroll view.
    View chips(Axis axis) const {
        auto captured = proxy;
        // The closure holds its own copy of the shared pointer, so what it writes here is what the
        // fixture later reads.
        return ScrollViewReader([captured, axis](const ScrollViewProxy& p) {
            *captured = p;
            auto items = ForEach(0, 10, [](int i) { return box("chip" + std::to_string(i), 30, 30); });
            View stack = axis == Axis::horizontal ? HStack({.spacing = 0}, {items}) : VStack({.spacing = 0}, {items});
            return ScrollView(stack, axis).accessibilityIdentifier("scroll");
        });
    }
    CGFloat offsetAfter(ViewHost& host, const ViewID& id, std::optional<UnitPoint> anchor = std::nullopt) {
        (*proxy)->scrollTo(id, anchor);
        scope.queue().runUntilIdle();
        const CGPoint o = host.scrollOffset(*host.root().findIdentifier("scroll"));
        // The chips scroll along one axis and the other coordinate stays 0, so the sum is the
        // offset for either axis.
        return o.x + o.y;
    }
};

TEST_F(ScrollViewReaderTest, ScrollsByTheLeastMovementOrToAnAnchor) {
    ViewHost host(chips(Axis::horizontal), fixedOptions({100, 30}));
    struct Case {
        const char* description;
        int target;
        std::optional<UnitPoint> anchor;
        CGFloat offset;
    };
    // The cases share one host and run in order, each starting from the offset the last one left.
    // Chip 7 spans 210 to 240, so 240 − 100 = 140; chip 2 spans 60 to 90, already inside 30 to
    // 130; chip 5 has its middle at 165, so 165 − 50 = 115; chip 9 starts at 270, which is cut to
    // 200.
    const Case cases[] = {
        {"past the trailing edge: its end comes to the edge", 7, std::nullopt, 140},
        {"before the leading edge: its start comes to the edge", 1, std::nullopt, 30},
        {"already in view: nothing moves", 2, std::nullopt, 30},
        {"centred", 5, UnitPoint::center(), 115},
        {"leading anchor, clamped to the content's end", 9, UnitPoint::leading(), 200},
        {"back to the start", 0, UnitPoint::leading(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_NEAR(offsetAfter(host, c.target, c.anchor), c.offset, 1e-9);
    }
    (*proxy)->scrollTo(7);
    scope.queue().runUntilIdle();
    EXPECT_TRUE(nearlyEqual(frameOf(host, "chip7"), CGRect(70, 0, 30, 30)));
}

TEST_F(ScrollViewReaderTest, RightToLeftScrollsFromTheRightEdge) {
    EnvironmentValues env;
    env.layoutDirection = LayoutDirection::rightToLeft;
    ViewHost host(chips(Axis::horizontal), fixedOptions({100, 30}, env));
    EXPECT_TRUE(nearlyEqual(frameOf(host, "chip0"), CGRect(70, 0, 30, 30)));
    // The offset counts from the right edge here: chip 7 ends 240 points from the content's right,
    // so at 140 its left side meets the viewport's left edge.
    EXPECT_NEAR(offsetAfter(host, 7), 140, 1e-9);
    EXPECT_TRUE(nearlyEqual(frameOf(host, "chip7"), CGRect(0, 0, 30, 30)));
}

TEST_F(ScrollViewReaderTest, RecordsRequestsWithTheirAnimationAndIgnoresUnknownIds) {
    ViewHost host(chips(Axis::vertical), fixedOptions({30, 100}));
    // Chip 8 ends at 270, so aligning it with the bottom gives 270 − 100 = 170.
    withAnimation(Animation::easeInOut(0.3), [&] { (*proxy)->scrollTo(ViewID(8), UnitPoint::bottom()); });
    (*proxy)->scrollTo(ViewID("missing"));
    scope.queue().runUntilIdle();
    // A request for an unknown id is still recorded, marked as not found, and leaves the offset
    // alone.
    ASSERT_EQ(host.scrollRequests().size(), 2u);
    EXPECT_TRUE(host.scrollRequests()[0].found);
    EXPECT_EQ(host.scrollRequests()[0].animation, Animation::easeInOut(0.3));
    EXPECT_FALSE(host.scrollRequests()[1].found);
    EXPECT_NEAR(host.scrollOffset(*host.root().findIdentifier("scroll")).y, 170, 1e-9);
    EXPECT_EQ(host.animations().back().animation, Animation::easeInOut(0.3));
}

TEST_F(ScrollViewReaderTest, UserScrollsStayWithinTheContentAndTheOffsetFollowsTheScrollView) {
    auto shown = std::make_shared<bool>(true);
    ViewHost host(chips(Axis::vertical), fixedOptions({30, 100}));
    // Asking for 1000 stops at 300 − 100 = 200, which puts chip 9 at 270 − 200 = 70.
    host.scroll(*host.root().findIdentifier("scroll"), {0, 1000});
    EXPECT_NEAR(host.scrollOffset(*host.root().findIdentifier("scroll")).y, 200, 1e-9);
    EXPECT_TRUE(nearlyEqual(frameOf(host, "chip9"), CGRect(0, 70, 30, 30)));
    // The update with an empty root takes the scroll view out of the tree, so the one added next
    // starts again at 0.
    host.setRootView(EmptyView());
    host.update();
    host.setRootView(chips(Axis::vertical));
    host.update();
    EXPECT_NEAR(host.scrollOffset(*host.root().findIdentifier("scroll")).y, 0, 1e-9);
}

}  // namespace
}  // namespace DeclarativeUI
