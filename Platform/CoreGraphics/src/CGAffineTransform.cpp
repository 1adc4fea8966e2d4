/*
 * Builds, combines and inverts transforms, and maps points, sizes and rectangles through them. The
 * member builders put a new elementary transform on the left of concatenating, which makes the new
 * step act first.
 */
#include "CoreGraphics/CGAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace CoreGraphics {

CGAffineTransform CGAffineTransform::rotation(CGFloat angle) {
    const CGFloat s = std::sin(angle), co = std::cos(angle);
    return {co, s, -s, co, 0, 0};
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& o) const {
    // This is the matrix product this × o. Order matters: scaling by 2 and then moving by 10 gives
    // tx = 10, the reverse gives tx = 20.
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

CGAffineTransform CGAffineTransform::translatedBy(CGFloat x, CGFloat y) const {
    return translation(x, y).concatenating(*this);
}

CGAffineTransform CGAffineTransform::scaledBy(CGFloat sx, CGFloat sy) const {
    return scale(sx, sy).concatenating(*this);
}

CGAffineTransform CGAffineTransform::rotatedBy(CGFloat angle) const { return rotation(angle).concatenating(*this); }

CGAffineTransform CGAffineTransform::inverted() const {
    const CGFloat det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return *this;
    const CGFloat ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old offset goes through the inverted linear part and is negated: scale 2 with tx = 10
    // inverts to scale 0.5 with tx = -5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

CGPoint apply(CGPoint p, const CGAffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGSize apply(CGSize s, const CGAffineTransform& t) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

CGRect apply(const CGRect& rect, const CGAffineTransform& t) {
    // Null has an infinite origin, and infinity times a zero coefficient would give NaN.
    if (rect.isNull()) return rect;
    const CGPoint corners[4] = {
        apply(CGPoint{rect.minX(), rect.minY()}, t), apply(CGPoint{rect.maxX(), rect.minY()}, t),
        apply(CGPoint{rect.minX(), rect.maxY()}, t), apply(CGPoint{rect.maxX(), rect.maxY()}, t)};
    CGFloat x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const CGPoint& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace CoreGraphics
