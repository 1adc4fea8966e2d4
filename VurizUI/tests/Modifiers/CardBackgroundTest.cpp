/*
 * Card backgrounds are checked here by whichever trace shows the behaviour best: rendered pixels
 * for outlines, surface colour and corners, the view tree for shadows, and the host's size for
 * padding. The tests share one set of host options, and the outline cases also share a canvas
 * whose card sits at a known place, so that pixel positions can be worked out by hand. Tests that
 * create a host need a main queue scope opened before it.
 */
#include "VurizUI/Modifiers/CardBackground.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

ViewHost::Options cardHostOptions(ColorScheme scheme = ColorScheme::light) {
    ViewHost::Options options;
    options.proposal = {200, 200};
    options.environment.colorScheme = scheme;
    options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
    return options;
}

// A 60-point square card at (20, 20) of a 100-point canvas, padded by `padding` on every edge.
View cardOnCanvas(const CardBorder& border, bool clips, CoreGraphics::CGFloat padding = 10) {
    // The content shrinks by what the padding adds, so the card stays 60 points wide: with a
    // padding of 10 the content is 40, and 40 + 10 + 10 = 60. Centred in 100 points, this leaves
    // 20 on each side.
    return ViewExt::cardBackground(View(Color::clear()).frame(60 - 2 * padding, 60 - 2 * padding), Color::white(),
                                   EdgeSet::all(), padding, 12, border, std::nullopt, clips)
        .frame(100, 100);
}

TEST(CardBackground, OutlineGradientRunsAlong190Degrees) {
    // The line runs through the centre of the unit square with half-length 0.5. The start is (0.5
    // + 0.5 cos 10°, 0.5 + 0.5 sin 10°) = (0.9924, 0.5868), and the end is its mirror image,
    // (0.0076, 0.4132).
    const auto gradient = cardOutlineGradient();
    EXPECT_NEAR(gradient.startPoint.x, 0.99240, 1e-5);
    EXPECT_NEAR(gradient.startPoint.y, 0.58682, 1e-5);
    EXPECT_NEAR(gradient.endPoint.x, 0.00760, 1e-5);
    EXPECT_NEAR(gradient.endPoint.y, 0.41318, 1e-5);
    const auto colours = cardOutlineGradientColors();
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours.front().resolve(ColorScheme::light), (Color::Resolved{0x4F / 255.0, 1, 1, 1}));
    EXPECT_EQ(colours.back().resolve(ColorScheme::light),
              (Color::Resolved{0x8B / 255.0, 0x61 / 255.0, 0xFD / 255.0, 1}));
}

TEST(CardBackground, ColourOutlinesReachHalfOutsideAndGradientOutlinesStayInside) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        CardBorder border;
        bool clips;
        bool paintsOutside;
    };
    // A 2-point colour outline is centred on the edge at 20 and covers 19 to 21, so it shows
    // outside unless clipping cuts it. The gradient outline lies wholly inside the edge.
    const Case cases[] = {{CardBorder{CardBorder::Stroke::color(Color::red()), 2}, false, true},
                          {CardBorder{CardBorder::Stroke::gradient(), 2}, false, false},
                          {CardBorder{CardBorder::Stroke::color(Color::red()), 2}, true, false}};
    for (const auto& c : cases) {
        ViewHost host(cardOnCanvas(c.border, c.clips), cardHostOptions());
        // At scale 2, pixel column 39 covers 19.5 to 20 points, just outside the card, and column
        // 41 covers 20.5 to 21, just inside. Row 100 is at 50 points.
        const auto pixels = renderToPixels(host, {.scale = 2});
        // The card spans 20...80 points; the point just left of its left edge, at mid-height.
        EXPECT_EQ(pixels.colorAt(39, 100).alpha > 0, c.paintsOutside) << c.clips;
        EXPECT_GT(pixels.colorAt(41, 100).alpha, 0);
    }
}

TEST(CardBackground, ShadowIsCarriedByTheShapeOnlyWhenGiven) {
    Dispatch::MainQueueTestScope scope;
    // A clear border of zero width leaves the shadow as the only difference between the two hosts.
    const CardBorder none{CardBorder::Stroke::color(Color::clear()), 0};
    ViewHost plain(ViewExt::cardBackground(Text("a"), Color::white(), EdgeSet::all(), 8, 12, none, std::nullopt, false),
                   cardHostOptions());
    ViewHost shadowed(ViewExt::cardBackground(Text("a"), Color::white(), EdgeSet::all(), 8, 12, none,
                                              VurizDesignTokens::VurizShadow::token2(), false),
                      cardHostOptions());
    EXPECT_TRUE(plain.root().findAll([](const ViewRef& r) { return r.modifier<ShadowModifier>() != nullptr; }).empty());
    EXPECT_FALSE(
        shadowed.root().findAll([](const ViewRef& r) { return r.modifier<ShadowModifier>() != nullptr; }).empty());
}

TEST(CardBackground, PaddingOnSomeEdgesLeavesTheOthersFlush) {
    Dispatch::MainQueueTestScope scope;
    const CardBorder none{CardBorder::Stroke::color(Color::clear()), 0};
    ViewHost host(ViewExt::cardBackground(View(Color::red()).frame(50, 20), Color::white(), EdgeSet::vertical(), 12, 8,
                                          none, std::nullopt, false),
                  cardHostOptions());
    // Only the vertical edges are padded: the height is 20 + 12 + 12 = 44 and the width stays 50.
    EXPECT_EQ(host.size(), (CGSize{50, 44}));
}

TEST(StandardCardBackground, DarkModeSurfaceWithRadius24) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(ViewExt::standardCardBackground(View(Color::clear()).frame(100, 100)).padding(20),
                  cardHostOptions(ColorScheme::dark));
    const auto pixels = renderToPixels(host);
    EXPECT_EQ(pixels.colorAt(70, 70), (UIKit::UIImagePixels::RGBA8{0x21, 0x25, 0x2C, 255}));
    // The corner is cut by the radius: the card's top-left pixel is clear of the surface colour.
    EXPECT_NE(pixels.colorAt(21, 21), (UIKit::UIImagePixels::RGBA8{0x21, 0x25, 0x2C, 255}));
    // Six points in from the left edge but at mid-height, where the rounded corners no longer
    // reach. The pixel at (21, 21) is cut away because it lies about 32 points from the corner
    // circle's centre at (44, 44), more than the radius of 24.
    EXPECT_EQ(pixels.colorAt(26, 70), (UIKit::UIImagePixels::RGBA8{0x21, 0x25, 0x2C, 255}));
}

}  // namespace
}  // namespace VurizUI
