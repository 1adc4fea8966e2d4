#include "VurizUI/Shapes/RoundedCornerRectangle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace VurizUI {
namespace {

using CornerInfo = RoundedCornerRectangle::CornerInfo;
using Corners = UIKit::UIRectCorner;
using CoreGraphics::CGPathElementType;

TEST(RoundedCornerRectangle, SingleRadiusRoundsOnlyTheCornersInTheSet) {
    const auto r = CornerInfo::singleRadius(24, Corners::topLeft() | Corners::bottomRight()).radii();
    EXPECT_EQ(r, (CornerInfo::MultipleRadii{24, 0, 0, 24}));
    EXPECT_EQ(CornerInfo::singleRadius(24, Corners::allCorners()).radii(), (CornerInfo::MultipleRadii{24, 24, 24, 24}));
    EXPECT_EQ(CornerInfo::multipleRadii(1, 2, 3, 4).radii(), (CornerInfo::MultipleRadii{1, 2, 3, 4}));
}

TEST(RoundedCornerRectangle, SquareCornersStayOnTheRectangle) {
    const CoreGraphics::CGPath top =
        RoundedCornerRectangle(CornerInfo::singleRadius(24, Corners::topLeft() | Corners::topRight()))
            .path({0, 0, 200, 72});
    const auto& elements = top.elements();
    auto passesThrough = [&](CoreGraphics::CGPoint p) {
        return std::any_of(elements.begin(), elements.end(), [&](const auto& e) {
            return e.pointCount() > 0 && e.points[e.pointCount() - 1] == p;
        });
    };
    EXPECT_TRUE(passesThrough({200, 72}));
    EXPECT_TRUE(passesThrough({0, 72}));
    EXPECT_FALSE(passesThrough({0, 0}));
    EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                            [](const auto& e) { return e.type == CGPathElementType::addCurveToPoint; }),
              4);
}

}  // namespace
}  // namespace VurizUI
