/*
 * Checks the layout and backdrop of the tab root header, from bare numbers up to drawn pixels. The
 * gradient stops are tested as a pure function of header height and top inset. The fixture then
 * builds the header in a 600-point-high host, lets the main queue settle, and the tests read
 * frames and modifiers from the resulting view tree. The last test renders pictures and samples
 * pixels, which ties the stops to what appears on screen. Widths, insets and the system version
 * are fixed by the tests, so the expected frames are exact numbers.
 */
#include "VurizUI/Headers/TabRootHeader.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/Presentation.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "VurizUI/ButtonStyles/CardButtonStyle.h"
#include "VurizUI/Modifiers/Backport.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::literalKey;

// Locations are fractions of a backdrop that runs from the screen's top edge to 8 points below the
// header. For a height of 88 without inset, the total is 96, so a = 32 / 96 ≈ 0.333 and b = 68 /
// 96 ≈ 0.708. For 68 under a 47-point inset, the total is 123, with a = 59 / 123 ≈ 0.480 and b =
// 95 / 123 ≈ 0.772.
TEST(TabRootHeader, BackdropStopsFollowTheHeaderAndTheInsetAbove) {
    struct Case {
        const char* name;
        CGFloat height;
        CGFloat topInset;
    };
    const Case cases[] = {{"no inset, 20 points of padding", 88, 0}, {"under a 47-point inset", 68, 47}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CGFloat bottom = c.height + c.topInset;
        const CGFloat total = bottom + 8;
        // The last 56 points of the header are the 44-point row and the 12 points below it, so a
        // marks the row's top edge. Up to there the backdrop is fully opaque.
        const CGFloat a = (bottom - 56) / total;
        const CGFloat b = (bottom - 20) / total;
        const auto stops = TabRootHeader::backdropStops(c.height, c.topInset);
        ASSERT_EQ(stops.size(), 8u);
        const double opacities[] = {1, 1, 0.97, 0.86, 0.75, 0.42, 0.15, 0};
        // Two stops divide the stretch from a to b and two more the stretch from b to 1. Without
        // inset the third stop lies at (32 + 36 * 0.55) / 96 ≈ 0.540. The order must match the
        // opacities above, since both arrays are compared by index.
        const CGFloat locations[] = {
            0, a, a + (b - a) * 0.55, a + (b - a) * 0.82, b, b + (1 - b) * 0.25, b + (1 - b) * 0.6, 1};
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(stops[i].location, locations[i], 1e-12);
            // The stops carry colours that depend on the scheme, so one scheme has to be chosen
            // before an opacity can be read.
            EXPECT_NEAR(stops[i].color.resolve(ColorScheme::light).opacity, opacities[i], 1e-12);
        }
    }
}

class TabRootHeaderHostTest : public ::testing::Test {
protected:
    // Declared in the fixture so that the test's main queue exists before a host is built and
    // outlives the hosts, which are locals of the tests.
    Dispatch::MainQueueTestScope scope;

    // Gives back a host whose layout has settled. The queue is drained once for work queued by
    // building the view, and again after the update for work the update itself queued; frames read
    // earlier could be stale.
    std::unique_ptr<ViewHost> host(View view, CGFloat topInset, CGFloat width = 390) {
        auto options = Testing::fixedMetrics({width, 600});
        options.safeAreaInsets = {topInset, 0, 0, 0};
        auto h = std::make_unique<ViewHost>(std::move(view), options);
        scope.queue().runUntilIdle();
        h->update();
        scope.queue().runUntilIdle();
        return h;
    }
    static View screen() { return View(Color::white()).accessibilityIdentifier("content"); }
    // The identifier is attached to the button as a whole, so the frame found under it is that of
    // the styled button and not of the bare gear symbol.
    static View headerButton(std::string id) {
        return Button([] {}, Image::systemName("gear")).accessibilityIdentifier(id);
    }
};

// The header's own top padding shrinks by whatever the safe area already provides, down to zero.
// The rest takes 68 points: 20 + 68 = 88 without inset, 8 + 68 = 76 under 12 points, and 68 under
// 47, where nothing is left to add.
TEST_F(TabRootHeaderHostTest, TheHeaderKeepsTwentyPointsFromTheTopSafeAreaIncluded) {
    struct Case {
        const char* name;
        CGFloat inset;
        CGFloat headerHeight;  // below the inset
    };
    const Case cases[] = {{"no inset", 0, 88}, {"a 12-point inset", 12, 76}, {"a 47-point inset", 47, 68}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = host(ViewExt::tabRootHeader(screen(), literalKey("Home")), c.inset);
        const CGRect header = Testing::frameOf(h->root().find<TabRootHeader>());
        EXPECT_EQ(header.minY(), c.inset);
        EXPECT_EQ(header.height(), c.headerHeight);
        // The title sits in the 44-point row, 12 points above the header's bottom.
        EXPECT_EQ(Testing::frameOf(h->root().findIdentifier("content")).minY(), header.maxY());
        EXPECT_TRUE(h->root().findText("Home"));
    }
}

