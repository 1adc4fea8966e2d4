/*
 * Records path elements and measures them. Builders map their points through the transform before
 * storing them, so elements_ and subpathStart_ are always in the path's final space. Arcs and
 * ellipses go through appendArc, which splits a sweep into cubic curves, while rounded rectangles
 * write their corner curves directly. The first element is always a move, because builders called
 * on an empty path insert one, and the code that walks the elements relies on this to know where a
 * line or curve begins.
 */
#include "CoreGraphics/CGPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CoreGraphics {
namespace {

constexpr CGFloat kPi = std::numbers::pi;

CGPathElement element(CGPathElementType type, CGPoint p0 = {}, CGPoint p1 = {}, CGPoint p2 = {}) {
    return CGPathElement{type, {p0, p1, p2}};
}

// Grows [lo, hi] to hold the extrema of one coordinate of a cubic Bézier curve.
void cubicExtrema(CGFloat p0, CGFloat p1, CGFloat p2, CGFloat p3, CGFloat& lo, CGFloat& hi) {
    const auto at = [&](CGFloat t) {
        const CGFloat u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    // Derivative coefficients: a·t² + b·t + c.
    const CGFloat a = -p0 + 3 * p1 - 3 * p2 + p3;
    const CGFloat b = 2 * (p0 - 2 * p1 + p2);
    // The common factor 3 of the derivative is left out of all three coefficients, since only its
    // roots matter.
    const CGFloat c = p1 - p0;
    const auto consider = [&](CGFloat t) {
        // Only the inside of the curve is examined; the caller has to add the end points to the
        // box itself.
        if (t > 0 && t < 1) {
            const CGFloat v = at(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // Without a squared term the derivative is a line with one root, and the general formula below
    // would divide by almost zero. If b vanishes too, the coordinate has no turning point to add.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) consider(-c / b);
        return;
    }
    const CGFloat disc = b * b - 4 * a * c;
    // With no real root the coordinate runs in one direction only, so its extremes are the end
    // points.
    if (disc < 0) return;
    const CGFloat root = std::sqrt(disc);
    consider((-b + root) / (2 * a));
    consider((-b - root) / (2 * a));
}

}  // namespace

std::size_t CGPathElement::pointCount() const {
    switch (type) {
        case CGPathElementType::moveToPoint:
        case CGPathElementType::addLineToPoint:
            return 1;
        case CGPathElementType::addQuadCurveToPoint:
            return 2;
        case CGPathElementType::addCurveToPoint:
            return 3;
        case CGPathElementType::closeSubpath:
            return 0;
    }
    return 0;
}

bool operator==(const CGPathElement& l, const CGPathElement& r) {
    if (l.type != r.type) return false;
    // Only the points in use are compared, so leftovers in the other entries do not make equal
    // elements differ.
    for (std::size_t i = 0; i < l.pointCount(); ++i) {
        if (!(l.points[i] == r.points[i])) return false;
    }
    return true;
}

CGPath CGPath::rect(const CGRect& rect, const CGAffineTransform& t) {
    CGMutablePath p;
    p.addRect(rect, t);
    // Returning the mutable path as a CGPath loses nothing, because CGMutablePath adds no fields
    // of its own.
    return p;
}

CGPath CGPath::ellipse(const CGRect& rect, const CGAffineTransform& t) {
    CGMutablePath p;
    p.addEllipse(rect, t);
    return p;
}

CGPath CGPath::roundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight, const CGAffineTransform& t) {
    CGMutablePath p;
    p.addRoundedRect(rect, cornerWidth, cornerHeight, t);
    return p;
}

CGPoint CGPath::currentPoint() const {
    if (elements_.empty()) return {};
    const CGPathElement& last = elements_.back();
    // A close has no points, so the index below would wrap around for it.
    if (last.type == CGPathElementType::closeSubpath) return subpathStart_;
    return last.points[last.pointCount() - 1];
}

CGRect CGPath::boundingBox() const {
    CGRect box = CGRect::null();
    for (const CGPathElement& e : elements_) {
        // Each point enters as a zero-sized rectangle, which unionWith counts because it ignores
        // only null.
        for (std::size_t i = 0; i < e.pointCount(); ++i) { box = box.unionWith(CGRect{e.points[i], CGSize{}}); }
    }
    return box;
}

CGRect CGPath::boundingBoxOfPath() const {
    if (elements_.empty()) return CGRect::null();
    CGFloat x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    const auto add = [&](CGPoint p) {
        // The first point sets the box; growing it from the initial zeros would always pull in the
        // origin.
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    };
    // Elements store no starting point, so the pen position and the subpath's start are tracked
    // while walking.
    CGPoint current{};
    CGPoint start{};
    for (const CGPathElement& e : elements_) {
        switch (e.type) {
            case CGPathElementType::moveToPoint:
                add(e.points[0]);
                current = start = e.points[0];
                break;
            case CGPathElementType::addLineToPoint:
                add(e.points[0]);
                current = e.points[0];
                break;
            case CGPathElementType::addQuadCurveToPoint: {
                // Raise the quadratic to a cubic so one extrema routine serves both.
                const CGPoint q = e.points[0], end = e.points[1];
                // Each cubic control point lies two thirds of the way from an end to the
                // quadratic's control. For ends 0 and 0 with control 10 both become 6.67, and the
                // extremum is 5 at t = 0.5.
                const CGPoint c1{current.x + 2.0 / 3.0 * (q.x - current.x), current.y + 2.0 / 3.0 * (q.y - current.y)};
                const CGPoint c2{end.x + 2.0 / 3.0 * (q.x - end.x), end.y + 2.0 / 3.0 * (q.y - end.y)};
                // The curve's start is already in the box as the point where the pen stood, so
                // only the end is added here.
                add(end);
                cubicExtrema(current.x, c1.x, c2.x, end.x, x0, x1);
                cubicExtrema(current.y, c1.y, c2.y, end.y, y0, y1);
                current = end;
                break;
            }
            case CGPathElementType::addCurveToPoint: {
                const CGPoint end = e.points[2];
                add(end);
                cubicExtrema(current.x, e.points[0].x, e.points[1].x, end.x, x0, x1);
                cubicExtrema(current.y, e.points[0].y, e.points[1].y, end.y, y0, y1);
                current = end;
                break;
            }
            case CGPathElementType::closeSubpath:
                // A line or curve that follows without a move starts from here.
                current = start;
                break;
        }
    }
    if (!any) return CGRect::null();
    return {x0, y0, x1 - x0, y1 - y0};
}

CGPath CGPath::transformed(const CGAffineTransform& t) const {
    CGPath copy = *this;
    for (CGPathElement& e : copy.elements_) {
        for (std::size_t i = 0; i < e.pointCount(); ++i) e.points[i] = apply(e.points[i], t);
    }
    // The start has to be mapped along with the elements, or currentPoint after a close would
    // return a point in the old space.
    copy.subpathStart_ = apply(subpathStart_, t);
    return copy;
}

void CGMutablePath::move(CGPoint point, const CGAffineTransform& t) {
    const CGPoint p = apply(point, t);
    elements_.push_back(element(CGPathElementType::moveToPoint, p));
    subpathStart_ = p;
}

void CGMutablePath::addLine(CGPoint point, const CGAffineTransform& t) {
    if (elements_.empty()) {
        move(point, t);
        return;
    }
    elements_.push_back(element(CGPathElementType::addLineToPoint, apply(point, t)));
}

void CGMutablePath::addLines(std::span<const CGPoint> points, const CGAffineTransform& t) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            move(points[i], t);
        } else {
            addLine(points[i], t);
        }
    }
}

