#include "StreakCountdownActivity/StreakCountdownDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DeclarativeUI/Modifiers.h"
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
    const Case cases[] = {
        {"frozen_final", 103.725, {-0.02025, 0.19743}, {1.02025, 0.80257}},
        {"zero_runs_bottom_to_top", 0, {0.5, 1}, {0.5, 0}},
        {"ninety_runs_left_to_right", 90, {0, 0.5}, {1, 0.5}},
        {"one_eighty_runs_top_to_bottom", 180, {0.5, 0}, {0.5, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [start, end] = angledLinearGradientPoints(c.degrees);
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
    const double diagonal = 2 * std::hypot(300.0, 160.0);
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
    const View gradient = EllipticalRadialGradient{{{Color::black(), 0}, {Color::white(), 1}},
                                                   {1, 1}, {386.1, 388.7}, Angle::degrees(24.48)};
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
    EXPECT_NEAR(frame->midX(), 393 - 87, 1e-9);
    EXPECT_NEAR(frame->midY(), 91.6, 1e-9);
    EXPECT_EQ(host.size(), (CGSize{393, 160}));
}

}  // namespace
}  // namespace StreakCountdownActivity