TEST_F(TabRootHeaderHostTest, BothModifiersHideTheNavigationBar) {
    for (const View& v : {ViewExt::tabRootHeader(screen(), literalKey("Home")),
                          ViewExt::tabRootHeader(screen(), literalKey("Home"), 16, headerButton("gear"))}) {
        auto h = host(v, 47);
        // The modifier is searched for by type from the root, so the test doesn't depend on how
        // deep the header code places it.
        const auto bar =
            h->root().find([](const ViewRef& r) { return r.modifier<ToolbarVisibilityModifier>() != nullptr; });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->modifier<ToolbarVisibilityModifier>()->visibility, Visibility::hidden);
        EXPECT_EQ(bar->modifier<ToolbarVisibilityModifier>()->bar, ToolbarPlacement::navigationBar);
        // The title header always shows the backdrop.
        EXPECT_TRUE(h->root().find<TabRootHeader>()->find("GeometryReader"));
    }
}

TEST_F(TabRootHeaderHostTest, WithoutTheMaterialBackgroundNoBackdropIsDrawn) {
    auto h = host(TabRootHeader(false, 16, TabRootHeaderTitle{literalKey("Home")}), 47);
    EXPECT_FALSE(h->root().find("LinearGradient"));
    // The counterpart with the flag set shows that the search finds a gradient when there is one.
    // The host is a temporary, which lives until the whole statement has been evaluated.
    EXPECT_TRUE(
        host(TabRootHeader(true, 16, TabRootHeaderTitle{literalKey("Home")}), 47)->root().find("LinearGradient"));
}

TEST_F(TabRootHeaderHostTest, AnEmptyTrailingPartStillLeavesTheEightPointGap) {
    // A leading part that takes all it can leaves the spacer its minimum.
    auto h = host(TabRootHeader(false, 16, View(Color::red()).accessibilityIdentifier("leading").layoutPriority(1)), 47,
                  300);
    const CGRect leading = Testing::frameOf(h->root().findIdentifier("leading"));
    EXPECT_EQ(leading.minX(), 16);
    // The width of 300 loses 16 points of padding on both sides and the spacer's minimum of 8,
    // which leaves 260 for the leading part.
    EXPECT_EQ(leading.width(), 300 - 32 - 8);
    EXPECT_EQ(leading.height(), 44);
}

TEST_F(TabRootHeaderHostTest, TrailingButtonsAreEmbossed44PointDiscsEightApart) {
    for (bool glass : {true, false}) {
        SCOPED_TRACE(glass ? "glass" : "before glass");
        // The override has to be in force before the host is built, because the view tree differs
        // between the two versions.
        Foundation::ScopedOperatingSystemVersion version({glass ? 26 : 18, 0, 0});
        EXPECT_EQ(isGlassEffectAvailable(), glass);
        auto h =
            host(TabRootHeader(literalKey("Home"), true, 16, Group({headerButton("a"), headerButton("b")})), 47, 300);
        const CGRect a = Testing::frameOf(h->root().findIdentifier("a"));
        const CGRect b = Testing::frameOf(h->root().findIdentifier("b"));
        EXPECT_EQ(a.size, (CGSize{44, 44}));
        EXPECT_EQ(b.size, (CGSize{44, 44}));
        // Counting from the right edge, b spans 240 to 284 and a spans 188 to 232, which leaves
        // the gap of 8.
        EXPECT_EQ(b.minX() - a.maxX(), 8);
        EXPECT_EQ(b.maxX(), 300 - 16);
        // The buttons are passed in without a style, so finding one style per button shows that
        // the header applies it.
        EXPECT_EQ(h->root().findAll("EmbossedButtonStyle").size(), 2u);
        const auto container = h->root().find([](const ViewRef& r) {
            const auto* f = r.modifier<BackportFeatureModifier>();
            return f && f->feature == "GlassEffectContainer";
        });
        EXPECT_EQ(container.has_value(), glass);
    }
}

// The backdrop as drawn: opaque page colour from the screen's top edge to the bar row, fading below it
// to clear 8 points under the header, over content in another colour.
TEST(TabRootHeaderPictures, TheBackdropFadesOutBelowTheHeaderInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        const View trailing =
            Group({Button([] {}, Image::systemName("gear")), Button([] {}, Image::systemName("bell"))});
        // The red content is 400 points high in a picture of 240, so it fills the area under the
        // header and any see-through part of the backdrop shows red.
        const View page = ScrollView(VStack({.spacing = 0}, {View(Color(1, 0, 0)).frame(std::nullopt, 400)}));
        auto h = Testing::pictureHost(ViewExt::tabRootHeader(page, literalKey("Home"), 16, trailing), look, {390, 240},
                                      {47, 0, 0, 0});
        const auto px = Testing::controlPicture(*h, "tab-root-header", look);
        const std::uint32_t page_ = look == Testing::PictureLook::dark ? 0x090A0B : 0xF4F6F9;
        const CGRect header = Testing::frameOf(h->root().find<TabRootHeader>());
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(5, 2), page_));  // above the safe area
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(5, static_cast<int>(header.minY()) + 12), page_));  // the bar row's top
        // The header ends at 47 + 68 = 115 and the fade at 123, so row 127 is plain content.
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(5, static_cast<int>(header.maxY()) + 12), 0xFF0000));  // past the fade
        const auto mid = px.colorAt(5, static_cast<int>(header.maxY()) + 2);
        // Row 117 lies between the stop at 111.8 points (opacity 0.15) and the clear end at 123,
        // so about 8 percent of the page colour remains. Even over the dark page colour red stays
        // near 235, above the limit, yet the pixel isn't pure red.
        EXPECT_GT(mid.red, 200);  // partly see-through just below the header
        EXPECT_FALSE(Testing::pixelIs(mid, 0xFF0000));
    }
}

}  // namespace
}  // namespace VurizUI