void CGMutablePath::addQuadCurve(CGPoint point, CGPoint control, const CGAffineTransform& t) {
    // The control point stands in for the missing start, so that the curve has a place to begin.
    if (elements_.empty()) move(control, t);
    elements_.push_back(element(CGPathElementType::addQuadCurveToPoint, apply(control, t), apply(point, t)));
}

void CGMutablePath::addCurve(CGPoint point, CGPoint control1, CGPoint control2, const CGAffineTransform& t) {
    if (elements_.empty()) move(control1, t);
    elements_.push_back(
        element(CGPathElementType::addCurveToPoint, apply(control1, t), apply(control2, t), apply(point, t)));
}

void CGMutablePath::appendArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep,
                              const CGAffineTransform& t) {
    const CGPoint start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (elements_.empty()) {
        move(start, t);
    } else {
        const CGPoint mapped = apply(start, t);
        const CGPoint current = currentPoint();
        // The tolerance absorbs rounding, so an arc that begins where the path ends gets no tiny
        // joining line.
        if (std::fabs(mapped.x - current.x) > 1e-9 || std::fabs(mapped.y - current.y) > 1e-9) {
            elements_.push_back(element(CGPathElementType::addLineToPoint, mapped));
        }
    }
    // Leaving only now means that an empty arc still moves or draws a line to its start; for a
    // zero radius that is the centre.
    if (sweep == 0 || radius == 0) return;
    // One cubic per quarter turn at most: control distance k = 4/3·tan(θ/4) of the radius.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    // A sweep of 2 radians is 1.27 quarter turns and gives two segments of 1 radian. The small
    // amount taken off before rounding up keeps a full turn at four segments despite rounding
    // error.
    const CGFloat step = sweep / segments;
    // The sign of k follows the step, so the control points below suit both directions.
    const CGFloat k = 4.0 / 3.0 * std::tan(step / 4);
    CGFloat angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        const CGFloat next = angle + step;
        const CGFloat c0 = std::cos(angle), s0 = std::sin(angle);
        const CGFloat c1 = std::cos(next), s1 = std::sin(next);
        // The control points lie on the tangents at the segment's two ends: forward from the
        // first, backward from the second.
        const CGPoint p1{center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0)};
        const CGPoint p2{center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1)};
        const CGPoint p3{center.x + radius * c1, center.y + radius * s1};
        elements_.push_back(element(CGPathElementType::addCurveToPoint, apply(p1, t), apply(p2, t), apply(p3, t)));
        angle = next;
    }
}

