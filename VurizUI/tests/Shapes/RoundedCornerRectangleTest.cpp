/*
 * Follows the rounded shape through its stages: the radii that a corner description resolves to,
 * the path drawn from them, and the clip that a view gets from cornerRadius. Radii are listed as
 * top left, top right, bottom left, bottom right.
 */
#include "VurizUI/Shapes/RoundedCornerRectangle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DeclarativeUI/DeclarativeUI.h"

namespace VurizUI {
namespace {

using CornerInfo = RoundedCornerRectangle::CornerInfo;
using Corners = UIKit::UIRectCorner;
using CoreGraphics::CGPathElementType;

TEST(RoundedCornerRectangle, SingleRadiusRoundsOnlyTheCornersInTheSet) {
    const auto r = CornerInfo::singleRadius(24, Corners::topLeft() | Corners::bottomRight()).radii();
    // Top left is the first slot and bottom right the last, so the two in the middle stay 0.
    EXPECT_EQ(r, (CornerInfo::MultipleRadii{24, 0, 0, 24}));
    EXPECT_EQ(CornerInfo::singleRadius(24, Corners::allCorners()).radii(), (CornerInfo::MultipleRadii{24, 24, 24, 24}));
    EXPECT_EQ(CornerInfo::multipleRadii(1, 2, 3, 4).radii(), (CornerInfo::MultipleRadii{1, 2, 3, 4}));
}

TEST(RoundedCornerRectangle, SquareCornersStayOnTheRectangle) {
    const CoreGraphics::CGPath top =
        RoundedCornerRectangle(CornerInfo::singleRadius(24, Corners::topLeft() | Corners::topRight()))
            .path({0, 0, 200, 72});
    const auto& elements = top.elements();
    // An element's last point is where it ends, so this asks whether the outline has a stop
    // exactly at p. Control points do not count, and elements without points are skipped.
    auto passesThrough = [&](CoreGraphics::CGPoint p) {
        return std::any_of(elements.begin(), elements.end(),
                           [&](const auto& e) { return e.pointCount() > 0 && e.points[e.pointCount() - 1] == p; });
    };
    EXPECT_TRUE(passesThrough({200, 72}));
    EXPECT_TRUE(passesThrough({0, 72}));
    // With a radius of 24 the outline leaves the edge before it reaches this corner, so no element
    // ends there.
    EXPECT_FALSE(passesThrough({0, 0}));
    EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                            [](const auto& e) { return e.type == CGPathElementType::addCurveToPoint; }),
              4);
}

}  // namespace
}  // namespace VurizUI

namespace VurizUI {
namespace {

TEST(UIRectCornerExt, TopAndBottomHoldBothCornersOfTheirEdge) {
    // The corners are bits: 1 and 2 for the top pair give 3, and 4 and 8 for the bottom pair give
    // 12.
    EXPECT_EQ(UIRectCornerExt::top().rawValue, 3u);
    EXPECT_EQ(UIRectCornerExt::bottom().rawValue, 12u);
    EXPECT_EQ(RoundedCornerRectangle::CornerInfo::singleRadius(12, UIRectCornerExt::top()).radii(),
              (RoundedCornerRectangle::CornerInfo::MultipleRadii{12, 12, 0, 0}));
}

TEST(RoundedCornerRectangle, CornerRadiusClipsToTheShapeWithTheDefaultFill) {
    const auto view = ViewExt::cornerRadius(DeclarativeUI::View(DeclarativeUI::Color::red()), 12,
                                            UIKit::UIRectCorner::topLeft() | UIKit::UIRectCorner::bottomRight());
    DeclarativeUI::ViewHost host(view, {.proposal = {100, 60}});
    const auto* clip = host.root()
                           .find([](const DeclarativeUI::ViewRef& r) {
                               return r.modifier<DeclarativeUI::ClipShapeModifier>() != nullptr;
                           })
                           ->modifier<DeclarativeUI::ClipShapeModifier>();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->style, DeclarativeUI::FillStyle{});
    // The shapes are compared by the paths they draw in the same rectangle. Radius 12 at the top
    // left and bottom right is 12, 0, 0, 12.
    EXPECT_EQ(clip->shape->path({0, 0, 100, 60}).elements(),
              RoundedCornerRectangle(RoundedCornerRectangle::CornerInfo::multipleRadii(12, 0, 0, 12))
                  .path({0, 0, 100, 60})
                  .elements());
}

}  // namespace
}  // namespace VurizUI
