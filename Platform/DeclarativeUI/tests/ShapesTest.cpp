/*
 * Checks the outlines of rounded rectangles, above all the continuous corner style. Most tests
 * build a path for a known rectangle and inspect its elements: where it starts, how many curves it
 * has and which points it passes. The last one renders a filled shape and reads the opacity of
 * single pixels.
 */
#include "DeclarativeUI/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using CoreGraphics::CGPathElementType;

// Gathers curve control points as well as end points. A Bézier curve stays within the hull of its
// points, so if they all lie inside a rectangle, the whole outline does.
std::vector<CGPoint> pointsOf(const CGPath& path) {
    std::vector<CGPoint> out;
    for (const auto& e : path.elements()) {
        for (std::size_t i = 0; i < e.pointCount(); ++i) out.push_back(e.points[i]);
    }
    return out;
}

std::size_t curveCount(const CGPath& path) {
    const auto& elements = path.elements();
    return static_cast<std::size_t>(std::count_if(
        elements.begin(), elements.end(), [](const auto& e) { return e.type == CGPathElementType::addCurveToPoint; }));
}

TEST(RoundedRectangle, ContinuousCornersLeaveTheEdgesEarlierThanCircularOnes) {
    const CGRect rect(0, 0, 200, 100);
    const CGPath smooth = RoundedRectangle(10, RoundedCornerStyle::continuous).path(rect);
    ASSERT_FALSE(smooth.elements().empty());
    EXPECT_EQ(smooth.elements().front().type, CGPathElementType::moveToPoint);
    // A circular corner of radius 10 would leave the edge at x = 10; the continuous one leaves it
    // at 1.528 × 10.
    EXPECT_NEAR(smooth.elements().front().points[0].x, 15.28, 1e-9);
    // Four corners with two curves each.
    EXPECT_EQ(curveCount(smooth), 8u);
    // Every point of the outline stays inside the rectangle.
    for (CGPoint p : pointsOf(smooth)) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 200);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 100);
    }
}

TEST(RoundedRectangle, ContinuousCornersBecomeCircularWhenThereIsNoRoom) {
    // Radius = half the height: the corners are half circles, as for a capsule.
    const CGPath p = RoundedRectangle(20, RoundedCornerStyle::continuous).path(CGRect(0, 0, 100, 40));
    // The radius of 20 is already half of the height of 40, so the corner can't reach further
    // along the edge and starts at 20 exactly.
    EXPECT_NEAR(p.elements().front().points[0].x, 20, 1e-9);
    // The point on the diagonal of the top-right corner lies on the circle of radius 20.
    const auto& e = p.elements()[2];
    ASSERT_EQ(e.type, CGPathElementType::addCurveToPoint);
    // The third point of a cubic curve is its end. This curve is the first half of the corner, so
    // it ends midway round the arc centred at (100 − 20, 20).
    const CGPoint mid = e.points[2];
    EXPECT_NEAR(std::hypot(mid.x - 80, mid.y - 20), 20, 1e-4);
}

TEST(UnevenRoundedRectangle, ContinuousCornersKeepSquareCornersSquare) {
    const CGPath p = UnevenRoundedRectangle({.topLeading = 8, .bottomTrailing = 8}).path(CGRect(0, 0, 100, 100));
    // Two rounded corners give two curves each; the square ones add none and keep their exact
    // corner points.
    EXPECT_EQ(curveCount(p), 4u);
    const auto points = pointsOf(p);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](CGPoint q) { return q.x == 100 && q.y == 0; }));
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](CGPoint q) { return q.x == 0 && q.y == 100; }));
}

TEST(RoundedRectangle, ContinuousCornerIsTransparentAtTheVeryCorner) {
    ViewHost host(RoundedRectangle(10).fill(Color(1, 0, 0)).frame(60, 60), testing::fixedOptions({60, 60}));
    const auto px = renderToPixels(host);
    EXPECT_EQ(px.colorAt(0, 0).alpha, 0);
    EXPECT_EQ(px.colorAt(59, 59).alpha, 0);
    // The middle of the top edge lies beyond both corners' curves, so it is fully covered.
    EXPECT_EQ(px.colorAt(30, 0).alpha, 255);
    EXPECT_EQ(px.colorAt(30, 30).alpha, 255);
}

}  // namespace
}  // namespace DeclarativeUI
