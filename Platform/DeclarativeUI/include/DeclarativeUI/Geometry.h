// Layout geometry of the view framework: the proposal a parent makes, alignments, edges, insets,
// unit points and angles. Sizes, points and rectangles are CoreGraphics values (points, y down).
//
// A `ProposedViewSize` holds one optional length per axis: an empty axis means "unspecified"
// (answer with your ideal size), 0 asks for the minimum and infinity for the maximum.
//   ProposedViewSize p{.width = 100};   // width 100, height unspecified
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>
#include <optional>

#include "CoreGraphics/CGGeometry.h"

namespace DeclarativeUI {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

inline constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();

// Returns whether two layout lengths are equal within 1e-6 (infinities equal each other).
bool nearlyEqual(CGFloat a, CGFloat b);
bool nearlyEqual(CGSize a, CGSize b);
bool nearlyEqual(const CGRect& a, const CGRect& b);

// The size a parent offers a child. Each axis: nullopt = unspecified (ideal size), 0 = minimum,
// infinity = maximum, any other value = that length.
struct ProposedViewSize {
    std::optional<CGFloat> width;
    std::optional<CGFloat> height;

    static constexpr ProposedViewSize zero() { return {0.0, 0.0}; }
    static constexpr ProposedViewSize unspecified() { return {}; }
    static constexpr ProposedViewSize infinity() {
        return {std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()};
    }
    static constexpr ProposedViewSize from(CGSize s) { return {s.width, s.height}; }

    // Returns the proposal with unspecified axes replaced by `fallback` (10 × 10 by default, as the
    // platform does for views that have no ideal size).
    CGSize replacingUnspecifiedDimensions(CGSize fallback = {10, 10}) const {
        return {width.value_or(fallback.width), height.value_or(fallback.height)};
    }
    friend constexpr bool operator==(const ProposedViewSize&, const ProposedViewSize&) = default;
};

std::ostream& operator<<(std::ostream& os, const ProposedViewSize& p);

enum class Axis {
    horizontal,  // x
    vertical,    // y
};

// Horizontal alignment guides.
enum class HorizontalAlignment {
    leading,   // left edge (right edge in right-to-left layouts)
    center,    // middle
    trailing,  // right edge (left edge in right-to-left layouts)
};

// Vertical alignment guides.
enum class VerticalAlignment {
    top,                // top edge
    center,             // middle
    bottom,             // bottom edge
    firstTextBaseline,  // baseline of the first line of text (the bottom when there is no text)
    lastTextBaseline,   // baseline of the last line of text (the bottom when there is no text)
};

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
    static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
    static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
    static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
    friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

// A set of rectangle edges (bit set).
struct EdgeSet {
    unsigned bits = 0;

    static constexpr EdgeSet top() { return {1}; }
    static constexpr EdgeSet leading() { return {2}; }
    static constexpr EdgeSet bottom() { return {4}; }
    static constexpr EdgeSet trailing() { return {8}; }
    static constexpr EdgeSet horizontal() { return {2 | 8}; }
    static constexpr EdgeSet vertical() { return {1 | 4}; }
    static constexpr EdgeSet all() { return {15}; }
    constexpr bool contains(EdgeSet o) const { return (bits & o.bits) == o.bits && o.bits != 0; }
    constexpr EdgeSet operator|(EdgeSet o) const { return {bits | o.bits}; }
    friend constexpr bool operator==(const EdgeSet&, const EdgeSet&) = default;
};

struct EdgeInsets {
    CGFloat top = 0;
    CGFloat leading = 0;
    CGFloat bottom = 0;
    CGFloat trailing = 0;

    // Returns insets of `length` on the given edges and 0 elsewhere.
    static constexpr EdgeInsets on(EdgeSet edges, CGFloat length) {
        return {edges.contains(EdgeSet::top()) ? length : 0, edges.contains(EdgeSet::leading()) ? length : 0,
                edges.contains(EdgeSet::bottom()) ? length : 0, edges.contains(EdgeSet::trailing()) ? length : 0};
    }
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// The safe-area regions a view can extend into (bit set).
struct SafeAreaRegions {
    unsigned bits = 0;
    static constexpr SafeAreaRegions container() { return {1}; }  // the host's margins (bars, rounded corners)
    static constexpr SafeAreaRegions keyboard() { return {2}; }   // the on-screen keyboard (none here)
    static constexpr SafeAreaRegions all() { return {3}; }
    constexpr bool contains(SafeAreaRegions o) const { return (bits & o.bits) == o.bits && o.bits != 0; }
    friend constexpr bool operator==(const SafeAreaRegions&, const SafeAreaRegions&) = default;
};

// A point in a unit square: (0, 0) is the top-leading corner, (1, 1) the bottom-trailing one.
struct UnitPoint {
    CGFloat x = 0.5;
    CGFloat y = 0.5;

    static constexpr UnitPoint zero() { return {0, 0}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
    friend constexpr bool operator==(const UnitPoint&, const UnitPoint&) = default;
};

// An angle, stored in radians.
struct Angle {
    CGFloat radians = 0;

    static constexpr Angle degrees(CGFloat d) { return {d * 3.14159265358979323846 / 180.0}; }
    constexpr CGFloat inDegrees() const { return radians * 180.0 / 3.14159265358979323846; }
    friend constexpr bool operator==(const Angle&, const Angle&) = default;
};

// Layout direction of a subtree.
enum class LayoutDirection {
    leftToRight,
    rightToLeft,
};

}  // namespace DeclarativeUI