void CGMutablePath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                           CGArcDirection direction, const CGAffineTransform& t) {
    CGFloat sweep = endAngle - startAngle;
    if (direction == CGArcDirection::counterclockwise) {
        if (sweep >= 2 * kPi) {
            sweep = 2 * kPi;
        } else if (sweep < 0) {
            // fmod keeps the sign of the sweep, so adding a turn makes it positive: from 3π/2 to 0
            // the difference -3π/2 becomes π/2.
            sweep = std::fmod(sweep, 2 * kPi) + 2 * kPi;
            // A difference that is a whole number of negative turns arrives here as 2π and drops
            // to 0, so no curve is added.
            if (sweep >= 2 * kPi) sweep -= 2 * kPi;
        }
    } else {
        if (sweep <= -2 * kPi) {
            sweep = -2 * kPi;
        } else if (sweep > 0) {
            // The mirror case: clockwise from 0 to π/2 turns the difference π/2 into -3π/2.
            sweep = std::fmod(sweep, 2 * kPi) - 2 * kPi;
            if (sweep <= -2 * kPi) sweep += 2 * kPi;
        }
    }
    appendArc(center, radius, startAngle, sweep, t);
}

void CGMutablePath::addRelativeArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat delta,
                                   const CGAffineTransform& t) {
    // The delta is passed on as it is, so more than a full turn goes over the circle again.
    appendArc(center, radius, startAngle, delta, t);
}

void CGMutablePath::addArc(CGPoint tangent1End, CGPoint tangent2End, CGFloat radius, const CGAffineTransform& t) {
    if (elements_.empty()) {
        move(tangent1End, t);
        return;
    }
    // Work in the caller's space: bring the current point back through the transform.
    const CGPoint p0 = apply(currentPoint(), t.inverted());
    const CGPoint p1 = tangent1End, p2 = tangent2End;
    const CGFloat ux = p0.x - p1.x, uy = p0.y - p1.y;  // from the corner back to the current point
    const CGFloat vx = p2.x - p1.x, vy = p2.y - p1.y;  // from the corner on to the second end
    const CGFloat lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    const CGFloat cross = ux * vy - uy * vx;
    // The cross product divided by both lengths is the sine of the corner angle, so the test for
    // collinear points does not depend on how long the lines are.
    if (radius <= 0 || lu == 0 || lv == 0 || std::fabs(cross) < 1e-12 * lu * lv) {
        addLine(p1, t);
        return;
    }
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const CGFloat cosTheta = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
    const CGFloat theta = std::acos(cosTheta);  // angle at the corner
    // Distance from the corner to each point of contact: a right angle with radius 5 gives 5 /
    // tan(45°) = 5.
    const CGFloat tangentDistance = radius / std::tan(theta / 2);
    const CGPoint t1{p1.x + ux / lu * tangentDistance, p1.y + uy / lu * tangentDistance};
    // The sum of the two unit vectors points along the bisector, where the centre lies. It cannot
    // be zero, since opposite directions were ruled out above.
    const CGFloat bx = ux / lu + vx / lv, by = uy / lu + vy / lv;
    const CGFloat lb = std::hypot(bx, by);
    const CGFloat centerDistance = radius / std::sin(theta / 2);
    const CGPoint center{p1.x + bx / lb * centerDistance, p1.y + by / lb * centerDistance};
    const CGFloat a1 = std::atan2(t1.y - center.y, t1.x - center.x);
    // Turning left (cross < 0 in these terms) sweeps towards increasing angles.
    const CGFloat sweep = (cross < 0 ? 1 : -1) * (kPi - theta);
    // appendArc also draws the line to the first point of contact. From (0, 0) with corner (10,
    // 0), second end (10, 10) and radius 5, the centre is (5, 5), the arc starts at (5, 0) and
    // sweeps +π/2 to (10, 5).
    appendArc(center, radius, a1, sweep, t);
}

