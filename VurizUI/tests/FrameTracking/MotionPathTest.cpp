/*
 * Checks the curves along which a container can move, and two triangle shapes, by comparing path
 * elements one by one. A provider is made from fractions and later called with a start and an end
 * point. The expected elements are built with a small helper.
 */
#include "VurizUI/FrameTracking/MotionPath.h"

#include <vector>

#include <gtest/gtest.h>

namespace VurizUI {
namespace {

using CoreGraphics::CGPathElement;
using T = CoreGraphics::CGPathElementType;

CGPathElement element(T type, std::vector<CoreGraphics::CGPoint> points) {
    // The empty braces zero the points that a type does not use, so whole elements can be
    // compared. The callers pass three points at most.
    CGPathElement e{type, {}};
    for (std::size_t i = 0; i < points.size(); ++i) e.points[i] = points[i];
    return e;
}

TEST(MotionPath, ProvidersStartAtTheStartAndPlaceControlPointsByFractionsOfTheOffset) {
    struct Case {
        const char* name;
        MotionPath::PathProvider provider;
        std::vector<CGPathElement> expected;
    };
    // With an offset of (100, 100), the cubic fractions -0.5 and 0.25 give (-50, 25), and 1.5 and
    // 1 give (150, 100). Fractions outside 0 to 1 are not clamped.
    const std::vector<Case> cases = {
        {"linear", MotionPath::linear(), {element(T::moveToPoint, {{0, 0}}), element(T::addLineToPoint, {{100, 100}})}},
        {"quadCurve",
         MotionPath::quadCurve(0.5, 0),
         {element(T::moveToPoint, {{0, 0}}), element(T::addQuadCurveToPoint, {{50, 0}, {100, 100}})}},
        {"cubicCurveOutsideTheBox",
         MotionPath::cubicCurve(-0.5, 0.25, 1.5, 1),
         {element(T::moveToPoint, {{0, 0}}), element(T::addCurveToPoint, {{-50, 25}, {150, 100}, {100, 100}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.provider({0, 0}, {100, 100}).elements(), c.expected);
    }
    // Fractions apply to the offset, whatever the direction of the move.
    EXPECT_EQ(MotionPath::quadCurve(0.5, 0)({100, 40}, {0, 0}).elements()[1],
              element(T::addQuadCurveToPoint, {{50, 40}, {0, 0}}));
}

TEST(Triangle, RunsThroughTheTopMiddleAndTheBottomCorners) {
    EXPECT_EQ(Triangle().path({0, 0, 20, 10}).elements(),
              (std::vector<CGPathElement>{element(T::moveToPoint, {{10, 0}}), element(T::addLineToPoint, {{20, 10}}),
                                          element(T::addLineToPoint, {{0, 10}}), element(T::closeSubpath, {})}));
    // Unlike the full triangle, the border starts at the bottom left and is left open, so the
    // bottom side is not drawn.
    EXPECT_EQ(Triangle::AngledSidesBorder().path({0, 0, 20, 10}).elements(),
              (std::vector<CGPathElement>{element(T::moveToPoint, {{0, 10}}), element(T::addLineToPoint, {{10, 0}}),
                                          element(T::addLineToPoint, {{20, 10}})}));
}

}  // namespace
}  // namespace VurizUI
