/*
 * Checks the backdrop blur views by rendering them and comparing pixels, with a few direct checks
 * on the gradient geometry behind them. Most pixel tests draw the striped test picture twice, once
 * bare and once under the blur, and compare the same points in both. The stripes make blurring
 * measurable, because mixing neighbours adds blue to a red stripe. Each rendering test opens a
 * main queue scope before building its hosts, so the scope outlives them.
 */
#include "VurizUI/Backgrounds/BackdropBlur.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using BlurPixel = UIKit::UIImagePixels::RGBA8;

ViewHost::Options blurHostOptions() {
    ViewHost::Options options;
    // The proposal equals the size of the striped square, so in renders at the default scale a
    // pixel coordinate can be read as a point.
    options.proposal = {100, 100};
    options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
    return options;
}

// Vertical red and blue stripes, 10 points wide, over a 100-point square.
View blurStripes() {
    std::vector<View> stripes;
    // Even stripes are red and odd ones blue. The column x = 45 used below lies in stripe 4, which
    // spans 40 to 50, so it is red with blue on both sides.
    for (int i = 0; i < 10; ++i) stripes.push_back(View(i % 2 ? Color::blue() : Color::red()).frame(10, 100));
    // Spacing must be zero: ten stripes of 10 points then fill exactly 100, and any gap would move
    // the sampled columns off their stripe centres.
    return HStack(HStackOptions{.spacing = 0}, std::move(stripes));
}

