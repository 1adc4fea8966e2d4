/*
 * Checks how a scroll view sizes, places and clips its content, and how safe-area insets shape the
 * frames of views and the margins they see. The tests build a host of fixed size, then compare the
 * frames of views found by identifier, or rendered pixels, with worked-out values. The safe-area
 * tests share a 100 × 200 host whose insets come from the caller.
 */
#include <gtest/gtest.h>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using RGBA8 = UIKit::UIImagePixels::RGBA8;

void scrollExpectFrame(const ViewHost& host, const std::string& id, CGRect want) {
    const CGRect got = frameOf(host, id);
    // A mismatch prints the whole view tree as well, since a wrong frame often comes from an
    // ancestor.
    EXPECT_TRUE(nearlyEqual(got, want)) << id << ": got " << got << " want " << want << "\n" << host.root().describe();
}

TEST(ScrollView, StacksItsContentWithTheScrollAxisUnconstrained) {
    ViewHost host(
        ScrollView(Group({box("a", 20, 50), box("b", 20, 50), box("c", 20, 50)})).accessibilityIdentifier("s"),
        fixedOptions({100, 100}));
    scrollExpectFrame(host, "s", {0, 0, 100, 100});
    // The content is centred across the scroll axis, (100 − 20) / 2 = 40, and stacked with 8-point
    // gaps, so the third box starts at 2 × (50 + 8) = 116.
    scrollExpectFrame(host, "a", {40, 0, 20, 50});
    scrollExpectFrame(host, "c", {40, 116, 20, 50});  // beyond the scroll view's frame
}

TEST(ScrollView, HorizontalScrollViewKeepsTextOnOneLine) {
    ViewHost host(ScrollView(text10("hello world").accessibilityIdentifier("t"), Axis::horizontal),
                  fixedOptions({30, 100}));
    // The text keeps its full 55 points although only 30 are offered, because the width is the
    // scroll axis; it is centred over the height.
    scrollExpectFrame(host, "t", {0, (100 - kLine10) / 2, 55, kLine10});
}

TEST(ScrollView, WithoutAProposalItIsItsContentsSize) {
    // fixedSize withholds the host's 100 × 100 proposal, so the scroll view falls back on its
    // content's 20 × 50 instead of filling the space.
    ViewHost host(ScrollView(box("a", 20, 50)).fixedSize().accessibilityIdentifier("s"), fixedOptions({100, 100}));
    EXPECT_TRUE(nearlyEqual(frameOf(host, "s").size, CGSize{20, 50}));
}

TEST(ScrollView, ClipsWhatOverflows) {
    ViewHost host(VStack({.spacing = 0}, {ScrollView(View(Color(1, 0, 0)).frame(20, 100)).frame(20, 20),
                                          View(Color(0, 0, 1)).frame(20, 20)}),
                  fixedOptions({20, 40}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(10, 10), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(px.colorAt(10, 30), (RGBA8{0, 0, 255, 255}));
}

ViewHost::Options scrollWithSafeArea(EdgeInsets insets) {
    ViewHost::Options o = fixedOptions({100, 200});
    o.safeAreaInsets = insets;
    return o;
}

TEST(SafeArea, RootIsPlacedInsideTheInsetsAndIgnoringViewsReachThem) {
    const EdgeInsets insets{20, 0, 10, 0};
    {
        ViewHost host(View(Color::red()).accessibilityIdentifier("bg"), scrollWithSafeArea(insets));
        // The root starts below the top inset and is 200 − 20 − 10 = 170 points high.
        scrollExpectFrame(host, "bg", {0, 20, 100, 170});
        // The host's own size still covers the insets.
        EXPECT_TRUE(nearlyEqual(host.size(), CGSize{100, 200}));
    }
    {
        ViewHost host(View(Color::red()).accessibilityIdentifier("bg").ignoresSafeArea(), scrollWithSafeArea(insets));
        scrollExpectFrame(host, "bg", {0, 0, 100, 200});
        // The layer at index 2 keeps the safe-area rectangle, while the frame checked above is the
        // extended one.
        EXPECT_TRUE(nearlyEqual(*host.root().findIdentifier("bg")->frame(2), CGRect(0, 20, 100, 170)));
    }
    {
        ViewHost host(
            View(Color::red()).accessibilityIdentifier("bg").ignoresSafeArea(SafeAreaRegions::all(), EdgeSet::top()),
            scrollWithSafeArea(insets));
        // Only the top inset is given up, so the height is 170 + 20 = 190 and the bottom 10 points
        // stay free.
        scrollExpectFrame(host, "bg", {0, 0, 100, 190});
    }
    {
        // Only the keyboard region: nothing to extend into.
        ViewHost host(View(Color::red()).accessibilityIdentifier("bg").ignoresSafeArea(SafeAreaRegions::keyboard()),
                      scrollWithSafeArea(insets));
        scrollExpectFrame(host, "bg", {0, 20, 100, 170});
    }
}

TEST(SafeArea, ViewsAwayFromTheEdgesDoNotExtend) {
    ViewHost host(VStack({box("a", 10, 10).ignoresSafeArea(), Spacer()}).padding(5),
                  scrollWithSafeArea({20, 0, 10, 0}));
    // The padding keeps the box 5 points from the safe area's edge, at 20 + 5 = 25. It doesn't
    // touch that edge, so there is nothing for it to extend into.
    scrollExpectFrame(host, "a", {5, 25, 10, 10});
}

TEST(SafeArea, GeometryReaderSeesTheMarginsThatReachIt) {
    // The −1 values can't come from the host's insets, so a zero read later shows that the closure
    // ran. Both variables are declared before the host because its closures write to them by
    // reference.
    EdgeInsets inside{-1, -1, -1, -1}, outside{-1, -1, -1, -1};
    ViewHost host(ZStack({GeometryReader([&](const GeometryProxy& g) {
                              inside = g.safeAreaInsets();
                              return EmptyView();
                          }),
                          GeometryReader([&](const GeometryProxy& g) {
                              outside = g.safeAreaInsets();
                              return EmptyView();
                          }).ignoresSafeArea()}),
                  scrollWithSafeArea({20, 0, 10, 0}));
    // The first reader lies within the safe area, so no margin is left for it. The second extends
    // to the host's edges and so sees the full insets.
    EXPECT_EQ(inside, (EdgeInsets{0, 0, 0, 0}));
    EXPECT_EQ(outside, (EdgeInsets{20, 0, 10, 0}));
}

}  // namespace
}  // namespace DeclarativeUI
