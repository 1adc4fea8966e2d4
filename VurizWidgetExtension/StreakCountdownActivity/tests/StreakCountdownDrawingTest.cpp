/*
 * Checks the geometry helpers that turn design values into gradients and picture positions, first
 * as plain numbers and then in a rendered view. The numeric tests call the point and placement
 * functions directly, while the others put a view in a 393 by 160 host and read frames, modifiers
 * or pixels back. The pixel test compares colours through a small helper that allows for rounding.
 */
#include "StreakCountdownActivity/StreakCountdownDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "support/ViewTesting.h"

namespace StreakCountdownActivity {
namespace {

using namespace DeclarativeUI;

TEST(AngledLinearGradient, DerivesItsEndsFromTheAngleLikeAStyleSheetGradient) {
    struct Case {
        const char* name;
        double degrees;
        UnitPoint start;
        UnitPoint end;
    };
    // Zero degrees points up and angles grow clockwise, with y running downwards. The slanted row
    // does not belong to a square: its half-span is 0.52025 across and 0.30257 down, a slope of
    // 0.582, while tan 13.725° is 0.244, so the ends fit an area about 2.38 times as wide as high.
    const Case cases[] = {
        {"frozen_final", 103.725, {-0.02025, 0.19743}, {1.02025, 0.80257}},
        {"zero_runs_bottom_to_top", 0, {0.5, 1}, {0.5, 0}},
        {"ninety_runs_left_to_right", 90, {0, 0.5}, {1, 0.5}},
        {"one_eighty_runs_top_to_bottom", 180, {0.5, 0}, {0.5, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [start, end] = angledLinearGradientPoints(c.degrees);
        // The expected ends are written to five decimals, so half a unit of the last one is
        // allowed.
        EXPECT_NEAR(start.x, c.start.x, 5e-6);
        EXPECT_NEAR(start.y, c.start.y, 5e-6);
        EXPECT_NEAR(end.x, c.end.x, 5e-6);
        EXPECT_NEAR(end.y, c.end.y, 5e-6);
    }
    const LinearGradient gradient = angledLinearGradient({{Color::black(), 0}, {Color::white(), 1}}, 90);
    EXPECT_EQ(gradient.gradient.stops.size(), 2u);
    EXPECT_NEAR(gradient.endPoint.x, 1, 1e-12);
}

TEST(EllipticalRadialGradient, CoversTheAreaWithASquareSquashedToTheEllipse) {
    struct Case {
        const char* name;
        CGSize radii;
        double side;
        double verticalScale;
    };
    // hypot(300, 160) is 340, so the side is 680. Half of that still reaches the farthest corner
    // when the centre sits in the opposite one, at whatever rotation.
    const double diagonal = 2 * std::hypot(300.0, 160.0);
    // The vertical scale is the height radius over the width radius. Below 1 it shrinks the
    // square, so the side is divided by it first: 50 / 200 = 0.25 turns 680 into 2720.
    const Case cases[] = {
        {"circle", {100, 100}, diagonal, 1},
        {"taller_than_wide_keeps_the_diagonal", {100, 250}, diagonal, 2.5},
        {"flat_ellipse_grows_the_square", {200, 50}, diagonal * 4, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EllipticalRadialGradient gradient{{}, {0.25, 0.75}, c.radii, Angle::degrees(30)};
        const auto p = gradient.placement({300, 160});
        EXPECT_NEAR(p.side, c.side, 1e-9);
        EXPECT_NEAR(p.verticalScale, c.verticalScale, 1e-12);
        EXPECT_EQ(p.center, (CGPoint{75, 120}));
    }
}

TEST(EllipticalRadialGradient, IsClippedToTheAreaItIsOffered) {
    Dispatch::MainQueueTestScope scope;
    const View gradient = EllipticalRadialGradient{
        {{Color::black(), 0}, {Color::white(), 1}}, {1, 1}, {386.1, 388.7}, Angle::degrees(24.48)};
    // The square for this area is about 849 points wide, yet the reported frame must stay at the
    // offered size.
    ViewHost host(View(gradient).accessibilityIdentifier("gradient"), testing::options({393, 160}));
    const auto ref = host.root().findIdentifier("gradient");
    ASSERT_TRUE(ref);
    EXPECT_EQ(*ref->frame(), (CGRect{0, 0, 393, 160}));
    EXPECT_NE(ref->find("GeometryReader")->modifier<ClippedModifier>(), nullptr);
}

TEST(TrailingArtwork, CentresItsContentFromTheTrailingAndTopEdges) {
    Dispatch::MainQueueTestScope scope;
    const View art = TrailingArtwork{87, 91.6, View(Color::red()).frame(50, 40).accessibilityIdentifier("picture")};
    ViewHost host(art, testing::options({393, 160}));
    const auto frame = host.root().findIdentifier("picture")->frame();
    ASSERT_TRUE(frame);
    // The first number is measured back from the trailing edge, so the centre lands at x = 306 and
    // the 50-point picture spans 281 to 331.
    EXPECT_NEAR(frame->midX(), 393 - 87, 1e-9);
    EXPECT_NEAR(frame->midY(), 91.6, 1e-9);
    EXPECT_EQ(host.size(), (CGSize{393, 160}));
}

}  // namespace
}  // namespace StreakCountdownActivity

namespace StreakCountdownActivity {
namespace {

using namespace DeclarativeUI;

::testing::AssertionResult near(UIKit::UIImagePixels::RGBA8 pixel, unsigned expectedRGB) {
    const int expected[3] = {static_cast<int>(expectedRGB >> 16 & 255), static_cast<int>(expectedRGB >> 8 & 255),
                             static_cast<int>(expectedRGB & 255)};
    const int actual[3] = {pixel.red, pixel.green, pixel.blue};
    for (int i = 0; i < 3; ++i) {
        // Four steps per channel absorb blending and rounding; alpha is not compared here, so
        // callers check it separately.
        if (std::abs(actual[i] - expected[i]) > 4) {
            return ::testing::AssertionFailure()
                   << "pixel " << actual[0] << "," << actual[1] << "," << actual[2] << " expected " << expected[0]
                   << "," << expected[1] << "," << expected[2];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(EllipticalRadialGradient, PaintsTheFirstStopAtItsCentreAndTheLastBeyondItsEdge) {
    Dispatch::MainQueueTestScope scope;
    // The scene-one glow: centre at (0.6799 × 393, 0.7973 × 160); the middle of the left edge lies
    // well outside the rotated ellipse of radii 216.4 and 178.3.
    const View gradient =
        EllipticalRadialGradient{{{Color(UIKit::UIColor(0xDC / 255.0, 0x2C / 255.0, 0, 1)), 0},
                                  {Color(UIKit::UIColor(0x52 / 255.0, 0x04 / 255.0, 0x04 / 255.0, 1)), 1}},
                                 {0.6799, 0.7973},
                                 {216.4, 178.3},
                                 Angle::degrees(-25.39)};
    ViewHost host(gradient, testing::options({393, 160}));
    const auto pixels = renderToPixels(host);
    // One pixel per point is required, because the coordinates below are given in points.
    ASSERT_EQ(pixels.width, 393);
    EXPECT_TRUE(near(pixels.colorAt(267, 127), 0xDC2C00));
    // This pixel is about 266 points left of the centre, more than the larger radius of 216.4, so
    // the last stop applies whatever the rotation.
    EXPECT_TRUE(near(pixels.colorAt(1, 80), 0x520404));
    EXPECT_EQ(pixels.colorAt(392, 0).alpha, 255);  // the square covers every corner
    EXPECT_EQ(pixels.colorAt(0, 159).alpha, 255);
}

}  // namespace
}  // namespace StreakCountdownActivity
