// Draws the leaves of the element tree: shapes, text (pango), images and system symbols.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/TextRenderer.h"
#include "UIKit/SymbolGlyph.h"
#include "DeclarativeUI/WidgetAccentedRenderingModeKey.h"
#include "core/Leaves.h"
#include "render/Painter.h"
#include "text/PangoFonts.h"

namespace DeclarativeUI::detail {

namespace {

void logUnknownSymbolOnce(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::lock_guard lock(mutex);
    if (seen.insert(name).second) std::cerr << "DeclarativeUI: no glyph for system symbol \"" << name << "\"\n";
}

}  // namespace

void Painter::drawShape(const ShapeNode& s, const CGRect& frame, const EnvironmentValues& env) {
    addPath(cr, s.shape->path(frame));
    cairo_pattern_t* p = setStyle(s.style, frame, env);
    paintPath(s.fillStyle, s.paint == ShapeNode::Paint::fill ? nullptr : &s.strokeStyle);
    if (p) cairo_pattern_destroy(p);
}

namespace {

// One line of a pango layout: its bytes without the white space that ends it, and its baseline and
// extents in the layout's coordinates (points).
struct PangoTextLine {
    PangoLayoutLine* line = nullptr;
    int start = 0;
    int end = 0;
    double baseline = 0;
    double ascent = 0;
    double descent = 0;
};

std::vector<PangoTextLine> pangoTextLines(PangoLayout* layout) {
    std::vector<PangoTextLine> lines;
    const char* text = pango_layout_get_text(layout);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoTextLine l;
        l.line = pango_layout_iter_get_line_readonly(it);
        l.start = l.line->start_index;
        l.end = l.start + l.line->length;
        while (l.end > l.start) {
            const char* previous = g_utf8_find_prev_char(text + l.start, text + l.end);
            if (previous == nullptr || !g_unichar_isspace(g_utf8_get_char(previous))) break;
            l.end = static_cast<int>(previous - text);
        }
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(it);
        l.baseline = baseline / double(PANGO_SCALE);
        l.ascent = (baseline - logical.y) / double(PANGO_SCALE);
        l.descent = (logical.y + logical.height - baseline) / double(PANGO_SCALE);
        lines.push_back(l);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return lines;
}

// Returns the left and right edges (points) of the bytes [start, end) of a line, or none when empty.
std::optional<std::pair<double, double>> pangoTextExtent(const PangoTextLine& line, int start, int end) {
    start = std::max(start, line.start);
    end = std::min(end, line.end);
    if (start >= end) return std::nullopt;
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line.line, start, end, &ranges, &count);
    std::optional<std::pair<double, double>> extent;
    for (int i = 0; i < count; ++i) {
        const double left = ranges[2 * i] / double(PANGO_SCALE);
        const double right = ranges[2 * i + 1] / double(PANGO_SCALE);
        extent =
            extent ? std::pair{std::min(extent->first, left), std::max(extent->second, right)} : std::pair{left, right};
    }
    g_free(ranges);
    return extent;
}

// Gives the runs of `t` that have colours of their own those colours in `layout`, as `painter` draws
// them in `env`.
void setRunColors(PangoLayout* layout, const TextNode& t, const Painter& painter, const EnvironmentValues& env) {
    if (std::none_of(t.runs.begin(), t.runs.end(), [](const auto& run) { return run.color.has_value(); })) return;
    // Colours are applied after shaping, so a run's letters stay kerned to their neighbours.
    PangoAttrList* attrs = pango_layout_get_attributes(layout);
    attrs = attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new();
    auto channel = [](double value) { return static_cast<guint16>(std::clamp(value, 0.0, 1.0) * 65535 + 0.5); };
    for (const TextNode::StyledRun& run : t.runs) {
        if (!run.color) continue;
        const Color::Resolved c = painter.resolve(*run.color, env);
        const auto start = static_cast<guint>(run.start);
        const auto end = static_cast<guint>(run.start + run.length);
        for (PangoAttribute* attribute : {pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)),
                                          pango_attr_foreground_alpha_new(channel(c.opacity))}) {
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attrs, attribute);
        }
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
}

}  // namespace

