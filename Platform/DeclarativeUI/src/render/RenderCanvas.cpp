// Replays what a canvas recorded: paths with shadings, clips, transforms, layers, opacity, blend
// modes and shadow filters.
#include <cairo.h>

#include <algorithm>

#include "core/Leaves.h"
#include "render/Painter.h"

namespace DeclarativeUI::detail {

namespace {

// Replays recorded canvas commands onto a cairo context. Drawing a canvas records its commands for
// the frame's size, clips to the frame and moves the origin to its corner before replaying them.
// Each command is built from the inside out: clipped path or nested layer, then shadow filters,
// then opacity, then blending. Layers recurse through the same replay, so these effects apply to a
// layer's result as a whole.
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
    // The bounds start at zero because the translation above already accounts for the frame's
    // origin; passing the frame itself would offset twice.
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
            // Successive clips intersect. They are applied before the command's transform, so that
            // transform does not move them, and inside the filters, so a shadow is cast by the
            // clipped drawing.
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
            if (const Color* color = shading.asColor()) {
                setColor(*color, env);
            } else if (const auto* g = shading.asLinearGradient()) {
                pattern = cairo_pattern_create_linear(g->start.x, g->start.y, g->end.x, g->end.y);
                addStops(pattern, g->gradient, env);
            } else if (const auto* g = shading.asRadialGradient()) {
                pattern = cairo_pattern_create_radial(g->center.x, g->center.y, g->startRadius, g->center.x,
                                                      g->center.y, g->endRadius);
                addStops(pattern, g->gradient, env);
            }
            // cairo fixes a pattern to the matrix in force here, so gradient points follow the
            // command's transform. The context takes its own reference, which lets the pattern be
            // released after painting.
            if (pattern) cairo_set_source(cr, pattern);
            paintPath(command.fillStyle, command.kind == Kind::stroke ? &command.strokeStyle : nullptr);
            if (pattern) cairo_pattern_destroy(pattern);
            cairo_restore(cr);
        };
        // Filters wrap the drawing, the first added outermost.
        std::function<void()> filtered = draw;
        // Walking backwards puts the first filter outermost: for filters A, B the result is
        // A(B(draw)). Each closure copies the previous function; capturing it by reference would
        // make it call itself.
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
            // The group flattens the drawing and its shadows before fading, so overlapping parts
            // do not show through each other.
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
