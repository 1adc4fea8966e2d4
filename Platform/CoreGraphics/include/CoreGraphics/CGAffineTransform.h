// CGAffineTransform: a 2-D affine transform [a b 0; c d 0; tx ty 1] acting on row vectors.
//
// A point maps to (a·x + c·y + tx, b·x + d·y + ty). `t1.concatenating(t2)` applies t1 first, then t2.
// The member builders (translatedBy, scaledBy, rotatedBy) apply their new step *before* the existing
// transform, as the platform's do. Angles are in radians.
//   auto t = CGAffineTransform::translation(10, 0).concatenating(CGAffineTransform::scale(2, 2));
//   apply(CGPoint{1, 1}, t) == CGPoint{22, 2}
#pragma once

#include "CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr CGAffineTransform identity() { return {}; }
    static constexpr CGAffineTransform translation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
    static constexpr CGAffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Returns a rotation by `angle` radians (from the x axis towards the y axis).
    static CGAffineTransform rotation(CGFloat angle);

    // Returns whether this is the identity transform.
    constexpr bool isIdentity() const { return *this == identity(); }

    // Returns the transform that applies this one, then `other`.
    CGAffineTransform concatenating(const CGAffineTransform& other) const;
    // Returns the transform that translates first, then applies this one.
    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const;
    // Returns the transform that scales first, then applies this one.
    CGAffineTransform scaledBy(CGFloat sx, CGFloat sy) const;
    // Returns the transform that rotates first, then applies this one.
    CGAffineTransform rotatedBy(CGFloat angle) const;
    // Returns the inverse; a transform that cannot be inverted (determinant 0) is returned unchanged.
    CGAffineTransform inverted() const;

    friend constexpr bool operator==(const CGAffineTransform&, const CGAffineTransform&) = default;
};

// Returns the point mapped by the transform.
CGPoint apply(CGPoint point, const CGAffineTransform& t);
// Returns the size mapped by the linear part of the transform (no translation).
CGSize apply(CGSize size, const CGAffineTransform& t);
// Returns the smallest rectangle that holds the four mapped corners. Null stays null.
CGRect apply(const CGRect& rect, const CGAffineTransform& t);

}  // namespace CoreGraphics
