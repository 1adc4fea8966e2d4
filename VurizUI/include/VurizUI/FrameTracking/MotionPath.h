// MotionPath: one animated move of a tracked container — a duration and the path its centre follows
// from a start point to an end point; and the kit's two triangle shapes.
//
// Path providers build, with the identity transform, a path that starts at the start point. Curve
// control points are given as fractions of the start-to-end offset per axis (0 is the start, 1 the
// end; values outside 0…1 put the control point outside that box). Providers capture only numbers
// and may be called from any thread.
//   tracker->animateNextFrame(MotionPath{0.4, MotionPath::quadCurve(0.5, 0)});
#pragma once

#include <functional>

#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Shapes.h"

namespace VurizUI {

struct MotionPath {
    using PathProvider = std::function<CoreGraphics::CGPath(CoreGraphics::CGPoint start, CoreGraphics::CGPoint end)>;

    double duration = 0;  // seconds
    PathProvider pathProvider;

    // A straight line to the end point.
    static PathProvider linear();
    // A quadratic curve to the end point; its control point is start + (end − start) × the fractions.
    static PathProvider quadCurve(CoreGraphics::CGFloat controlX, CoreGraphics::CGFloat controlY);
    // A cubic curve to the end point with two control points built the same way.
    static PathProvider cubicCurve(CoreGraphics::CGFloat control1X, CoreGraphics::CGFloat control1Y,
                                   CoreGraphics::CGFloat control2X, CoreGraphics::CGFloat control2Y);
};

// An upward-pointing isosceles triangle filling its rectangle: top middle, bottom right, bottom left.
class Triangle final : public DeclarativeUI::ShapeBase<Triangle> {
public:
    DeclarativeUI::CGPath path(const DeclarativeUI::CGRect& rect) const override;

    // The two slanted sides of the triangle, without the base (an open path: stroke it).
    class AngledSidesBorder final : public DeclarativeUI::ShapeBase<AngledSidesBorder> {
    public:
        DeclarativeUI::CGPath path(const DeclarativeUI::CGRect& rect) const override;
    };
};

}  // namespace VurizUI
