// Replays what a canvas recorded: paths with shadings, clips, transforms, layers, opacity, blend
// modes and shadow filters.
#include <cairo.h>

#include <algorithm>

#include "core/Leaves.h"
#include "render/Painter.h"

namespace DeclarativeUI::detail {

namespace {

void setMatrix(cairo_t* cr, const cairo_matrix_t& base, const CoreGraphics::CGAffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_t out;
    cairo_matrix_multiply(&out, &m, &base);
    cairo_set_matrix(cr, &out);
}

}  // namespace

void Painter::drawCanvas(const CanvasNode& c, const CGRect& frame, const EnvironmentValues& env) {
    const auto commands = c.record(frame.size);
    cairo_save(cr);
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_clip(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    replay(commands, CGRect({0, 0}, frame.size), env);
    cairo_restore(cr);
}

void Painter::replay(const std::vector<GraphicsContext::Command>& commands, const CGRect& bounds,
                     const EnvironmentValues& env) {
    using Kind = GraphicsContext::Command::Kind;
    for (const auto& command : commands) {
        cairo_matrix_t base;
        cairo_get_matrix(cr, &base);
        // The command itself, in the canvas's user space.
        auto draw = [&] {
            cairo_save(cr);
            for (const auto& clip : command.clips) {
                addPath(cr, clip);
                cairo_clip(cr);
            }
            if (command.kind == Kind::layer) {
                replay(command.layer, bounds, env);
                cairo_restore(cr);
                return;
            }
            cairo_matrix_t here;
            cairo_get_matrix(cr, &here);
            setMatrix(cr, here, command.transform);
            addPath(cr, command.path);
            cairo_pattern_t* pattern = nullptr;
            const auto& shading = command.shading;
            auto addStops = [&](cairo_pattern_t* p, const Gradient& g) {
                for (const auto& s : g.stops) {
                    const Color::Resolved r = resolve(s.color, env);
                    cairo_pattern_add_color_stop_rgba(p, s.location, r.red, r.green, r.blue, r.opacity);
                }
            };
            if (const Color* color = shading.asColor()) {
                setColor(*color, env);
            } else if (const auto* g = shading.asLinearGradient()) {
                pattern = cairo_pattern_create_linear(g->start.x, g->start.y, g->end.x, g->end.y);
                addStops(pattern, g->gradient);
            } else if (const auto* g = shading.asRadialGradient()) {
                pattern = cairo_pattern_create_radial(g->center.x, g->center.y, g->startRadius, g->center.x, g->center.y,
                                                      g->endRadius);
                addStops(pattern, g->gradient);
            }
            if (pattern) cairo_set_source(cr, pattern);
            if (command.kind == Kind::fill) {
                cairo_set_fill_rule(cr, command.fillStyle.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                    : CAIRO_FILL_RULE_WINDING);
                cairo_set_antialias(cr, command.fillStyle.antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
                cairo_fill(cr);
            } else {
                const StrokeStyle& st = command.strokeStyle;
                using Cap = CoreGraphics::CGLineCap;
                using Join = CoreGraphics::CGLineJoin;
                cairo_set_line_width(cr, st.lineWidth);
                cairo_set_line_cap(cr, st.lineCap == Cap::round    ? CAIRO_LINE_CAP_ROUND
                                       : st.lineCap == Cap::square ? CAIRO_LINE_CAP_SQUARE
                                                                   : CAIRO_LINE_CAP_BUTT);
                cairo_set_line_join(cr, st.lineJoin == Join::round   ? CAIRO_LINE_JOIN_ROUND
                                        : st.lineJoin == Join::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                     : CAIRO_LINE_JOIN_MITER);
                cairo_set_miter_limit(cr, st.miterLimit);
                cairo_set_dash(cr, st.dash.data(), static_cast<int>(st.dash.size()), st.dashPhase);
                cairo_stroke(cr);
            }
            if (pattern) cairo_pattern_destroy(pattern);
            cairo_restore(cr);
        };
        // Filters wrap the drawing, the first added outermost.
        std::function<void()> filtered = draw;
        for (auto it = command.filters.rbegin(); it != command.filters.rend(); ++it) {
            const auto& f = *it;
            filtered = [this, f, inner = filtered, &bounds, &env] {
                drawWithShadow(bounds, f.color, f.radius, f.x, f.y, env, inner,
                               f.options.contains(GraphicsContext::ShadowOptions::shadowOnly()));
            };
        }
        const double opacity = std::clamp(command.opacity, 0.0, 1.0);
        auto faded = [&] {
            if (opacity >= 1) return filtered();
            cairo_push_group(cr);
            filtered();
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        };
        if (command.blendMode == BlendMode::normal) {
            faded();
        } else if (auto image = rasterize(bounds, 0, faded)) {
            paint(*image, command.blendMode);
        }
    }
}

}  // namespace DeclarativeUI::detail
