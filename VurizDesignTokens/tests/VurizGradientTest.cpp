/*
 * Checks gradients in three stages: the catalogue's tokens, the paints that gradientPaints
 * computes for an area, and the pixels VurizGradientView draws. The helpers build small layers,
 * compare points within a tolerance, and render a view through a ViewHost. Layers are listed top
 * first but painted last first, so the paint list runs in reverse, and layerIndex tells which
 * layer a paint came from.
 */
#include "VurizDesignTokens/VurizGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "catalogue/GradientTables.h"

using namespace VurizDesignTokens;
using CoreGraphics::CGPoint;
using CoreGraphics::CGSize;
using DeclarativeUI::ColorScheme;
using Resolved = DeclarativeUI::Color::Resolved;
using RGBA8 = UIKit::UIImagePixels::RGBA8;

namespace {

// Computed points carry rounding errors, so they are compared within this distance rather than
// exactly.
constexpr double kTolerance = 1e-9;

VurizColor plain(double r, double g, double b) { return VurizColor(UIKit::UIColor(r, g, b, 1)); }

// All stops are the same red, because the tests that use this look at where stops lie and whether
// the layer paints. An empty list gives a layer with no stops.
VurizGradient::Layer linearLayer(double angle, std::vector<double> locations) {
    std::vector<VurizGradient::Stop> stops;
    for (double l : locations) stops.push_back({plain(1, 0, 0), l});
    return {VurizGradient::Kind::linear(angle), 1, std::move(stops)};
}

void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

std::vector<double> locations(const GradientPaint& paint) {
    std::vector<double> out;
    for (const auto& stop : paint.gradient.stops) out.push_back(stop.location);
    return out;
}

UIKit::UIImagePixels render(const VurizGradient& gradient, CGSize size, ColorScheme scheme = ColorScheme::light) {
    DeclarativeUI::ViewHost::Options options;
    options.proposal = {size.width, size.height};
    options.environment.colorScheme = scheme;
    DeclarativeUI::ViewHost host(VurizGradientView{gradient}, options);
    return DeclarativeUI::renderToPixels(host);
}

// Whether a pixel is within `slack` of the colour in every component.
bool near(RGBA8 pixel, RGBA8 expected, int slack = 2) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= slack; };
    return close(pixel.red, expected.red) && close(pixel.green, expected.green) && close(pixel.blue, expected.blue) &&
           close(pixel.alpha, expected.alpha);
}

}  // namespace

TEST(VurizGradient, CatalogueHas12TokensOf15LayersAnd35Stops) {
    std::size_t layers = 0, stops = 0;
    for (std::size_t i = 0; i < catalogue::kGradientCount; ++i) {
        for (const auto& layer : catalogue::gradientToken(i).layers()) {
            ++layers;
            stops += layer.stops.size();
        }
    }
    EXPECT_EQ(layers, 15u);
    EXPECT_EQ(stops, 35u);
    EXPECT_EQ(&VurizGradient::token1(), &VurizGradient::token1());

    const auto& token5 = VurizGradient::token5().layers();
    ASSERT_EQ(token5.size(), 2u);
    const auto* radial = token5[0].kind.asRadial();
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->centerX, 0.5);
    EXPECT_EQ(radial->centerY, 1.0);
    EXPECT_EQ(radial->radiusX, 1.3723);
    EXPECT_EQ(radial->radiusY, 0.6111);
    EXPECT_EQ(token5[0].opacity, 0.2);
    // The one fixed colour: 1C49FF at alpha 0 in both appearances.
    const UIKit::UIColor& fixed = token5[0].stops[1].color.uiColor();
    EXPECT_FALSE(fixed.isDynamic());
    EXPECT_EQ(fixed.rgba(), (UIKit::UIColor::RGBA{0.11, 0.286, 1.0, 0}));
    EXPECT_EQ(token5[1].kind.asLinear()->angleDegrees, 270.17);
    // A location below 0 is kept as stored and not clamped; gradientPaints deals with it later.
    EXPECT_EQ(VurizGradient::token9().layers()[0].stops[0].location, -0.2404);

    // Stops hold their token's own colour object.
    const auto& token6 = VurizGradient::token6().layers();
    EXPECT_TRUE(token6[0].stops[0].color.uiColor().isIdentical(VurizColor::light8E6AEEDark8E6AEE().uiColor()));
    EXPECT_TRUE(token6[1].stops[0].color.uiColor().isIdentical(token6[0].stops[0].color.uiColor()));
}

