// Draws a laid-out element tree with cairo (and pango for text).
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "core/Leaves.h"
#include "layout/LayoutEngine.h"
#include "render/RenderSymbols.h"
#include "text/PangoFonts.h"

namespace DeclarativeUI {

namespace {

using detail::ImageNode;
using detail::ShapeNode;
using detail::TextNode;

void logUnknownSymbolOnce(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::lock_guard lock(mutex);
    if (seen.insert(name).second) std::cerr << "DeclarativeUI: no glyph for system symbol \"" << name << "\"\n";
}

void addPath(cairo_t* cr, const CoreGraphics::CGPath& path) {
    using T = CoreGraphics::CGPathElementType;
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
            case T::closeSubpath: cairo_close_path(cr); break;
        }
    }
}

struct Painter {
    const ViewHost& host;
    cairo_t* cr;

    // Whether the content being drawn is marked accentable.
    bool accentable = false;

    std::optional<CGRect> frameOf(const Element& e, std::size_t layer) const {
        return ViewRef(&host, &e).frame(layer);
    }

    Color::Resolved resolve(const Color& c, const EnvironmentValues& env) const {
        Color::Resolved r = c.resolve(env.colorScheme);
        switch (env.widgetRenderingMode) {
            case WidgetRenderingMode::fullColor: return r;
            case WidgetRenderingMode::accented:
                if (accentable) {
                    const Color::Resolved a = env.tint.value_or(Color::white()).resolve(env.colorScheme);
                    return {a.red, a.green, a.blue, r.opacity * a.opacity};
                }
                [[fallthrough]];
            case WidgetRenderingMode::vibrant: {
                const double l = 0.2126 * r.red + 0.7152 * r.green + 0.0722 * r.blue;
                return {l, l, l, r.opacity};
            }
        }
        return r;
    }

    Color foreground(const EnvironmentValues& env) const { return env.foregroundColor.value_or(Color::primary()); }

    void setColor(const Color& c, const EnvironmentValues& env) {
        const Color::Resolved r = resolve(c, env);
        cairo_set_source_rgba(cr, r.red, r.green, r.blue, r.opacity);
    }

    void addStops(cairo_pattern_t* p, const Gradient& g, const EnvironmentValues& env) {
        for (const auto& s : g.stops) {
            const Color::Resolved r = resolve(s.color, env);
            cairo_pattern_add_color_stop_rgba(p, s.location, r.red, r.green, r.blue, r.opacity);
        }
    }

