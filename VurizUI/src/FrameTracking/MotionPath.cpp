/*
 * Makes the curves a moving container follows, and the outlines of a triangle. Each factory
 * returns a function that builds its path only when called with the start and end points, so one
 * provider can serve many moves. Control points are given as fractions of the way between those
 * points and not as coordinates.
 */
#include "VurizUI/FrameTracking/MotionPath.h"

namespace VurizUI {

using CoreGraphics::CGFloat;
using CoreGraphics::CGMutablePath;
using CoreGraphics::CGPoint;

namespace {

// From (100, 200) to (300, 100), fractions 0.5 and 0 give (200, 200). Fractions outside 0 to 1
// place the point beyond the two ends, for a wider bend.
CGPoint controlPoint(CGPoint start, CGPoint end, CGFloat fractionX, CGFloat fractionY) {
    return {start.x + (end.x - start.x) * fractionX, start.y + (end.y - start.y) * fractionY};
}

}  // namespace

MotionPath::PathProvider MotionPath::linear() {
    return [](CGPoint start, CGPoint end) {
        CGMutablePath path;
        path.move(start);
        path.addLine(end);
        return CoreGraphics::CGPath(path);
    };
}

MotionPath::PathProvider MotionPath::quadCurve(CGFloat controlX, CGFloat controlY) {
    return [controlX, controlY](CGPoint start, CGPoint end) {
        CGMutablePath path;
        path.move(start);
        path.addQuadCurve(end, controlPoint(start, end, controlX, controlY));
        return CoreGraphics::CGPath(path);
    };
}

MotionPath::PathProvider MotionPath::cubicCurve(CGFloat control1X, CGFloat control1Y, CGFloat control2X,
                                                CGFloat control2Y) {
    return [=](CGPoint start, CGPoint end) {
        CGMutablePath path;
        path.move(start);
        path.addCurve(end, controlPoint(start, end, control1X, control1Y),
                      controlPoint(start, end, control2X, control2Y));
        return CoreGraphics::CGPath(path);
    };
}

DeclarativeUI::CGPath Triangle::path(const DeclarativeUI::CGRect& rect) const {
    CGMutablePath path;
    // Starts at the middle of the top edge and closes along the bottom, so the outline can be
    // filled.
    path.move({rect.midX(), rect.minY()});
    path.addLine({rect.maxX(), rect.maxY()});
    path.addLine({rect.minX(), rect.maxY()});
    path.closeSubpath();
    return path;
}

DeclarativeUI::CGPath Triangle::AngledSidesBorder::path(const DeclarativeUI::CGRect& rect) const {
    CGMutablePath path;
    // Runs from bottom left over the tip to bottom right and stays open, so a stroke leaves the
    // base without a line.
    path.move({rect.minX(), rect.maxY()});
    path.addLine({rect.midX(), rect.minY()});
    path.addLine({rect.maxX(), rect.maxY()});
    return path;
}

}  // namespace VurizUI
