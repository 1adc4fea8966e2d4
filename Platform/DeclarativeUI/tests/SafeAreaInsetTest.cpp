#include "DeclarativeUI/SafeAreaInset.h"

#include <gtest/gtest.h>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

ViewHost::Options withSafeArea(EdgeInsets insets) {
    ViewHost::Options o = fixedOptions({100, 200});
    o.safeAreaInsets = insets;
    return o;
}

TEST(SafeAreaInset, TopInsetSitsInTheSafeAreaAndContentReachingUnderItSeesItAsMargin) {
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
    EXPECT_TRUE(nearlyEqual(frameOf(host, "content"), CGRect(0, 50, 100, 140)));
    EXPECT_TRUE(nearlyEqual(frameOf(host, "bg"), CGRect(0, 0, 100, 200)));
    EXPECT_EQ(seen, (EdgeInsets{50, 0, 10, 0}));
}

TEST(SafeAreaInset, BottomAndTrailingInsetsKeepTheirSpacing) {
    {
        ViewHost host(View(Color::blue()).accessibilityIdentifier("content").safeAreaInset(EdgeSet::bottom(), box("bar", 100, 40),
                                                                                            Alignment::center(), 10),
                      withSafeArea({20, 0, 0, 0}));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "content"), CGRect(0, 20, 100, 130)));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "bar"), CGRect(0, 160, 100, 40)));
    }
    {
        ViewHost host(View(Color::blue()).accessibilityIdentifier("content").safeAreaInset(EdgeSet::trailing(), box("side", 20, 20),
                                                                                            Alignment::top(), 5),
                      withSafeArea({}));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "content"), CGRect(0, 0, 75, 200)));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "side"), CGRect(80, 0, 20, 20)));
    }
}

}  // namespace
}  // namespace DeclarativeUI
