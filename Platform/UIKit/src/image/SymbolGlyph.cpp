/*
 * Turns a symbol's name into a small vector drawing and paints such a drawing with cairo. Shapes
 * are given in a unit square with y running down, so the caller's transform decides where and how
 * large a symbol appears, its line widths included. A drawing has up to three layers: an area
 * filled by the even-odd rule, lines stroked with round ends, and lines erased from the other two.
 * symbolGlyph builds the layers from fixed coordinates; drawSymbolGlyph sends each layer that is
 * not empty through addCairoPath. Colour is no part of a drawing: the context's current source is
 * used.
 */
#include "UIKit/SymbolGlyph.h"

#include <cairo.h>

#include <cmath>
#include <string>

namespace UIKit {

using CoreGraphics::CGMutablePath;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;

namespace {

// The inset of 0.04 is half of the 0.08 line width used where the circle is stroked, so the ring's
// outer edge falls on the unit square: 0.04 - 0.04 = 0 and 0.96 + 0.04 = 1. A wider stroke would
// pass it.
CGMutablePath circle() {
    CGMutablePath p;
    p.addEllipse(CGRect(0.04, 0.04, 0.92, 0.92));
    return p;
}

// The path is left open; a caller that wants a closed outline calls closeSubpath itself. An empty
// list gives an empty path.
CGMutablePath polyline(std::initializer_list<CGPoint> points) {
    CGMutablePath p;
    bool first = true;
    for (CGPoint pt : points) {
        if (first) {
            p.move(pt);
            first = false;
        } else {
            p.addLine(pt);
        }
    }
    return p;
}

}  // namespace

// Names are compared exactly, case included, and an unknown one gives none. The values of a
// SymbolGlyph stand in the order fill, stroke, line width, cut, cut width; {} leaves a layer
// empty.
std::optional<SymbolGlyph> symbolGlyph(std::string_view name) {
    const std::string n(name);
    if (n == "checkmark") return SymbolGlyph{{}, polyline({{0.15, 0.52}, {0.4, 0.76}, {0.85, 0.26}}), 0.12};
    if (n == "checkmark.circle.fill") {
        // The check is a closed outline of six points because a fill needs an area. It lies inside
        // the disc, so its inside is enclosed twice and the even-odd rule leaves it empty.
        CGMutablePath f = circle();
        // The check is cut out of the disc.
        f.move({0.25, 0.52});
        f.addLine({0.42, 0.69});
        f.addLine({0.76, 0.33});
        f.addLine({0.70, 0.27});
        f.addLine({0.42, 0.57});
        f.addLine({0.31, 0.46});
        f.closeSubpath();
        return SymbolGlyph{f, {}, 0};
    }
    if (n == "checkmark.circle") {
        CGMutablePath s = circle();
        s.addPath(polyline({{0.28, 0.52}, {0.43, 0.67}, {0.73, 0.35}}));
        return SymbolGlyph{{}, s, 0.08};
    }
    if (n == "exclamationmark.circle.fill") {
        CGMutablePath f = circle();
        // The bar ends at y = 0.58 and the dot starts at 0.66. They must stay apart: where two
        // holes overlap, even-odd would fill the disc again.
        f.addRect(CGRect(0.45, 0.22, 0.1, 0.36));
        f.addEllipse(CGRect(0.44, 0.66, 0.12, 0.12));
        return SymbolGlyph{f, {}, 0};
    }
    if (n == "xmark") {
        CGMutablePath s = polyline({{0.2, 0.2}, {0.8, 0.8}});
        s.addPath(polyline({{0.8, 0.2}, {0.2, 0.8}}));
        return SymbolGlyph{{}, s, 0.12};
    }
    if (n == "xmark.circle.fill") {
        // The cross is cut with strokes, not with subpaths of the disc: under even-odd, two
        // crossing bars would be filled again where they meet.
        CGMutablePath cut = polyline({{0.35, 0.35}, {0.65, 0.65}});
        cut.addPath(polyline({{0.65, 0.35}, {0.35, 0.65}}));
        return SymbolGlyph{circle(), {}, 0, cut, 0.09};
    }
    if (n == "magnifyingglass") {
        CGMutablePath s;
        s.addEllipse(CGRect(0.12, 0.12, 0.56, 0.56));
        s.addPath(polyline({{0.62, 0.62}, {0.88, 0.88}}));
        return SymbolGlyph{{}, s, 0.1};
    }
    if (n == "airplane") {
        CGMutablePath f = polyline({{0.95, 0.50},
                                    {0.88, 0.44},
                                    {0.60, 0.44},
                                    {0.40, 0.10},
                                    {0.32, 0.10},
                                    {0.44, 0.44},
                                    {0.20, 0.44},
                                    {0.12, 0.30},
                                    {0.06, 0.30},
                                    {0.10, 0.50},
                                    {0.06, 0.70},
                                    {0.12, 0.70},
                                    {0.20, 0.56},
                                    {0.44, 0.56},
                                    {0.32, 0.90},
                                    {0.40, 0.90},
                                    {0.60, 0.56},
                                    {0.88, 0.56}});
        f.closeSubpath();
        return SymbolGlyph{f, {}, 0};
    }
    if (n == "fork.knife") {
        CGMutablePath s;
        for (double x : {0.22, 0.32, 0.42}) s.addPath(polyline({{x, 0.08}, {x, 0.30}}));
        s.move({0.22, 0.30});
        // The curve's lowest point is y = 0.25 * 0.30 + 0.5 * 0.46 + 0.25 * 0.30 = 0.38. The
        // handle starts at 0.40, but its round end reaches up by half the line width, 0.03, so the
        // two join.
        s.addQuadCurve({0.42, 0.30}, {0.32, 0.46});
        s.addPath(polyline({{0.32, 0.40}, {0.32, 0.92}}));
        CGMutablePath f =
            polyline({{0.64, 0.08}, {0.80, 0.22}, {0.80, 0.52}, {0.71, 0.54}, {0.71, 0.92}, {0.64, 0.92}});
        f.closeSubpath();
        return SymbolGlyph{f, s, 0.06};
    }
    if (n == "cart.fill") {
        CGMutablePath f = polyline({{0.24, 0.28}, {0.92, 0.28}, {0.84, 0.58}, {0.31, 0.58}});
        f.closeSubpath();
        f.addEllipse(CGRect(0.29, 0.74, 0.14, 0.14));
        f.addEllipse(CGRect(0.69, 0.74, 0.14, 0.14));
        CGMutablePath s = polyline({{0.06, 0.16}, {0.18, 0.16}, {0.31, 0.66}, {0.84, 0.66}});
        return SymbolGlyph{f, s, 0.07};
    }
    if (n == "photo") {
        CGMutablePath s;
        s.addRoundedRect(CGRect(0.08, 0.18, 0.84, 0.64), 0.08, 0.08);
        CGMutablePath f = polyline({{0.14, 0.76}, {0.40, 0.50}, {0.56, 0.64}, {0.68, 0.54}, {0.86, 0.76}});
        f.closeSubpath();
        f.addEllipse(CGRect(0.25, 0.29, 0.14, 0.14));
        return SymbolGlyph{f, s, 0.07};
    }
    // The forward and backward chevrons point right and left as drawn; right to left, the painter mirrors them.
    if (n == "chevron.forward") return symbolGlyph("chevron.right");
    if (n == "chevron.backward") return symbolGlyph("chevron.left");
    if (n == "chevron.right") return SymbolGlyph{{}, polyline({{0.35, 0.15}, {0.7, 0.5}, {0.35, 0.85}}), 0.12};
    if (n == "chevron.left") return SymbolGlyph{{}, polyline({{0.65, 0.15}, {0.3, 0.5}, {0.65, 0.85}}), 0.12};
    if (n == "chevron.down") return SymbolGlyph{{}, polyline({{0.15, 0.35}, {0.5, 0.7}, {0.85, 0.35}}), 0.12};
    if (n == "chevron.up") return SymbolGlyph{{}, polyline({{0.15, 0.65}, {0.5, 0.3}, {0.85, 0.65}}), 0.12};
    if (n == "flame.fill" || n == "flame") {
        // A flame leaning a little to the right, with a flicker on its left shoulder.
        CGMutablePath outline;
        // Each addCurve takes its end point first, then the two control points, and starts where
        // the one before ended. The last comes back to (0.52, 0.03).
        outline.move({0.52, 0.03});
        outline.addCurve({0.86, 0.62}, {0.62, 0.22}, {0.86, 0.38});
        outline.addCurve({0.50, 0.97}, {0.86, 0.84}, {0.70, 0.97});
        outline.addCurve({0.14, 0.62}, {0.30, 0.97}, {0.14, 0.84});
        outline.addCurve({0.30, 0.34}, {0.14, 0.50}, {0.22, 0.40});
        outline.addCurve({0.37, 0.50}, {0.31, 0.42}, {0.33, 0.47});
        outline.addCurve({0.52, 0.03}, {0.48, 0.36}, {0.40, 0.16});
        outline.closeSubpath();
        // Returned before the inner flame joins the path, or the stroke would trace that too.
        if (n == "flame") return SymbolGlyph{{}, outline, 0.07};
        // The inner flame is cut out (even-odd).
        outline.move({0.50, 0.56});
        outline.addCurve({0.66, 0.80}, {0.57, 0.66}, {0.66, 0.70});
        outline.addCurve({0.50, 0.91}, {0.66, 0.87}, {0.58, 0.91});
        outline.addCurve({0.34, 0.80}, {0.42, 0.91}, {0.34, 0.87});
        outline.addCurve({0.50, 0.56}, {0.34, 0.70}, {0.43, 0.66});
        outline.closeSubpath();
        return SymbolGlyph{outline, {}, 0};
    }
    if (n == "plus") {
        CGMutablePath s = polyline({{0.5, 0.15}, {0.5, 0.85}});
        s.addPath(polyline({{0.15, 0.5}, {0.85, 0.5}}));
        return SymbolGlyph{{}, s, 0.12};
    }
    if (n == "star.fill") {
        // The points alternate between tips and notches, so the outline never crosses itself. Five
        // lines from tip to tip would leave an empty pentagon in the middle under even-odd.
        CGMutablePath f = polyline({{0.5, 0.05},
                                    {0.62, 0.38},
                                    {0.97, 0.38},
                                    {0.69, 0.59},
                                    {0.79, 0.93},
                                    {0.5, 0.72},
                                    {0.21, 0.93},
                                    {0.31, 0.59},
                                    {0.03, 0.38},
                                    {0.38, 0.38}});
        f.closeSubpath();
        return SymbolGlyph{f, {}, 0};
    }
    if (n == "circle.fill") return SymbolGlyph{circle(), {}, 0};
    if (n == "circle") return SymbolGlyph{{}, circle(), 0.08};
    if (n == "sun.max.fill") {
        CGMutablePath f;
        f.addEllipse(CGRect(0.3, 0.3, 0.4, 0.4));
        CGMutablePath s;
        for (int i = 0; i < 8; ++i) {
            // Rays stand 45 degrees apart and run from 0.3 to 0.45 from the centre, clear of the
            // disc's radius of 0.2. For i = 2 the ray goes from (0.5, 0.8) to (0.5, 0.95).
            const double a = i * 3.14159265358979 / 4;
            s.addPath(polyline({{0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)},
                                {0.5 + 0.45 * std::cos(a), 0.5 + 0.45 * std::sin(a)}}));
        }
        return SymbolGlyph{f, s, 0.07};
    }
    if (n == "lock.fill") {
        CGMutablePath f;
        f.addRoundedRect(CGRect(0.18, 0.45, 0.64, 0.5), 0.08, 0.08);
        CGMutablePath s;
        s.move({0.32, 0.45});
        s.addLine({0.32, 0.3});
        // The arc's ends are the centre's x less and plus the radius, 0.32 and 0.68, so both legs
        // meet it without a gap.
        s.addArc({0.5, 0.3}, 0.18, 3.14159265358979, 0, CoreGraphics::CGArcDirection::counterclockwise);
        s.addLine({0.68, 0.45});
        return SymbolGlyph{f, s, 0.09};
    }
    if (n == "pin" || n == "pin.fill") {
        // A push pin: a flat head, a body that widens to a collar, and the needle below it.
        CGMutablePath outline;
        outline.move({0.34, 0.08});
        outline.addLine({0.66, 0.08});
        outline.addLine({0.62, 0.2});
        outline.addLine({0.62, 0.38});
        outline.addLine({0.76, 0.56});
        outline.addLine({0.24, 0.56});
        outline.addLine({0.38, 0.38});
        outline.addLine({0.38, 0.2});
        outline.closeSubpath();
        CGMutablePath needle = polyline({{0.5, 0.56}, {0.5, 0.94}});
        // Stroked, the needle can share the outline's path. Filled, it must be a stroke of its
        // own, since a single line encloses no area and a fill would not show it.
        if (n == "pin") {
            outline.addPath(needle);
            return SymbolGlyph{{}, outline, 0.08};
        }
        return SymbolGlyph{outline, needle, 0.08};
    }
    return std::nullopt;
}

