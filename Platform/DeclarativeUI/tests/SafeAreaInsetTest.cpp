/*
 * Checks how a bar attached with safeAreaInset shares a fixed 100 by 200 host with the content it
 * is attached to. Each test builds a ViewHost through withSafeArea, then compares laid-out frames,
 * rendered pixels or tap counts with values worked out from the host size, its safe area, the
 * bar's size and the spacing. Content normally stops at the bar, while content that ignores the
 * safe area continues beneath it.
 */
#include "DeclarativeUI/SafeAreaInset.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Render.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Expected coordinates in the tests depend on this 100 by 200 size, so changing it means
// recalculating them.
ViewHost::Options withSafeArea(EdgeInsets insets) {
    ViewHost::Options o = fixedOptions({100, 200});
    o.safeAreaInsets = insets;
    return o;
}

TEST(SafeAreaInset, TopInsetSitsInTheSafeAreaAndContentReachingUnderItSeesItAsMargin) {
    // Starts at -1 so the final comparison fails if the reader's closure never runs. Declared
    // before the host because that closure writes to it by reference.
    EdgeInsets seen{-1, -1, -1, -1};
    ViewHost host(ZStack({View(Color::red()).accessibilityIdentifier("bg").ignoresSafeArea(),
                          GeometryReader([&](const GeometryProxy& g) {
                              seen = g.safeAreaInsets();
                              return EmptyView();
                          }).ignoresSafeArea(),
                          View(Color::blue()).accessibilityIdentifier("content")})
                      .safeAreaInset(EdgeSet::top(), box("header", 60, 30), Alignment::leading()),
                  withSafeArea({20, 0, 10, 0}));
    EXPECT_TRUE(nearlyEqual(frameOf(host, "header"), CGRect(0, 20, 60, 30)));
    // The top margin is 20 of safe area plus the 30 high header, so content starts at 50 and keeps
    // 200 - 50 - 10 = 140.
    EXPECT_TRUE(nearlyEqual(frameOf(host, "content"), CGRect(0, 50, 100, 140)));
    EXPECT_TRUE(nearlyEqual(frameOf(host, "bg"), CGRect(0, 0, 100, 200)));
    EXPECT_EQ(seen, (EdgeInsets{50, 0, 10, 0}));
}

TEST(SafeAreaInset, TheBarIsDrawnAndItsButtonsTakeTaps) {
    int taps = 0;
    ViewHost host(
        ScrollView(View(Color::red()).frame(100, 400))
            .safeAreaInset(EdgeSet::top(), Button([&] { ++taps; }, Color::blue()).frame(100, 30), Alignment::leading()),
        withSafeArea({20, 0, 10, 0}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(50, 35).blue, 255);  // the bar, outside the scroll view's clip
    EXPECT_EQ(px.colorAt(50, 35).red, 0);
    EXPECT_EQ(px.colorAt(50, 80).red, 255);  // the content below it
    EXPECT_TRUE(host.tap({50, 35}));
    EXPECT_EQ(taps, 1);
}

TEST(SafeAreaInset, BottomAndTrailingInsetsKeepTheirSpacing) {
    {
        ViewHost host(View(Color::blue())
                          .accessibilityIdentifier("content")
                          .safeAreaInset(EdgeSet::bottom(), box("bar", 100, 40), Alignment::center(), 10),
                      withSafeArea({20, 0, 0, 0}));
        // Height is 200 - 20 (safe area) - 40 (bar) - 10 (spacing) = 130.
        EXPECT_TRUE(nearlyEqual(frameOf(host, "content"), CGRect(0, 20, 100, 130)));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "bar"), CGRect(0, 160, 100, 40)));
    }
    {
        ViewHost host(View(Color::blue())
                          .accessibilityIdentifier("content")
                          .safeAreaInset(EdgeSet::trailing(), box("side", 20, 20), Alignment::top(), 5),
                      withSafeArea({}));
        // Width is 100 - 20 (side view) - 5 (spacing) = 75, which puts the side view at x = 80.
        EXPECT_TRUE(nearlyEqual(frameOf(host, "content"), CGRect(0, 0, 75, 200)));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "side"), CGRect(80, 0, 20, 20)));
    }
}

TEST(SafeAreaInset, TheInsetViewIsDrawnAndTappedAboveContentThatReachesUnderIt) {
    int barTaps = 0, contentTaps = 0;
    ViewHost host(
        Button([&] { ++contentTaps; }, View(Color(0, 0, 1)).ignoresSafeArea())
            .safeAreaInset(EdgeSet::bottom(), Button([&] { ++barTaps; }, View(Color(1, 0, 0)).frame(100, 40))),
        withSafeArea({}));
    const auto pixels = renderToPixels(host);
    // The bar covers y 160 to 200, where the blue content also reaches, so red here proves the
    // drawing order.
    EXPECT_EQ(pixels.colorAt(50, 180).red, 255);
    EXPECT_EQ(pixels.colorAt(50, 100).blue, 255);
    ASSERT_TRUE(host.tap({50, 180}));
    ASSERT_TRUE(host.tap({50, 100}));
    // Exactly one tap each shows that a tap on the bar does not also reach the button beneath it.
    EXPECT_EQ(barTaps, 1);
    EXPECT_EQ(contentTaps, 1);
}

}  // namespace
}  // namespace DeclarativeUI
