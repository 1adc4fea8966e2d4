/*
 * Builds rectangle, oval, rounded-rectangle and arc paths on top of CGPath. Both rounded-rectangle
 * forms end in the one that takes a corner set, which walks the outline from the top left corner
 * through top right, bottom right and bottom left, then closes it.
 */
#include "UIKit/UIBezierPath.h"

#include <algorithm>

namespace UIKit {

using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;

UIBezierPath UIBezierPath::rect(const CGRect& rect) { return UIBezierPath(CoreGraphics::CGPath::rect(rect)); }

UIBezierPath UIBezierPath::ovalIn(const CGRect& rect) { return UIBezierPath(CoreGraphics::CGPath::ellipse(rect)); }

UIBezierPath UIBezierPath::roundedRect(const CGRect& rect, double cornerRadius) {
    return roundedRect(rect, UIRectCorner::allCorners(), {cornerRadius, cornerRadius});
}

UIBezierPath UIBezierPath::roundedRect(const CGRect& rect, UIRectCorner corners, CoreGraphics::CGSize cornerRadii) {
    // A negative width or height would make the upper bound of the clamp below negative, which
    // std::clamp does not allow.
    const CGRect r = rect.standardized();
    // At most half the shorter side, so neighbouring arcs cannot overlap: a 100 by 40 rect with
    // radius 30 gets 20.
    const double radius = std::clamp(cornerRadii.width, 0.0, std::min(r.size.width, r.size.height) / 2);
    auto at = [&](UIRectCorner c) { return corners.contains(c) ? radius : 0.0; };
    const double tl = at(UIRectCorner::topLeft()), tr = at(UIRectCorner::topRight());
    const double br = at(UIRectCorner::bottomRight()), bl = at(UIRectCorner::bottomLeft());
    UIBezierPath p;
    p.path_.move({r.minX() + tl, r.minY()});
    p.path_.addLine({r.maxX() - tr, r.minY()});
    // The first point is the corner itself, where the two edges meet, and the second is where the
    // arc rejoins the next edge. A square corner needs no arc, as its edge lines already meet
    // there.
    if (tr > 0) p.path_.addArc(CGPoint{r.maxX(), r.minY()}, CGPoint{r.maxX(), r.minY() + tr}, tr);
    p.path_.addLine({r.maxX(), r.maxY() - br});
    if (br > 0) p.path_.addArc(CGPoint{r.maxX(), r.maxY()}, CGPoint{r.maxX() - br, r.maxY()}, br);
    p.path_.addLine({r.minX() + bl, r.maxY()});
    if (bl > 0) p.path_.addArc(CGPoint{r.minX(), r.maxY()}, CGPoint{r.minX(), r.maxY() - bl}, bl);
    p.path_.addLine({r.minX(), r.minY() + tl});
    if (tl > 0) p.path_.addArc(CGPoint{r.minX(), r.minY()}, CGPoint{r.minX() + tl, r.minY()}, tl);
    p.path_.closeSubpath();
    return p;
}

UIBezierPath UIBezierPath::arc(CGPoint center, double radius, double startAngle, double endAngle, bool clockwise) {
    UIBezierPath p;
    // On screen (y down) the platform's clockwise runs towards increasing angles.
    p.path_.addArc(
        center, radius, startAngle, endAngle,
        clockwise ? CoreGraphics::CGArcDirection::counterclockwise : CoreGraphics::CGArcDirection::clockwise);
    return p;
}

}  // namespace UIKit