    // Sets the paint for a shape style over `rect`; returns a pattern to release (or null).
    cairo_pattern_t* setStyle(const ShapeStyle& style, const CGRect& rect, const EnvironmentValues& env) {
        auto at = [&](UnitPoint u) { return CGPoint{rect.origin.x + u.x * rect.size.width, rect.origin.y + u.y * rect.size.height}; };
        if (const Color* c = style.asColor()) {
            setColor(*c, env);
            return nullptr;
        }
        if (const LinearGradient* g = style.asLinearGradient()) {
            const CGPoint a = at(g->startPoint), b = at(g->endPoint);
            cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
            addStops(p, g->gradient, env);
            cairo_set_source(cr, p);
            return p;
        }
        if (const RadialGradient* g = style.asRadialGradient()) {
            const CGPoint c = at(g->center);
            cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y, g->startRadius, c.x, c.y, g->endRadius);
            addStops(p, g->gradient, env);
            cairo_set_source(cr, p);
            return p;
        }
        if (const EllipticalGradient* g = style.asEllipticalGradient()) {
            // A unit circle stretched to the frame.
            cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, g->startRadiusFraction, 0, 0, g->endRadiusFraction);
            addStops(p, g->gradient, env);
            const CGPoint c = at(g->center);
            cairo_matrix_t m;
            cairo_matrix_init_translate(&m, c.x, c.y);
            cairo_matrix_scale(&m, std::max(rect.size.width, 1e-9), std::max(rect.size.height, 1e-9));
            cairo_matrix_invert(&m);
            cairo_pattern_set_matrix(p, &m);
            cairo_set_source(cr, p);
            return p;
        }
        setColor(foreground(env), env);
        return nullptr;
    }

    void drawElement(const Element& e) {
        const ViewRef ref(&host, &e);
        if (!ref.isLive()) return;
        cairo_save(cr);
        const bool saved = accentable;
        drawLayer(e, e.modifiers().size());
        accentable = saved;
        cairo_restore(cr);
    }

    void drawAttachments(const AppliedModifier& m) {
        for (const Element* a : m.attachments) drawElement(*a);
    }

    void drawLayer(const Element& e, std::size_t layer) {
        if (layer == 0) {
            drawBase(e);
            return;
        }
        const AppliedModifier& am = e.modifiers()[layer - 1];
        const Modifier* m = am.modifier.get();
        const auto frame = frameOf(e, layer).value_or(CGRect{});
        if (dynamic_cast<const HiddenModifier*>(m)) return;
        if (dynamic_cast<const BackgroundModifier*>(m) || dynamic_cast<const ContainerBackgroundModifier*>(m)) {
            drawAttachments(am);
            drawLayer(e, layer - 1);
        } else if (dynamic_cast<const OverlayModifier*>(m)) {
            drawLayer(e, layer - 1);
            drawAttachments(am);
        } else if (dynamic_cast<const MaskModifier*>(m)) {
            cairo_push_group(cr);
            drawLayer(e, layer - 1);
            cairo_pattern_t* content = cairo_pop_group(cr);
            cairo_push_group(cr);
            drawAttachments(am);
            cairo_pattern_t* mask = cairo_pop_group(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, mask);
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(content);
        } else if (auto* o = dynamic_cast<const OpacityModifier*>(m)) {
            cairo_push_group(cr);
            drawLayer(e, layer - 1);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, std::clamp(o->opacity, 0.0, 1.0));
        } else if (dynamic_cast<const ClippedModifier*>(m)) {
            cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
            cairo_clip(cr);
            drawLayer(e, layer - 1);
        } else if (auto* c = dynamic_cast<const ClipShapeModifier*>(m)) {
            addPath(cr, c->shape->path(frame));
            cairo_clip(cr);
            drawLayer(e, layer - 1);
        } else if (auto* s = dynamic_cast<const ScaleEffectModifier*>(m)) {
            const double ax = frame.origin.x + s->anchor.x * frame.size.width;
            const double ay = frame.origin.y + s->anchor.y * frame.size.height;
            cairo_translate(cr, ax, ay);
            cairo_scale(cr, s->x == 0 ? 1e-9 : s->x, s->y == 0 ? 1e-9 : s->y);
            cairo_translate(cr, -ax, -ay);
            drawLayer(e, layer - 1);
        } else if (auto* r = dynamic_cast<const RotationEffectModifier*>(m)) {
            const double ax = frame.origin.x + r->anchor.x * frame.size.width;
            const double ay = frame.origin.y + r->anchor.y * frame.size.height;
            cairo_translate(cr, ax, ay);
            cairo_rotate(cr, r->angle.radians);
            cairo_translate(cr, -ax, -ay);
            drawLayer(e, layer - 1);
        } else if (auto* sh = dynamic_cast<const ShadowModifier*>(m)) {
            cairo_push_group(cr);
            drawLayer(e, layer - 1);
            cairo_pattern_t* content = cairo_pop_group(cr);
            cairo_save(cr);
            cairo_translate(cr, sh->x, sh->y);
            setColor(sh->color, e.environment());
            cairo_mask(cr, content);
            cairo_restore(cr);
            cairo_set_source(cr, content);
            cairo_paint(cr);
            cairo_pattern_destroy(content);
        } else if (auto* w = dynamic_cast<const WidgetAccentableModifier*>(m)) {
            accentable = w->accentable;
            drawLayer(e, layer - 1);
        } else {
            drawLayer(e, layer - 1);
        }
    }

    void drawBase(const Element& e) {
        const auto frame = frameOf(e, 0);
        if (e.kind() != ElementKind::leaf) {
            for (const Element* child : e.children()) drawElement(*child);
            return;
        }
        if (!frame) return;
        const EnvironmentValues& env = e.environment();
        if (!env.redactionReasons.isEmpty()) {
            // Placeholder: text and images become rounded bars in a faded foreground.
            if (e.nodeAs<TextNode>() || e.nodeAs<ImageNode>()) {
                addPath(cr, CoreGraphics::CGPath::roundedRect(*frame, 4, 4));
                setColor(foreground(env).opacity(0.16), env);
                cairo_fill(cr);
                return;
            }
        }
        if (auto* s = e.nodeAs<ShapeNode>()) return drawShape(*s, *frame, env);
        if (auto* t = e.nodeAs<TextNode>()) return drawText(*t, *frame, env);
        if (auto* i = e.nodeAs<ImageNode>()) return drawImage(*i, *frame, env);
    }

    void drawShape(const ShapeNode& s, const CGRect& frame, const EnvironmentValues& env) {
        addPath(cr, s.shape->path(frame));
        cairo_pattern_t* p = setStyle(s.style, frame, env);
        if (s.paint == ShapeNode::Paint::fill) {
            cairo_set_fill_rule(cr, s.fillStyle.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_set_antialias(cr, s.fillStyle.antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
            cairo_fill(cr);
        } else {
            const StrokeStyle& st = s.strokeStyle;
            cairo_set_line_width(cr, st.lineWidth);
            using Cap = CoreGraphics::CGLineCap;
            using Join = CoreGraphics::CGLineJoin;
            cairo_set_line_cap(cr, st.lineCap == Cap::round ? CAIRO_LINE_CAP_ROUND
                                   : st.lineCap == Cap::square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, st.lineJoin == Join::round ? CAIRO_LINE_JOIN_ROUND
                                    : st.lineJoin == Join::bevel ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, st.miterLimit);
            cairo_set_dash(cr, st.dash.data(), static_cast<int>(st.dash.size()), st.dashPhase);
            cairo_stroke(cr);
        }
        if (p) cairo_pattern_destroy(p);
    }

    void drawText(const TextNode& t, const CGRect& frame, const EnvironmentValues& env) {
        const detail::LeafContext context{env, host.textMeasurer(), std::nullopt};
        const auto fitted = t.fit(ProposedViewSize::from(frame.size), context);
        const detail::TextAttributes a = detail::textAttributes(env);
        const UIKit::UIFont base = a.font.uiFont();
        TextMeasureRequest r{t.text, base.withSize(base.pointSize() * fitted.scale), a.font.isItalic(),
                             a.font.hasMonospacedDigits(), a.tracking * fitted.scale, frame.size.width,
                             fitted.measurement.lineCount > 0 ? std::optional<int>(fitted.measurement.lineCount) : std::nullopt};
        PangoContext* pc = pango_cairo_create_context(cr);
        PangoLayout* layout = detail::newPangoLayout(pc, r);
        pango_layout_set_width(layout, static_cast<int>(std::max(0.0, frame.size.width) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -std::max(1, fitted.measurement.lineCount));
        switch (env.multilineTextAlignment) {
            case TextAlignment::leading: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
            case TextAlignment::center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
            case TextAlignment::trailing: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        }
        setColor(foreground(env), env);
        cairo_move_to(cr, frame.origin.x, frame.origin.y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        g_object_unref(pc);
    }

    void drawImage(const ImageNode& i, const CGRect& frame, const EnvironmentValues& env) {
        const Image::Data& d = i.data;
        if (d.source == Image::Data::Source::systemSymbol) {
            auto glyph = detail::symbolGlyph(d.name);
            const double side = std::min(frame.size.width, frame.size.height);
            cairo_save(cr);
            cairo_translate(cr, frame.midX() - side / 2, frame.midY() - side / 2);
            cairo_scale(cr, side, side);
            setColor(foreground(env), env);
            if (!glyph) {
                logUnknownSymbolOnce(d.name);
                addPath(cr, CoreGraphics::CGPath::roundedRect(CGRect(0.1, 0.1, 0.8, 0.8), 0.15, 0.15));
                cairo_set_line_width(cr, 0.08);
                cairo_stroke(cr);
            } else {
                if (!glyph->fill.isEmpty()) {
                    addPath(cr, glyph->fill);
                    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                    cairo_fill(cr);
                }
                if (!glyph->stroke.isEmpty()) {
                    addPath(cr, glyph->stroke);
                    cairo_set_line_width(cr, glyph->lineWidth);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                    cairo_stroke(cr);
                }
            }
            cairo_restore(cr);
            return;
        }
        std::optional<UIKit::UIImage> image = i.image();
        if (!image || image->isEmpty()) return;
        const int pw = std::max(1, static_cast<int>(std::ceil(frame.size.width * currentScale())));
        const int ph = std::max(1, static_cast<int>(std::ceil(frame.size.height * currentScale())));
        UIKit::UIImagePixels px = image->isVector() || !image->pixels() ? image->rasterized(pw, ph) : *image->pixels();
        if (px.isEmpty()) return;
        cairo_surface_t* s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(px.argb.data()), CAIRO_FORMAT_ARGB32, px.width, px.height, px.width * 4);
        cairo_save(cr);
        cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        cairo_clip(cr);
        cairo_translate(cr, frame.origin.x, frame.origin.y);
        cairo_scale(cr, frame.size.width / px.width, frame.size.height / px.height);
        const bool templated = d.renderingMode ? *d.renderingMode == TemplateRenderingMode::templated
                                               : image->renderingMode() == UIKit::UIImageRenderingMode::alwaysTemplate;
        if (templated) {
            setColor(foreground(env), env);
            cairo_mask_surface(cr, s, 0, 0);
        } else {
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
        }
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }

    double currentScale() const {
        double x = 1, y = 0;
        cairo_user_to_device_distance(cr, &x, &y);
        return std::max(1.0, std::hypot(x, y));
    }
};

void paint(const ViewHost& host, cairo_t* cr, const RenderOptions& options) {
    cairo_scale(cr, options.scale, options.scale);
    if (options.background) {
        const Color::Resolved r = options.background->resolve(host.environment().colorScheme);
        cairo_set_source_rgba(cr, r.red, r.green, r.blue, r.opacity);
        cairo_paint(cr);
    }
    Painter painter{host, cr};
    painter.drawElement(host.root().element());
}

std::pair<int, int> pixelSize(const ViewHost& host, const RenderOptions& options) {
    const CGSize s = host.size();
    auto px = [&](double v) {
        return std::isfinite(v) ? std::max(1, static_cast<int>(std::ceil(v * options.scale - 1e-9))) : 1;
    };
    return {px(s.width), px(s.height)};
}

}  // namespace

UIKit::UIImagePixels renderToPixels(const ViewHost& host, const RenderOptions& options) {
    const auto [w, h] = pixelSize(host, options);
    UIKit::UIImagePixels px = UIKit::UIImagePixels::transparent(w, h);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.argb.data()),
                                                            CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(s);
    paint(host, cr, options);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return px;
}

void renderToFile(const ViewHost& host, const std::filesystem::path& path, ImageFormat format,
                  const RenderOptions& options) {
    const auto [w, h] = pixelSize(host, options);
    cairo_surface_t* s = nullptr;
    switch (format) {
        case ImageFormat::png: s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h); break;
        case ImageFormat::svg: s = cairo_svg_surface_create(path.c_str(), w, h); break;
        case ImageFormat::pdf: s = cairo_pdf_surface_create(path.c_str(), w, h); break;
    }
    cairo_t* cr = cairo_create(s);
    paint(host, cr, options);
    cairo_destroy(cr);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (format == ImageFormat::png) {
        status = cairo_surface_write_to_png(s, path.c_str());
    } else {
        cairo_surface_finish(s);
        status = cairo_surface_status(s);
    }
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    }
}

}  // namespace DeclarativeUI
