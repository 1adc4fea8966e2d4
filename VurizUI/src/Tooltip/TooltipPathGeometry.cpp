/*
 * Turns paths into plain polygons and answers questions about the area they fill: union,
 * intersection and point containment. Both boolean calls take the same route: flatten breaks each
 * path into point lists, these are scaled to integers for Clipper, and the integer result is
 * scaled back into a path of closed line loops. The containment test works on the flattened points
 * directly, without the integer step. No mutable state is shared, so calls can come in any order.
 */
#include "Tooltip/TooltipPathGeometry.hpp"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace VurizUI::TooltipGeometry {

using CoreGraphics::CGPathElementType;
using CoreGraphics::CGPoint;

namespace {

// Clipper works on integers: points are kept to a ten-thousandth of a point.
constexpr double tooltipClipperScale = 10000;

CGPoint tooltipLerp(CGPoint a, CGPoint b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

double tooltipDistance(CGPoint a, CGPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Segments for a curve whose control polygon is `length` long: enough that the chord error stays
// under the flatness, at most 256.
int tooltipSegments(double length, double flatness) {
    // A zero, negative or non-finite length gets one segment, so a degenerate curve still adds its
    // end point. With length 40 and flatness 0.05, 40 / 0.4 is 100, its root is 10, and doubling
    // gives 20 segments.
    if (!std::isfinite(length) || length <= 0) return 1;
    const double n = std::ceil(std::sqrt(length / (8 * std::max(flatness, 1e-6))) * 2);
    return static_cast<int>(std::clamp(n, 1.0, 256.0));
}

ClipperLib::Paths tooltipToClipper(const CoreGraphics::CGPath& path) {
    ClipperLib::Paths out;
    for (const auto& polygon : flatten(path)) {
        ClipperLib::Path p;
        for (const CGPoint& point : polygon) {
            if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
            // The clamp keeps the scaled value well inside the 64-bit range, since llround gives
            // no usable result for a value that does not fit. A coordinate of 1.23456 becomes
            // 12346.
            const double x = std::clamp(point.x * tooltipClipperScale, -1e15, 1e15);
            const double y = std::clamp(point.y * tooltipClipperScale, -1e15, 1e15);
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(x)),
                           static_cast<ClipperLib::cInt>(std::llround(y)));
        }
        if (p.size() >= 3) out.push_back(std::move(p));
    }
    return out;
}

CoreGraphics::CGPath tooltipFromClipper(const ClipperLib::Paths& paths) {
    CoreGraphics::CGMutablePath out;
    // Clipper winds holes opposite to their outer loops, so the rebuilt path keeps its holes under
    // a non-zero fill.
    for (const auto& polygon : paths) {
        if (polygon.size() < 3) continue;
        bool first = true;
        for (const auto& p : polygon) {
            const CGPoint point{static_cast<double>(p.X) / tooltipClipperScale,
                                static_cast<double>(p.Y) / tooltipClipperScale};
            if (first) {
                out.move(point);
                first = false;
            } else {
                out.addLine(point);
            }
        }
        out.closeSubpath();
    }
    return out;
}

CoreGraphics::CGPath tooltipBoolean(const CoreGraphics::CGPath& a, const CoreGraphics::CGPath& b,
                                    ClipperLib::ClipType type) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(tooltipToClipper(a), ClipperLib::ptSubject, true);
    clipper.AddPaths(tooltipToClipper(b), ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    // Non-zero filling applies to both operands, so overlapping subpaths wound the same way within
    // one path merge instead of cancelling out.
    clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return tooltipFromClipper(solution);
}

}  // namespace

std::vector<std::vector<CGPoint>> flatten(const CoreGraphics::CGPath& path, double flatness) {
    std::vector<std::vector<CGPoint>> polygons;
    CGPoint current{};
    CGPoint start{};
    auto open = [&]() -> std::vector<CGPoint>& {
        // After a close, or before any move, there is no polygon point to draw from, so one is
        // seeded with the current point. For move (0,0), line (10,0), close, line (5,5), the
        // second polygon begins at (0,0).
        if (polygons.empty() || polygons.back().empty()) {
            if (polygons.empty()) polygons.emplace_back();
            polygons.back().push_back(current);
        }
        return polygons.back();
    };
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case CGPathElementType::moveToPoint:
                polygons.emplace_back();
                current = start = e.points[0];
                polygons.back().push_back(current);
                break;
            case CGPathElementType::addLineToPoint:
                open().push_back(e.points[0]);
                current = e.points[0];
                break;
            case CGPathElementType::addQuadCurveToPoint: {
                // open() has to run before current changes, because it may seed the polygon with
                // the curve's start. The loop then begins at 1, as the point for t = 0 is already
                // there.
                auto& polygon = open();
                const int n = tooltipSegments(
                    tooltipDistance(current, e.points[0]) + tooltipDistance(e.points[0], e.points[1]), flatness);
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n;
                    polygon.push_back(
                        tooltipLerp(tooltipLerp(current, e.points[0], t), tooltipLerp(e.points[0], e.points[1], t), t));
                }
                current = e.points[1];
                break;
            }
            case CGPathElementType::addCurveToPoint: {
                auto& polygon = open();
                const CGPoint p0 = current, p1 = e.points[0], p2 = e.points[1], p3 = e.points[2];
                const int n = tooltipSegments(
                    tooltipDistance(p0, p1) + tooltipDistance(p1, p2) + tooltipDistance(p2, p3), flatness);
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n;
                    const CGPoint a = tooltipLerp(p0, p1, t), b = tooltipLerp(p1, p2, t), c = tooltipLerp(p2, p3, t);
                    polygon.push_back(tooltipLerp(tooltipLerp(a, b, t), tooltipLerp(b, c, t), t));
                }
                current = p3;
                break;
            }
            case CGPathElementType::closeSubpath:
                current = start;
                polygons.emplace_back();  // a following drawing element starts a new polygon at the start
                break;
        }
    }
    // A trailing close, or a close followed by a move, leaves an empty polygon that must not reach
    // callers.
    std::erase_if(polygons, [](const auto& p) { return p.empty(); });
    return polygons;
}

CoreGraphics::CGPath unionOf(const CoreGraphics::CGPath& a, const CoreGraphics::CGPath& b) {
    return tooltipBoolean(a, b, ClipperLib::ctUnion);
}

CoreGraphics::CGPath intersectionOf(const CoreGraphics::CGPath& a, const CoreGraphics::CGPath& b) {
    return tooltipBoolean(a, b, ClipperLib::ctIntersection);
}

bool containsNonZero(const CoreGraphics::CGPath& path, CGPoint point) {
    int winding = 0;
    for (const auto& polygon : flatten(path)) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const CGPoint a = polygon[i];
            // The modulo joins the last point to the first, so an unclosed subpath is tested as if
            // closed.
            const CGPoint b = polygon[(i + 1) % polygon.size()];
            const double cross = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
            // Each edge covers a half-open range of y, so a vertex level with the point is not
            // counted twice, and the sign of cross keeps only edges on one side of the point. For
            // the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), only the edge at x =
            // 10 counts, with cross = 50, giving a winding of 1.
            if (a.y <= point.y) {
                if (b.y > point.y && cross > 0) ++winding;
            } else if (b.y <= point.y && cross < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

}  // namespace VurizUI::TooltipGeometry
