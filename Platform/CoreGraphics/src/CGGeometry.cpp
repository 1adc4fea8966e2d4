/*
 * Answers geometry queries by reducing a rectangle to its standardized edges and comparing or
 * combining those. Null is recognised by its infinite origin, so most operations test for it
 * before doing arithmetic. The describe functions turn values into text through one number
 * formatter, and the stream operators reuse them.
 */
#include "CoreGraphics/CGGeometry.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <ostream>

namespace CoreGraphics {
namespace {

constexpr CGFloat kInf = std::numeric_limits<CGFloat>::infinity();
// The infinite rectangle is a very large finite one, so that minX/maxX stay meaningful.
constexpr CGFloat kHalfHuge = 8.98846567431158e307;

// Formats a double the way the platform prints a Double: the shortest text that reads back as the
// same value, with ".0" added to whole numbers ("1.0", "0.5", "120.25").
std::string formatDouble(CGFloat value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const CGFloat magnitude = std::fabs(value);
    // Magnitudes from 1e-4 up to but not including 1e16, and zero, are written in fixed notation.
    const bool scientific = magnitude >= 1e16 || (magnitude != 0 && magnitude < 1e-4);
    char buffer[64];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      scientific ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // 120 comes out as "120" and becomes "120.0"; scientific text stays as it is.
    if (!scientific && text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace

CGRect CGRect::null() { return {kInf, kInf, 0, 0}; }

CGRect CGRect::infinite() { return {-kHalfHuge, -kHalfHuge, 2 * kHalfHuge, 2 * kHalfHuge}; }

// One infinite origin coordinate is enough, and the size plays no part.
bool CGRect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool CGRect::isInfinite() const { return *this == infinite(); }

bool CGRect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

CGRect CGRect::standardized() const {
    if (isNull()) return *this;
    CGRect r = *this;
    // The origin moves to the opposite edge: x = 10 with width -4 becomes x = 6 with width 4.
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRect::minX() const { return standardized().origin.x; }
CGFloat CGRect::minY() const { return standardized().origin.y; }
CGFloat CGRect::maxX() const {
    const CGRect r = standardized();
    return r.origin.x + r.size.width;
}
CGFloat CGRect::maxY() const {
    const CGRect r = standardized();
    return r.origin.y + r.size.height;
}
CGFloat CGRect::midX() const {
    const CGRect r = standardized();
    return r.origin.x + r.size.width / 2;
}
CGFloat CGRect::midY() const {
    const CGRect r = standardized();
    return r.origin.y + r.size.height / 2;
}
CGFloat CGRect::width() const { return std::fabs(size.width); }
CGFloat CGRect::height() const { return std::fabs(size.height); }

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const {
    if (isNull()) return *this;
    CGRect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // A size of exactly zero is kept: width 20 inset by 10 leaves an empty rectangle, while inset
    // by 11 leaves -2 and gives null.
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
}

CGRect CGRect::offsetBy(CGFloat dx, CGFloat dy) const {
    if (isNull()) return *this;
    // The result is standardized even when the offset is zero, so it may differ in its fields from
    // a rectangle with a negative size.
    CGRect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

CGRect CGRect::integral() const {
    if (isNull()) return *this;
    // Edges are rounded, not the size: x = 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to 2,
    // width 2.
    const CGFloat x0 = std::floor(minX()), y0 = std::floor(minY());
    const CGFloat x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

CGRect CGRect::unionWith(const CGRect& other) const {
    // Null has to be left out, since its infinite origin would spread into the edges. An empty
    // rectangle that is not null still extends the union.
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    const CGFloat x0 = std::min(minX(), other.minX()), y0 = std::min(minY(), other.minY());
    const CGFloat x1 = std::max(maxX(), other.maxX()), y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

CGRect CGRect::intersection(const CGRect& other) const {
    if (isNull() || other.isNull()) return null();
    const CGFloat x0 = std::max(minX(), other.minX()), y0 = std::max(minY(), other.minY());
    const CGFloat x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
    // Touching edges pass this test: spans 0 to 10 and 10 to 20 meet in a rectangle of width 0,
    // which is empty but not null. That is why intersects also checks isEmpty.
    if (x1 < x0 || y1 < y0) return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

bool CGRect::intersects(const CGRect& other) const {
    const CGRect overlap = intersection(other);
    return !overlap.isNull() && !overlap.isEmpty();
}

bool CGRect::contains(CGPoint point) const {
    if (isNull()) return false;
    // The max edges are excluded, so adjoining rectangles never both claim a point on their shared
    // edge, and an empty rectangle contains no point.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool CGRect::contains(const CGRect& other) const {
    if (isNull() || other.isNull()) return false;
    // Here the max edges are included, so a rectangle contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

std::string describe(CGPoint point) { return "(" + formatDouble(point.x) + ", " + formatDouble(point.y) + ")"; }

std::string describe(CGSize size) { return "(" + formatDouble(size.width) + ", " + formatDouble(size.height) + ")"; }

std::string describe(const CGRect& rect) {
    // Prints the stored fields without standardizing: a negative width stays visible, and null
    // reads "(inf, inf, 0.0, 0.0)".
    return "(" + formatDouble(rect.origin.x) + ", " + formatDouble(rect.origin.y) + ", " +
           formatDouble(rect.size.width) + ", " + formatDouble(rect.size.height) + ")";
}

std::ostream& operator<<(std::ostream& os, CGPoint point) { return os << describe(point); }
std::ostream& operator<<(std::ostream& os, CGSize size) { return os << describe(size); }
std::ostream& operator<<(std::ostream& os, const CGRect& rect) { return os << describe(rect); }

}  // namespace CoreGraphics
