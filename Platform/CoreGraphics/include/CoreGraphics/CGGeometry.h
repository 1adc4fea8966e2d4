// Geometry values: CGFloat, CGPoint, CGSize, CGVector and CGRect.
//
// Plain value types in points, y growing downwards as views see it. A rectangle may have a negative
// width or height; every query (minX, maxX, contains, union, ...) works on its standardized form, as
// the platform does. `CGRect::null()` is the "no rectangle" value returned by an empty intersection;
// `CGRect::infinite()` covers the whole plane.
//   CGRect r{{0, 0}, {100, 50}};  r.insetBy(10, 10).midX() == 50
#pragma once

#include <iosfwd>
#include <string>

namespace CoreGraphics {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    static constexpr CGPoint zero() { return {}; }
    friend constexpr bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    static constexpr CGSize zero() { return {}; }
    friend constexpr bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGVector {
    CGFloat dx = 0;
    CGFloat dy = 0;

    static constexpr CGVector zero() { return {}; }
    friend constexpr bool operator==(const CGVector&, const CGVector&) = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}

    static constexpr CGRect zero() { return {}; }
    // Returns the null rectangle: the result of intersecting rectangles that do not meet.
    static CGRect null();
    // Returns a rectangle that covers every point.
    static CGRect infinite();

    // Returns whether this is the null rectangle.
    bool isNull() const;
    // Returns whether this is the infinite rectangle.
    bool isInfinite() const;
    // Returns whether the rectangle has no area (zero width or height) or is null.
    bool isEmpty() const;

    CGFloat minX() const;
    CGFloat midX() const;
    CGFloat maxX() const;
    CGFloat minY() const;
    CGFloat midY() const;
    CGFloat maxY() const;
    // Returns the absolute width / height.
    CGFloat width() const;
    CGFloat height() const;

    // Returns the same rectangle with a non-negative width and height.
    CGRect standardized() const;
    // Returns the rectangle grown inwards by dx on the left and right and dy on top and bottom
    // (negative values grow it outwards). A rectangle that would get a negative size becomes null.
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    // Returns the rectangle moved by (dx, dy). Null stays null.
    CGRect offsetBy(CGFloat dx, CGFloat dy) const;
    // Returns the smallest rectangle with whole-number edges that contains this one.
    CGRect integral() const;
    // Returns the smallest rectangle that contains both. A null operand is ignored.
    CGRect unionWith(const CGRect& other) const;
    // Returns the overlap of both rectangles, or null when they do not overlap.
    CGRect intersection(const CGRect& other) const;
    // Returns whether both rectangles overlap with a positive area.
    bool intersects(const CGRect& other) const;
    // Returns whether the point lies inside: minX <= x < maxX and minY <= y < maxY.
    bool contains(CGPoint point) const;
    // Returns whether the other rectangle lies wholly inside this one.
    bool contains(const CGRect& other) const;

    friend constexpr bool operator==(const CGRect&, const CGRect&) = default;
};

// Returns the platform's debug texts: "(1.0, 2.0)", "(3.0, 4.0)" and "(1.0, 2.0, 3.0, 4.0)".
std::string describe(CGPoint point);
std::string describe(CGSize size);
std::string describe(const CGRect& rect);

std::ostream& operator<<(std::ostream& os, CGPoint point);
std::ostream& operator<<(std::ostream& os, CGSize size);
std::ostream& operator<<(std::ostream& os, const CGRect& rect);

}  // namespace CoreGraphics
