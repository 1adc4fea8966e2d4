#include "UIKit/UIBezierPath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace UIKit;
using CoreGraphics::CGRect;

namespace {

TEST(UIBezierPath, RoundsOnlyTheChosenCorners) {
    const CGRect r(0, 0, 100, 40);
    const auto all = UIBezierPath::roundedRect(r, 8);
    const auto top = UIBezierPath::roundedRect(r, UIRectCorner::topLeft() | UIRectCorner::topRight(), {8, 8});
    EXPECT_EQ(all.bounds(), r);
    EXPECT_EQ(top.bounds(), r);
    // Square bottom corners: the path runs through them.
    bool throughBottomLeft = false;
    for (const auto& e : top.cgPath().elements()) {
        if (e.type == CoreGraphics::CGPathElementType::addLineToPoint && e.points[0] == CoreGraphics::CGPoint{0, 40}) {
            throughBottomLeft = true;
        }
    }
    EXPECT_TRUE(throughBottomLeft);
    EXPECT_GT(all.cgPath().elements().size(), UIBezierPath::rect(r).cgPath().elements().size());
    // Radii larger than half the side are clamped.
    EXPECT_EQ(UIBezierPath::roundedRect(r, 100).bounds(), r);
}

TEST(UIBezierPath, ClockwiseArcsTurnTheWayTheScreenShows) {
    // From the right-most point clockwise on screen: the next point is below the centre.
    const auto arc = UIBezierPath::arc({0, 0}, 10, 0, M_PI / 2, true);
    EXPECT_NEAR(arc.cgPath().currentPoint().x, 0, 1e-9);
    EXPECT_NEAR(arc.cgPath().currentPoint().y, 10, 1e-9);
    EXPECT_NEAR(arc.bounds().maxY(), 10, 1e-9);
    EXPECT_LT(UIBezierPath::arc({0, 0}, 10, 0, M_PI / 2, false).bounds().minY(), -9);
}

}  // namespace