bool sameColour(BlurPixel a, BlurPixel b, int tolerance = 2) {
    // Channels narrower than int are promoted before the subtraction, so a difference can go
    // negative and std::abs sees its true size.
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// The gradient runs towards the named side, so down starts at the top edge and left starts at the
// right edge.
TEST(BackdropBlurDirection, GradientEndsFollowTheDirection) {
    struct Case {
        BackdropBlurDirection direction;
        UnitPoint start, end;
    };
    for (const auto& c :
         {Case{BackdropBlurDirection::down, {0.5, 0}, {0.5, 1}}, Case{BackdropBlurDirection::up, {0.5, 1}, {0.5, 0}},
          Case{BackdropBlurDirection::left, {1, 0.5}, {0, 0.5}},
          Case{BackdropBlurDirection::right, {0, 0.5}, {1, 0.5}}}) {
        EXPECT_EQ(backdropBlurStartPoint(c.direction), c.start);
        EXPECT_EQ(backdropBlurEndPoint(c.direction), c.end);
    }
}

TEST(BackdropBlurRamp, StopsSitAtThirtyAndSeventyPercentOfTheLength) {
    // The arguments are start and length as fractions: 0.5 + 0.3 * 0.5 = 0.65 and 0.5 + 0.7 * 0.5
    // = 0.85, with the ends at 0.5 and 1.
    const auto stops = backdropBlurRamp(0.5, 0.5).stops;
    ASSERT_EQ(stops.size(), 4u);
    const double locations[] = {0.5, 0.65, 0.85, 1.0};
    const double opacities[] = {0, 0.3, 0.7, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(stops[i].location, locations[i], 1e-12);
        EXPECT_NEAR(stops[i].color.resolve(ColorScheme::light).opacity, opacities[i], 1e-12);
    }
}

TEST(BackdropView, ShowsTheContentBehindItUnchanged) {
    Dispatch::MainQueueTestScope scope;
    ViewHost plain(blurStripes(), blurHostOptions());
    ViewHost covered(blurStripes().overlay(BackdropView()), blurHostOptions());
    // The comparison is exact, with no tolerance, so even a slight resampling of the backdrop
    // would fail here.
    EXPECT_EQ(renderToPixels(covered, {.scale = 2}).argb, renderToPixels(plain, {.scale = 2}).argb);
}

TEST(BackgroundBlur, RadiusZeroKeepsTheBackdropSharpAndTwentyMixesTheStripes) {
    Dispatch::MainQueueTestScope scope;
    ViewHost plain(blurStripes(), blurHostOptions());
    const auto red = renderToPixels(plain).colorAt(45, 50);  // the middle of a red stripe
    for (double radius : {0.0, 20.0}) {
        // The clear view is 80 points square and centred, covering 10 to 90 on both axes, so the
        // sampled point (45, 50) lies under it.
        ViewHost host(
            ZStack({blurStripes(), ViewExt::backgroundBlur(View(Color::clear()).frame(80, 80), radius, false)}),
            blurHostOptions());
        const auto pixel = renderToPixels(host).colorAt(45, 50);
        if (radius == 0) {
            EXPECT_TRUE(sameColour(pixel, red));
        } else {
            // A radius of 20 reaches past the 10-point stripe into its blue neighbours, so blue
            // must rise and red must fall; the margins only demand a clear change.
            EXPECT_GT(pixel.blue, red.blue + 60);
            EXPECT_LT(pixel.red, red.red - 40);
        }
    }
}

TEST(ProgressiveBackdropBlur, TopHalfStaysSharpAndTheBottomIsBlurred) {
    Dispatch::MainQueueTestScope scope;
    ViewHost plain(blurStripes(), blurHostOptions());
    ViewHost blurred(
        ViewExt::progressiveBackdropBlur(blurStripes(), 20, 0.5, 0.5, BackdropBlurDirection::down, 2, 0, false, 0),
        blurHostOptions());
    // The blur must not alter the layout size of the view it covers.
    EXPECT_EQ(blurred.size(), (CGSize{100, 100}));
    const auto sharp = renderToPixels(plain), out = renderToPixels(blurred);
    // The blur starts at half the height, so rows 5, 25 and 45 all lie above it.
    for (int y : {5, 25, 45}) EXPECT_TRUE(sameColour(out.colorAt(45, y), sharp.colorAt(45, y))) << y;
    // Near the bottom the blur is complete (its very edge fades, being a blur that is not opaque).
    EXPECT_GT(out.colorAt(45, 85).blue, sharp.colorAt(45, 85).blue + 40);
}

TEST(ProgressiveBackdropBlur, DarkeningSwitchesOnAtItsStartWithTheGradientsOwnStrength) {
    Dispatch::MainQueueTestScope scope;
    // The blur radius is zero, leaving only the darkening, which starts at 0.5 of the height.
    ViewHost host(ViewExt::progressiveBackdropBlur(View(Color::white()).frame(100, 100), 0, 2, 0,
                                                   BackdropBlurDirection::down, 0.5, 0, false, 0),
                  blurHostOptions());
    const auto pixels = renderToPixels(host);
    EXPECT_EQ(pixels.colorAt(50, 40).red, 255);
    // Just below the middle the darkening is about 0.4 black; at the bottom about 0.8.
    EXPECT_NEAR(pixels.colorAt(50, 52).red, 255 * 0.58, 8);
    // The darkening follows a gradient over the full height that reaches 0.8, but shows only from
    // its start. Row 52 therefore jumps to about 0.52 * 0.8 = 0.42 black, leaving 0.58 of white,
    // instead of fading in from zero.
    EXPECT_NEAR(pixels.colorAt(50, 99).red, 255 * 0.2, 8);
}

TEST(ProgressiveBackdropBlur, BlurExtensionShiftsTheBlurLayerOnlyWhenGrowingDown) {
    for (auto direction : {BackdropBlurDirection::down, BackdropBlurDirection::up, BackdropBlurDirection::left,
                           BackdropBlurDirection::right}) {
        Dispatch::MainQueueTestScope scope;
        ProgressiveBackdropBlurModifier modifier{8, 0, 1, direction, 0, 1, false, 20};
        ViewHost host(modifier.overlay(), blurHostOptions());
        const auto shifted = host.root().find([](const ViewRef& r) { return r.modifier<OffsetModifier>() != nullptr; });
        // The offset modifier has to be present for all four directions, with y = 0 where nothing
        // shifts.
        ASSERT_TRUE(shifted);
        EXPECT_EQ(shifted->modifier<OffsetModifier>()->y, direction == BackdropBlurDirection::down ? 20 : 0);
    }
}

}  // namespace
}  // namespace VurizUI
