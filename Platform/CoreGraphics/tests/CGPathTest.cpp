/*
 * Builds paths through the mutable builder and the shape factories, then inspects the recorded
 * element types, stored points, current point and bounding boxes. Calls are order-dependent,
 * because lines and arcs continue from the current point left by the previous call. Shapes are
 * reduced to moves, lines, curves and closes, so element counts reveal how an arc was split. Curve
 * results are compared within a tolerance, since they pass through trigonometry.
 */
#include "CoreGraphics/CGPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/ExpectNear.h"

using namespace CoreGraphics;
using CoreGraphics::testing::expectNear;
using Type = CGPathElementType;

namespace {
constexpr double kPi = std::numbers::pi;

std::vector<Type> types(const CGPath& p) {
    std::vector<Type> out;
    for (const auto& e : p.elements()) out.push_back(e.type);
    return out;
}

// Compares edges rather than origin and size, so rectangles written with negative sizes still
// match their standardized equivalents. The first argument's type selects this overload over the
// point version when the expected value is a bare braced list.
void expectNear(const CGRect& actual, const CGRect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.maxX(), expected.maxX(), tolerance);
    EXPECT_NEAR(actual.maxY(), expected.maxY(), tolerance);
}
}  // namespace

TEST(CGPath, RecordsElementsInOrder) {
    CGMutablePath p;
    p.move({0, 0});
    p.addLine({10, 0});
    // The end point is passed first and the control point second, but the element stores them in
    // drawing order: points[0] is the control (15, 5). The cubic likewise stores its end (0, 10)
    // last, at points[2].
    p.addQuadCurve({10, 10}, {15, 5});
    p.addCurve({0, 10}, {8, 12}, {2, 12});
    p.closeSubpath();
    p.closeSubpath();  // a second close adds nothing
    EXPECT_EQ(types(p), (std::vector<Type>{Type::moveToPoint, Type::addLineToPoint, Type::addQuadCurveToPoint,
                                           Type::addCurveToPoint, Type::closeSubpath}));
    EXPECT_EQ(p.elements()[2].pointCount(), 2u);
    expectNear(p.elements()[2].points[0], {15, 5});
    expectNear(p.elements()[3].points[2], {0, 10});
    // Closing moves the current point back to the start of the subpath, not to the last curve's
    // end at (0, 10).
    expectNear(p.currentPoint(), {0, 0});
    EXPECT_FALSE(p.isEmpty());
}

TEST(CGPath, EmptyPath) {
    const CGPath p;
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.boundingBox().isNull());
    EXPECT_TRUE(p.boundingBoxOfPath().isNull());
    CGMutablePath m;
    m.addLine({3, 4});  // on an empty path a line starts it
    EXPECT_EQ(types(m), std::vector<Type>{Type::moveToPoint});
}

TEST(CGPath, RectIsMoveThreeLinesClose) {
    const CGPath p = CGPath::rect({1, 2, 3, 4});
    EXPECT_EQ(types(p), (std::vector<Type>{Type::moveToPoint, Type::addLineToPoint, Type::addLineToPoint,
                                           Type::addLineToPoint, Type::closeSubpath}));
    // Element 2 holds the corner opposite the origin: (1 + 3, 2 + 4).
    expectNear(p.elements()[2].points[0], {4, 6});
    EXPECT_EQ(p.boundingBox(), (CGRect{1, 2, 3, 4}));
}

TEST(CGPath, EllipseIsFourCubicsWithTightBox) {
    const CGPath p = CGPath::ellipse({0, 0, 20, 10});
    EXPECT_EQ(types(p), (std::vector<Type>{Type::moveToPoint, Type::addCurveToPoint, Type::addCurveToPoint,
                                           Type::addCurveToPoint, Type::addCurveToPoint, Type::closeSubpath}));
    // The outline starts at the middle of the right side, and the first quarter ends at (10, 10),
    // where y is largest.
    expectNear(p.elements()[0].points[0], {20, 5});
    expectNear(p.elements()[1].points[2], {10, 10});
    expectNear(p.boundingBoxOfPath(), {0, 0, 20, 10});
}