TEST(VurizGradient, ConcurrentFirstReadsGetOneToken) {
    // Token 12 is read by no other test before this one.
    std::vector<const VurizGradient*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = &VurizGradient::token12(); });
    for (auto& thread : threads) thread.join();
    for (const VurizGradient* g : seen) EXPECT_EQ(g, seen[0]);
}

// Angles run clockwise from up: 0 ends at the top, 90 at the right, 180 at the bottom. In the
// diagonal case the line runs down and to the left, from (100 + 75, 50 - 75) to (100 - 75, 50 +
// 75), so its ends lie outside the area. An empty area still gives a paint, with both ends at the
// origin.
TEST(VurizGradient, LinearEndsFollowTheAngleThroughTheCentre) {
    struct Case {
        const char* name;
        double angle;
        CGSize size;
        CGPoint start;
        CGPoint end;
    };
    const double w = 200, h = 100;
    // At 225 degrees the line is (w + h) × √2 / 2 long; its ends lie √2/2 × L/2 = 75 from the centre
    // on both axes.
    const Case cases[] = {
        {"down_180", 180, {w, h}, {w / 2, 0}, {w / 2, h}},    {"right_90", 90, {w, h}, {0, h / 2}, {w, h / 2}},
        {"up_0", 0, {w, h}, {w / 2, h}, {w / 2, 0}},          {"left_270", 270, {w, h}, {w, h / 2}, {0, h / 2}},
        {"diagonal_225", 225, {w, h}, {175, -25}, {25, 125}}, {"zero_area", 180, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paints = gradientPaints(VurizGradient({linearLayer(c.angle, {0, 1})}), c.size);
        ASSERT_EQ(paints.size(), 1u);
        ASSERT_NE(paints[0].asLinear(), nullptr);
        expectPoint(paints[0].asLinear()->startPoint, c.start);
        expectPoint(paints[0].asLinear()->endPoint, c.end);
    }
    const auto token1 = gradientPaints(VurizGradient::token1(), {w, h});
    const CGPoint s = token1[0].asLinear()->startPoint, e = token1[0].asLinear()->endPoint;
    EXPECT_NEAR(std::hypot(e.x - s.x, e.y - s.y), (w + h) * std::sqrt(2.0) / 2, 1e-9);
}

TEST(VurizGradient, StopsAreRenormalisedBetweenTheFirstAndLastStop) {
    const CGSize size{120, 80};
    const auto token4 = gradientPaints(VurizGradient::token4(), size);
    ASSERT_EQ(token4.size(), 1u);
    // The full line would run from (60, 0) to (60, 80). The first stop lies halfway along it, so
    // the painted line starts at (60, 40) and the stops are rescaled by (location - first) / (last
    // - first): a stop at 0.75 becomes (0.75 - 0.5) / 0.5 = 0.5.
    expectPoint(token4[0].asLinear()->startPoint, {60, 40});
    expectPoint(token4[0].asLinear()->endPoint, {60, 80});
    EXPECT_EQ(locations(token4[0]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(token4[0].gradient.stops[0].color.resolve(ColorScheme::light), (Resolved{0.957, 0.965, 0.976, 1}));

    // Token 9 starts before 0: its start lies beyond the lower-right end of the line, outside the area.
    const auto token9 = gradientPaints(VurizGradient::token9(), size);
    const CGPoint start = token9[0].asLinear()->startPoint;
    EXPECT_GT(start.x, size.width / 2);
    EXPECT_TRUE(start.x > size.width || start.y > size.height);
    EXPECT_NEAR(locations(token9[0]).front(), 0, kTolerance);
    EXPECT_NEAR(locations(token9[0]).back(), 1, kTolerance);

    // Radial stops keep their stored locations.
    EXPECT_EQ(locations(gradientPaints(VurizGradient::token6(), size).back()), (std::vector<double>{0, 1}));
}

// A linear layer needs a last stop strictly beyond the first; that rules out a single stop, equal
// or reversed ends, and NaN, for which no ordering comparison holds. Stops in between are not
// looked at, so 0, 2, 1 still paints. A radial layer needs both radii above zero once scaled to
// the area, so a zero width or height skips it, but it may have no stops at all.
TEST(VurizGradient, LayersThatCannotPaintAreSkipped) {
    struct Case {
        const char* name;
        VurizGradient::Layer layer;
        CGSize size;
        bool paints;
    };
    const auto radial = [](std::vector<VurizGradient::Stop> stops) {
        return VurizGradient::Layer{VurizGradient::Kind::radial(0.5, 0.5, 0.5, 0.5), 1, std::move(stops)};
    };
    const Case cases[] = {
        {"linear_no_stops", linearLayer(90, {}), {10, 10}, false},
        {"linear_one_stop", linearLayer(90, {0.3}), {10, 10}, false},
        {"linear_last_at_first", linearLayer(90, {0.5, 0.2, 0.5}), {10, 10}, false},
        {"linear_last_before_first", linearLayer(90, {1, 0}), {10, 10}, false},
        {"linear_nan_location", linearLayer(90, {0, std::nan("")}), {10, 10}, false},
        {"linear_unordered_middle", linearLayer(90, {0, 2, 1}), {10, 10}, true},
        {"radial_zero_width", radial({{plain(1, 0, 0), 0}}), {0, 10}, false},
        {"radial_zero_height", radial({{plain(1, 0, 0), 0}}), {10, 0}, false},
        {"radial_negative_radius", {VurizGradient::Kind::radial(0.5, 0.5, -1, 1), 1, {}}, {10, 10}, false},
        {"radial_no_stops", radial({}), {10, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer sits between two that always paint; they are painted whatever it does.
        const VurizGradient gradient({linearLayer(0, {0, 1}), c.layer, linearLayer(90, {0, 1})});
        const auto paints = gradientPaints(gradient, c.size);
        std::vector<std::size_t> painted;
        for (const auto& p : paints) painted.push_back(p.layerIndex);
        // The indices refer to the gradient's own list, so a skipped middle layer leaves a gap: 2,
        // 0 and not 1, 0.
        EXPECT_EQ(painted, c.paints ? (std::vector<std::size_t>{2, 1, 0}) : (std::vector<std::size_t>{2, 0}));
    }
}

TEST(VurizGradient, LastLayerIsPaintedFirstWithItsOpacity) {
    const auto paints = gradientPaints(VurizGradient::token6(), {100, 50});
    ASSERT_EQ(paints.size(), 3u);
    EXPECT_EQ(paints[0].layerIndex, 2u);
    EXPECT_NE(paints[0].asLinear(), nullptr);
    EXPECT_EQ(paints[1].layerIndex, 1u);
    EXPECT_EQ(paints[1].opacity, 0.5);
    EXPECT_EQ(paints[2].layerIndex, 0u);
    EXPECT_EQ(paints[2].opacity, 0.2);
}

TEST(VurizGradient, RadialLayerIsAnEllipseOverTheArea) {
    // An area twice as wide as high: token 5's ellipse is centred on the bottom edge's midpoint with
    // radii 1.3723 × w and 0.6111 × h.
    const double w = 200, h = 100;
    const auto paints = gradientPaints(VurizGradient::token5(), {w, h});
    ASSERT_EQ(paints.size(), 2u);
    const GradientPaint::Radial* radial = paints[1].asRadial();
    ASSERT_NE(radial, nullptr);
    const double x = 1.3723 * w, y = 0.6111 * h;
    expectPoint(radial->translation, {w / 2, h});
    // The ellipse is a circle of the horizontal radius, 274.46, squashed vertically by 61.11 /
    // 274.46, about 0.223.
    EXPECT_NEAR(radial->endRadius, x, kTolerance);
    EXPECT_NEAR(radial->verticalScale, y / x, kTolerance);
    // The fill rectangle is the whole area seen from the scaled space.
    EXPECT_NEAR(radial->fillRect.origin.x, -w / 2, kTolerance);
    // A y in the scaled space returns to the area as y × scale + translation. The top edge is
    // therefore at -100 / 0.2227, about -449, and the rectangle is about 449 high.
    EXPECT_NEAR(radial->fillRect.origin.y * radial->verticalScale + h, 0, kTolerance);
    EXPECT_NEAR(radial->fillRect.size.width, w, kTolerance);
    EXPECT_NEAR(radial->fillRect.size.height * radial->verticalScale, h, kTolerance);
}

TEST(VurizGradientView, PaintsTheWholeAreaInTheAppearance) {
    // Token 3 runs from 307ECF at the top to 1559BF at the bottom (components rounded to 3 decimals).
    const auto light = render(VurizGradient::token3(), {20, 40});
    ASSERT_EQ(light.width, 20);
    ASSERT_EQ(light.height, 40);
    // One row covers 1/40 of the run, over which green, the component that changes most, moves by
    // 37/40 of a step; the default slack of 2 covers that.
    EXPECT_TRUE(near(light.colorAt(10, 0), {0x30, 0x7E, 0xCF, 255})) << int(light.colorAt(10, 0).blue);
    EXPECT_TRUE(near(light.colorAt(10, 39), {0x15, 0x59, 0xBF, 255}));

    // Token 4 is opaque down to the middle, then fades out; its dark colour is 090A0B.
    const auto fade = render(VurizGradient::token4(), {20, 40}, ColorScheme::dark);
    EXPECT_TRUE(near(fade.colorAt(10, 2), {0x09, 0x0A, 0x0B, 255}));
    EXPECT_TRUE(near(fade.colorAt(10, 19), {0x09, 0x0A, 0x0B, 255}));
    // The last row is near the end of the fade but not quite at it, so a small alpha is allowed.
    EXPECT_LT(fade.colorAt(10, 39).alpha, 20);
}

TEST(VurizGradientView, RadialLayersAreDrawnAsEllipses) {
    // Red at the centre to blue at radii of 40 across and 10 down, in a 100 × 100 area.
    const VurizGradient gradient(
        {{VurizGradient::Kind::radial(0.5, 0.5, 0.4, 0.1), 1, {{plain(1, 0, 0), 0}, {plain(0, 0, 1), 1}}}});
    const auto px = render(gradient, {100, 100});
    // Half a pixel down is already 0.5 / 10 of the vertical radius, some 13 of 255 towards blue,
    // so the slack is wider here.
    EXPECT_TRUE(near(px.colorAt(50, 50), {255, 0, 0, 255}, 16));
    // Halfway out horizontally is still half red; as far down is past the vertical radius.
    EXPECT_GT(px.colorAt(70, 50).red, 100);
    // 20 down is two vertical radii, and 45 across is past 40. Beyond the ellipse the last stop's
    // colour goes on, out to the corners of the area.
    EXPECT_TRUE(near(px.colorAt(50, 70), {0, 0, 255, 255}));
    EXPECT_TRUE(near(px.colorAt(95, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(near(px.colorAt(2, 2), {0, 0, 255, 255}));
}

TEST(VurizGradientView, LayerOpacityLetsTheLayersBelowShow) {
    // A half-transparent white layer on top of opaque black gives middle grey.
    const VurizGradient gradient({
        {VurizGradient::Kind::linear(180), 0.5, {{plain(1, 1, 1), 0}, {plain(1, 1, 1), 1}}},
        {VurizGradient::Kind::linear(180), 1, {{plain(0, 0, 0), 0}, {plain(0, 0, 0), 1}}},
    });
    const auto px = render(gradient, {10, 10});
    // 0.5 × 255 + 0.5 × 0 = 127.5. Were the painting order reversed, the opaque black would cover
    // the white and the result would be 0.
    EXPECT_TRUE(near(px.colorAt(5, 5), {128, 128, 128, 255}));
}

TEST(VurizGradientDeathTest, PaintingOffTheMainThreadStops) {
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // which suits a statement that starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread painter([] { (void)gradientPaints(VurizGradient::token3(), {10, 10}); });
            painter.join();
        },
        "VurizGradientView used off the main thread");
}