void Painter::drawText(const TextNode& t, const CGRect& frame, const EnvironmentValues& env) {
    const LeafContext context{env, host.textMeasurer(), std::nullopt};
    const auto fitted = t.fit(ProposedViewSize::from(frame.size), context);
    const detail::TextAttributes a = textAttributes(env);
    const UIKit::UIFont base = a.font.uiFont();
    const std::vector<TextRunFont> runFonts = t.runFonts(a.font, fitted.scale);
    TextMeasureRequest r{
        t.text,
        base.withSize(base.pointSize() * fitted.scale),
        a.font.isItalic(),
        a.font.hasMonospacedDigits(),
        a.tracking * fitted.scale,
        frame.size.width,
        fitted.measurement.lineCount > 0 ? std::optional<int>(fitted.measurement.lineCount) : std::nullopt,
        runFonts,
        env.typesettingLanguage};
    PangoContext* pc = newPangoContext();
    pango_cairo_update_context(cr, pc);
    // A cut text is laid out only as far as its lines reach, as it was measured.
    PangoLayout* layout = fitted.measurement.truncated ? newBoundedPangoLayout(pc, r) : newPangoLayout(pc, r);
    if (fitted.measurement.truncated) {
        pango_layout_set_width(layout, static_cast<int>(std::max(0.0, frame.size.width) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
        // Text that fits is not cut: a rounding difference must not ellipsize it, nor the letter spacing
        // after the last character (measured in the width, left out when pango fits a line) wrap it.
        pango_layout_set_width(
            layout,
            static_cast<int>((std::max(0.0, frame.size.width) + 0.5 + std::max<CGFloat>(0, r.tracking)) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -std::max(1, fitted.measurement.lineCount));
    // A text reads in its own direction (an English sentence keeps its full stop at its end in a
    // right-to-left layout); the layout direction decides the sides: leading is the right edge there.
    const PangoAlignment leadingSide =
        setNaturalDirection(pc, layout, t.text, env.layoutDirection == LayoutDirection::rightToLeft);
    switch (env.multilineTextAlignment) {
        case TextAlignment::leading:
            pango_layout_set_alignment(layout, leadingSide);
            break;
        case TextAlignment::center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::trailing:
            pango_layout_set_alignment(layout, leadingSide == PANGO_ALIGN_LEFT ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
            break;
    }
    setRunColors(layout, t, *this, env);
    setColor(foreground(env), env);
    cairo_move_to(cr, frame.origin.x, frame.origin.y);
    pango_cairo_show_layout(cr, layout);
    const auto renderer = env.get<TextRendererKey>();
    const bool struck = std::any_of(t.runs.begin(), t.runs.end(), [](const auto& run) { return run.strikethrough; });
    if (struck || renderer) {
        const std::vector<PangoTextLine> lines = pangoTextLines(layout);
        // A strikethrough runs through the middle of the lower-case letters of the run's font, on
        // each line the run lies on, never over the white space that ends a line.
        for (const TextNode::StyledRun& run : t.runs) {
            if (!run.strikethrough) continue;
            const UIKit::UIFont font = run.font ? run.font->uiFont() : base;
            const double scaled = font.pointSize() * fitted.scale;
            const double rise = font.withSize(scaled).xHeight() / 2;
            const double thickness = fitted.scale;
            if (run.strikethrough->color) {
                setColor(Color(*run.strikethrough->color), env);
            } else {
                setColor(foreground(env), env);
            }
            for (const PangoTextLine& line : lines) {
                const auto extent =
                    pangoTextExtent(line, static_cast<int>(run.start), static_cast<int>(run.start + run.length));
                if (!extent) continue;
                cairo_rectangle(cr, frame.origin.x + extent->first,
                                frame.origin.y + line.baseline - rise - thickness / 2, extent->second - extent->first,
                                thickness);
                cairo_fill(cr);
            }
        }
        if (renderer) {
            TextLayout textLayout;
            for (const PangoTextLine& line : lines) {
                const auto extent = pangoTextExtent(line, line.start, line.end);
                const double x = extent ? extent->first : 0;
                textLayout.lines.push_back(
                    {{x, line.baseline}, extent ? extent->second - extent->first : 0, line.ascent, line.descent});
            }
            GraphicsContext graphics(frame.size);
            renderer->draw(textLayout, graphics);
            cairo_save(cr);
            cairo_translate(cr, frame.origin.x, frame.origin.y);
            replay(graphics.commands(), CGRect({0, 0}, frame.size), env);
            cairo_restore(cr);
        }
    }
    g_object_unref(layout);
    g_object_unref(pc);
}

void Painter::drawImage(const ImageNode& i, const CGRect& frame, const EnvironmentValues& env) {
    const Image::Data& d = i.data;
    if (d.source == Image::Data::Source::systemSymbol) return drawSymbol(i, frame, env);
    std::optional<UIKit::UIImage> image = i.image();
    if (!image || image->isEmpty()) return;
    const int pw = std::max(1, static_cast<int>(std::ceil(frame.size.width * deviceScale())));
    const int ph = std::max(1, static_cast<int>(std::ceil(frame.size.height * deviceScale())));
    cairo_save(cr);
    // A directional image (an image set for left-to-right reading) mirrors in right-to-left layouts.
    if (image->flipsForRightToLeftLayoutDirection() && env.layoutDirection == LayoutDirection::rightToLeft)
        mirror(frame);
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_clip(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    // A bitmap is drawn from the image's own pixels; only a vector image's rasterization or a
    // recoloured copy is made here (a copy of a large bitmap per draw costs more than drawing it).
    const UIKit::UIImagePixels* bitmap = image->isVector() ? nullptr : image->pixels();
    cairo_scale(cr, frame.size.width / (bitmap ? bitmap->width : pw),
                frame.size.height / (bitmap ? bitmap->height : ph));
    UIKit::UIImagePixels owned;
    const UIKit::UIImagePixels* px = bitmap;
    // A vector image is rasterized only where the clip lets it show (a picture larger than its
    // widget, a row scrolled half out), with two pixels around it for the filter drawing its edge.
    UIKit::UIImagePixelRect part{0, 0, pw, ph};
    if (!bitmap) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const auto pixel = [](double v, int limit) {
            return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
        };
        const int left = pixel(std::floor(x1) - 2, pw), top = pixel(std::floor(y1) - 2, ph);
        part = {left, top, pixel(std::ceil(x2) + 2, pw) - left, pixel(std::ceil(y2) + 2, ph) - top};
        if (part.width <= 0 || part.height <= 0) return cairo_restore(cr);
        owned = part == UIKit::UIImagePixelRect{0, 0, pw, ph} ? image->rasterized(pw, ph)
                                                              : image->rasterizedPart(pw, ph, part);
        px = &owned;
    }
    if (px->isEmpty()) return cairo_restore(cr);
    // A system symbol has no colours of its own: it is drawn in the foreground colour in either
    // rendering mode, as the platform draws a symbol image that was given no colour.
    const bool templated = image->isSymbolImage() ||
                           (d.renderingMode ? *d.renderingMode == TemplateRenderingMode::templated
                                            : image->renderingMode() == UIKit::UIImageRenderingMode::alwaysTemplate);
    // The accented widget style draws an image in one colour, its group's or the one its accented
    // rendering mode asks for: its shape (alpha), or for the desaturated modes its luminance as
    // alpha, so that a glyph drawn light on a dark disc stays apart from the disc. The vibrant style
    // shows images in greys.
    using Accented = WidgetAccentedRenderingMode;
    const std::optional<Accented> asked =
        d.accentedRenderingMode ? d.accentedRenderingMode : env.get<WidgetAccentedRenderingModeKey>();
    enum class Look { asIs, greys, shape, luminance } look = Look::asIs;
    Color::Resolved oneColor{};
    if (!templated && asked != Accented::fullColor) {
        if (env.widgetRenderingMode == WidgetRenderingMode::accented) {
            const bool accentGroup =
                asked ? (asked == Accented::accented || asked == Accented::accentedDesaturated) : accentable;
            oneColor = accentedGroupColor(env, accentGroup);
            look = asked == Accented::desaturated || asked == Accented::accentedDesaturated ? Look::luminance
                                                                                            : Look::shape;
        } else if (env.widgetRenderingMode == WidgetRenderingMode::vibrant) {
            look = Look::greys;
        }
    }
    if ((look == Look::greys || look == Look::luminance) && px != &owned) {
        owned = *px;
        px = &owned;
    }
    if (look == Look::greys) desaturate({owned.argb.data(), owned.width, owned.height, owned.width});
    if (look == Look::luminance) luminanceToAlpha({owned.argb.data(), owned.width, owned.height, owned.width});
    // cairo only reads a surface drawn as a source or mask, so the image's own pixels can back it.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(px->argb.data())), CAIRO_FORMAT_ARGB32, px->width,
        px->height, px->width * 4);
    if (templated || look == Look::shape || look == Look::luminance) {
        if (templated) {
            setColor(foreground(env), env);
        } else {
            cairo_set_source_rgba(cr, oneColor.red, oneColor.green, oneColor.blue, oneColor.opacity);
        }
        cairo_mask_surface(cr, s, part.x, part.y);
    } else {
        cairo_set_source_surface(cr, s, part.x, part.y);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

void Painter::drawSymbol(const ImageNode& i, const CGRect& frame, const EnvironmentValues& env) {
    const Image::Data& d = i.data;
    auto glyph = UIKit::symbolGlyph(d.name);
    const double side = std::min(frame.size.width, frame.size.height);
    cairo_save(cr);
    cairo_translate(cr, frame.midX() - side / 2, frame.midY() - side / 2);
    cairo_scale(cr, side, side);
    setColor(foreground(env), env);
    if (!glyph) {
        // A neutral placeholder: a rounded square outline.
        logUnknownSymbolOnce(d.name);
        addPath(cr, CoreGraphics::CGPath::roundedRect(CGRect(0.1, 0.1, 0.8, 0.8), 0.15, 0.15));
        cairo_set_line_width(cr, 0.08);
        cairo_stroke(cr);
    } else {
        UIKit::drawSymbolGlyph(cr, *glyph);
    }
    cairo_restore(cr);
}

}  // namespace DeclarativeUI::detail

namespace DeclarativeUI {
bool hasSymbolGlyph(std::string_view name) { return UIKit::symbolGlyph(name).has_value(); }
}  // namespace DeclarativeUI