// Appends to the context's current path and paints nothing; the caller fills or strokes it
// afterwards.
void addCairoPath(cairo_t* cr, const CoreGraphics::CGPath& path) {
    using T = CoreGraphics::CGPathElementType;
    // Kept by hand because a quadratic curve's conversion needs the point it starts from, which
    // its element does not hold.
    CGPoint current{0, 0};
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case T::moveToPoint:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                current = e.points[0];
                break;
            case T::addLineToPoint:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                current = e.points[0];
                break;
            case T::addQuadCurveToPoint: {
                const CGPoint c = e.points[0], end = e.points[1];
                // Cairo has only cubic curves. The same curve as a cubic has its control points
                // two thirds of the way from each end to the quadratic's control point: from
                // (0.22, 0.30) to (0.42, 0.30) with control (0.32, 0.46), they are about (0.287,
                // 0.407) and (0.353, 0.407).
                cairo_curve_to(cr, current.x + 2.0 / 3 * (c.x - current.x), current.y + 2.0 / 3 * (c.y - current.y),
                               end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y), end.x, end.y);
                current = end;
                break;
            }
            case T::addCurveToPoint:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                current = e.points[2];
                break;
            case T::closeSubpath:
                cairo_close_path(cr);
                break;
        }
    }
}

// The save and restore keep the caller's source, line style and fill rule, but cairo does not save
// the path: one already begun on the context would be painted with the first layer.
void drawSymbolGlyph(cairo_t* cr, const SymbolGlyph& glyph) {
    cairo_save(cr);
    const bool cuts = !glyph.cut.isEmpty();
    // With a cut, the layers are drawn into a group of their own. Clearing on the caller's surface
    // directly would also erase what lies behind the symbol.
    if (cuts) cairo_push_group(cr);
    if (!glyph.fill.isEmpty()) {
        addCairoPath(cr, glyph.fill);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    }
    if (!glyph.stroke.isEmpty()) {
        addCairoPath(cr, glyph.stroke);
        cairo_set_line_width(cr, glyph.lineWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    if (cuts) {
        addCairoPath(cr, glyph.cut);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_set_line_width(cr, glyph.cutWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The finished group becomes the source and is painted over the background, which shows
        // through where the cut cleared it.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

}  // namespace UIKit