void CGMutablePath::addRect(const CGRect& r, const CGAffineTransform& t) {
    // The min and max edges are used, so a rectangle with a negative size is traced in the same
    // order as its standardized form.
    move({r.minX(), r.minY()}, t);
    addLine({r.maxX(), r.minY()}, t);
    addLine({r.maxX(), r.maxY()}, t);
    addLine({r.minX(), r.maxY()}, t);
    closeSubpath();
}

void CGMutablePath::addRects(std::span<const CGRect> rects, const CGAffineTransform& t) {
    for (const CGRect& r : rects) addRect(r, t);
}

void CGMutablePath::addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                                   const CGAffineTransform& t) {
    const CGRect r = rect.standardized();
    // A corner width of 30 on a side of 20 becomes 10, which leaves no straight part on that side.
    const CGFloat rx = std::clamp(cornerWidth, 0.0, r.width() / 2);
    const CGFloat ry = std::clamp(cornerHeight, 0.0, r.height() / 2);
    if (rx == 0 || ry == 0) {
        addRect(r, t);
        return;
    }
    // Each corner is a quarter ellipse: a quarter circle of radius 1 scaled by (rx, ry).
    constexpr CGFloat k = 0.5522847498307936;  // 4/3·(√2 − 1)
    const CGFloat x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    // Starts at the right end of the top edge and goes round through the right, bottom and left
    // sides; the final close draws the top edge.
    move({x1 - rx, y0}, t);
    addCurve({x1, y0 + ry}, {x1 - rx + k * rx, y0}, {x1, y0 + ry - k * ry}, t);
    addLine({x1, y1 - ry}, t);
    addCurve({x1 - rx, y1}, {x1, y1 - ry + k * ry}, {x1 - rx + k * rx, y1}, t);
    addLine({x0 + rx, y1}, t);
    addCurve({x0, y1 - ry}, {x0 + rx - k * rx, y1}, {x0, y1 - ry + k * ry}, t);
    addLine({x0, y0 + ry}, t);
    addCurve({x0 + rx, y0}, {x0, y0 + ry - k * ry}, {x0 + rx - k * rx, y0}, t);
    closeSubpath();
}

void CGMutablePath::addEllipse(const CGRect& rect, const CGAffineTransform& t) {
    const CGRect r = rect.standardized();
    const CGFloat rx = r.width() / 2, ry = r.height() / 2;
    // A unit circle of four cubics, scaled into the rectangle.
    const CGAffineTransform toRect =
        CGAffineTransform::scale(rx, ry).concatenating(CGAffineTransform::translation(r.midX(), r.midY()));
    // The fit into the rectangle comes first and the caller's transform second; swapped, the
    // caller's offset would be scaled by the radii.
    const CGAffineTransform full = toRect.concatenating(t);
    // The explicit move starts a new subpath. Without it appendArc would join the ellipse to an
    // existing path with a line.
    move({1, 0}, full);
    appendArc({0, 0}, 1, 0, 2 * kPi, full);
    closeSubpath();
}

void CGMutablePath::addPath(const CGPath& path, const CGAffineTransform& t) {
    // The mapped copy also allows a path to be added to itself, since the loop does not read the
    // vector it is growing.
    const CGPath mapped = path.transformed(t);
    for (const CGPathElement& e : mapped.elements()) {
        // Elements are pushed directly instead of through move, so the subpath start must be
        // updated here for a later currentPoint after a close.
        if (e.type == CGPathElementType::moveToPoint) subpathStart_ = e.points[0];
        elements_.push_back(e);
    }
}

void CGMutablePath::closeSubpath() {
    if (elements_.empty() || elements_.back().type == CGPathElementType::closeSubpath) return;
    elements_.push_back(element(CGPathElementType::closeSubpath));
}

}  // namespace CoreGraphics