TEST(CGPath, ArcsSweepInTheAskedDirection) {
    struct Case {
        const char* name;
        double start, end;
        CGArcDirection direction;
        std::size_t curves;
        CGPoint last;
    };
    // Each curve covers at most a quarter turn. Clockwise from 0 to pi / 2 goes the long way, 3 *
    // pi / 2, hence three curves; counterclockwise to -pi / 2 wraps to the same sweep. Equal
    // angles still record the starting move, without a curve.
    const Case cases[] = {
        {"quarter_ccw", 0, kPi / 2, CGArcDirection::counterclockwise, 1, {0, 1}},
        {"three_quarters_cw", 0, kPi / 2, CGArcDirection::clockwise, 3, {0, 1}},
        {"wrap_ccw", 0, -kPi / 2, CGArcDirection::counterclockwise, 3, {0, -1}},
        {"full_turn", 0, 2 * kPi, CGArcDirection::counterclockwise, 4, {1, 0}},
        {"no_sweep", 1, 1, CGArcDirection::clockwise, 0, {std::cos(1.0), std::sin(1.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGMutablePath p;
        p.addArc({0, 0}, 1, c.start, c.end, c.direction);
        // The extra element is the initial move. A fatal assertion is needed because the next
        // check indexes element 0, which an empty path would not have.
        ASSERT_EQ(p.elements().size(), c.curves + 1);
        EXPECT_EQ(p.elements()[0].type, Type::moveToPoint);
        expectNear(p.currentPoint(), c.last);
    }
}

TEST(CGPath, ArcJoinsCurrentPointWithALine) {
    CGMutablePath p;
    p.move({-5, 0});
    // The arc begins at (cos pi, sin pi) = (-1, 0), so the joining line runs there from (-5, 0)
    // before the quarter turn up to (0, 1).
    p.addArc({0, 0}, 1, kPi, kPi / 2, CGArcDirection::clockwise);
    EXPECT_EQ(types(p), (std::vector<Type>{Type::moveToPoint, Type::addLineToPoint, Type::addCurveToPoint}));
    expectNear(p.currentPoint(), {0, 1});
    // The quarter circle stays within 0.03 % of the true radius at its middle.
    expectNear(p.boundingBoxOfPath(), {-5, 0, 5, 1}, 1e-3);
}

TEST(CGPath, TangentArcRoundsACorner) {
    CGMutablePath p;
    p.move({0, 0});
    // At a right-angled corner the tangent points lie one radius from the corner: (10 - 2, 0) and
    // (10, 0 + 2). The line ends at the first and the curve at the second.
    p.addArc(CGPoint{10, 0}, CGPoint{10, 10}, 2);
    EXPECT_EQ(types(p), (std::vector<Type>{Type::moveToPoint, Type::addLineToPoint, Type::addCurveToPoint}));
    expectNear(p.elements()[1].points[0], {8, 0});
    expectNear(p.currentPoint(), {10, 2});
    // Collinear points only draw a line to the corner.
    CGMutablePath q;
    q.move({0, 0});
    q.addArc(CGPoint{5, 0}, CGPoint{10, 0}, 2);
    EXPECT_EQ(types(q), (std::vector<Type>{Type::moveToPoint, Type::addLineToPoint}));
    expectNear(q.currentPoint(), {5, 0});
}

TEST(CGPath, RoundedRectClampsRadii) {
    const CGPath p = CGPath::roundedRect({0, 0, 40, 20}, 30, 30);
    // Radii clamp to 20 × 10: the first point sits at the top edge, 20 from the right.
    expectNear(p.elements()[0].points[0], {20, 0});
    expectNear(p.boundingBoxOfPath(), {0, 0, 40, 20});
    // Nine elements are expected even though the clamped radii leave no straight run along the
    // width: 40 - 2 * 20 = 0.
    EXPECT_EQ(p.elements().size(), 9u);
    // One zero radius is enough to give square corners, with the same elements as a plain
    // rectangle.
    EXPECT_EQ(CGPath::roundedRect({0, 0, 40, 20}, 0, 5), CGPath::rect({0, 0, 40, 20}));
}

TEST(CGPath, TransformsApplyToEveryPoint) {
    const auto t = CGAffineTransform::translation(100, 0);
    CGMutablePath p;
    p.addRect({0, 0, 10, 10}, t);
    EXPECT_EQ(p.boundingBox(), (CGRect{100, 0, 10, 10}));
    // The cast views the mutable path as its base type, so both sides of the comparison have the
    // same type.
    EXPECT_EQ(CGPath::rect({0, 0, 10, 10}).transformed(t), static_cast<const CGPath&>(p));
    CGMutablePath q;
    // The scale acts on the points already shifted by 100: x is kept and the height doubles from
    // 10 to 20.
    q.addPath(p, CGAffineTransform::scale(1, 2));
    EXPECT_EQ(q.boundingBox(), (CGRect{100, 0, 10, 20}));
}
