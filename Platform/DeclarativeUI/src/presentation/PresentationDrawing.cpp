/*
 * Draws a screen and its presented layers into a pixel buffer with Cairo, and can write that
 * buffer to a PNG. The presenter is painted first, then the layers in list order, so each covers
 * and may dim what came before. A layer's frame and kind decide its dimming, corner clip and
 * backdrop before its own host is drawn at the frame's origin. Cairo draws straight into the
 * buffer's memory, so the buffer has to outlive the surface.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "presentation/PresentationHostImpl.h"
#include "render/Painter.h"

namespace DeclarativeUI {

namespace {

// Leaves a closed path for the caller to clip or fill. The radius is capped at half the shorter
// side so the arcs can't overlap. Cairo joins successive arcs with straight lines, which form the
// sides.
void roundedRect(cairo_t* cr, const CGRect& r, CGFloat radius, bool bottomCorners) {
    const double x = r.minX(), y = r.minY(), w = r.size.width, h = r.size.height;
    radius = std::min<CGFloat>(radius, std::min(w, h) / 2);
    cairo_new_path(cr);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 1.5 * M_PI);
    cairo_arc(cr, x + w - radius, y + radius, radius, 1.5 * M_PI, 2 * M_PI);
    if (bottomCorners) {
        cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, 0.5 * M_PI);
        cairo_arc(cr, x + radius, y + h - radius, radius, 0.5 * M_PI, M_PI);
    } else {
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& color, ColorScheme scheme) {
    const Color::Resolved c = color.resolve(scheme);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.opacity);
}

// The host draws from its own origin, so the translation moves it into place, and save and restore
// keep that shift from reaching later drawing.
void drawHost(cairo_t* cr, const ViewHost& host, CGPoint origin) {
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    detail::Painter painter{host, cr};
    painter.leaving = host.presentedRemovals();
    painter.drawElement(host.root().element());
    cairo_restore(cr);
}

}  // namespace

UIKit::UIImagePixels renderToPixels(const PresentationHost& host, const RenderOptions& options) {
    const CGSize size = host.size();
    // Rounds up so a partial pixel is kept, with a small tolerance for floating-point noise:
    // 300.0000000001 gives 300, not 301. Zero or non-finite lengths give 1, so the surface is
    // never empty.
    auto px = [&](double v) {
        return std::isfinite(v) ? std::max(1, static_cast<int>(std::ceil(v * options.scale - 1e-9))) : 1;
    };
    const int w = px(size.width), h = px(size.height);
    UIKit::UIImagePixels pixels = UIKit::UIImagePixels::transparent(w, h);
    // The surface borrows the buffer without copying it, and a row is `w * 4` bytes because each
    // pixel takes four.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()),
                                                                   CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    // From here on coordinates are in points, and Cairo scales them to pixels.
    cairo_scale(cr, options.scale, options.scale);
    const ViewHost& presenter = host.presenter();
    const ColorScheme scheme = presenter.environment().colorScheme;
    if (options.background) {
        setColor(cr, *options.background, scheme);
        cairo_paint(cr);
    }
    drawHost(cr, presenter, {0, 0});
    for (const auto& layer : host.impl_->layers) {
        const PresentedLayer& r = layer.record;
        const ColorScheme layerScheme = layer.environment.colorScheme;
        // A cover is recognised by its frame filling the screen, not by its kind, so a sheet of
        // that size also loses its dimming and rounded corners.
        const bool asCover = r.frame.size == size && r.frame.origin == CGPoint{0, 0};
        const bool asSheet = !asCover && (r.kind == PresentationKind::sheet || r.adaptedToSheet);
        // The dimming over what lies below.
        if (asSheet || PresentationHost::Impl::isAlertLike(r.kind)) {
            // No clip is active here, so the paint dims the whole screen. Popovers that are not
            // shown as sheets skip it.
            cairo_set_source_rgba(cr, 0, 0, 0, asSheet ? 0.3 : 0.2);
            cairo_paint(cr);
        }
        // Saved so that this layer's clip ends with it; otherwise it would cut off the layers
        // above.
        cairo_save(cr);
        if (!PresentationHost::Impl::isAlertLike(r.kind)) {
            // The order matters: a cover stays square even when the record carries a corner
            // radius, and that radius in turn beats the defaults.
            const CGFloat radius = asCover          ? 0
                                   : r.cornerRadius ? *r.cornerRadius
                                   : asSheet        ? PresentationHost::Impl::kSheetCornerRadius
                                                    : PresentationHost::Impl::kPopoverCornerRadius;
            // A sheet keeps square bottom corners, while a popover is rounded on all four.
            roundedRect(cr, r.frame, radius, !asSheet);
            cairo_clip(cr);
            if (layer.background) {
                drawHost(cr, *layer.background, r.frame.origin);
            } else {
                setColor(cr, PresentationHost::Impl::sheetColor(), layerScheme);
                cairo_paint(cr);
            }
        }
        drawHost(cr, *layer.host, r.frame.origin);
        if (r.showsDragIndicator) {
            // Centred on the frame: with a middle at 200 and a width of 36, the indicator starts
            // at 182. Half its height as the radius gives it round ends.
            const CGRect grabber({r.frame.midX() - PresentationHost::Impl::kDragIndicator.width / 2,
                                  r.frame.minY() + PresentationHost::Impl::kDragIndicatorTop},
                                 PresentationHost::Impl::kDragIndicator);
            roundedRect(cr, grabber, PresentationHost::Impl::kDragIndicator.height / 2, true);
            setColor(cr, Color::adaptive(Color(0.24, 0.24, 0.26, 0.3), Color(0.92, 0.92, 0.96, 0.3)), layerScheme);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the flush makes sure it has reached the buffer before the
    // caller reads it.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

void renderToPNG(const PresentationHost& host, const std::filesystem::path& path, const RenderOptions& options) {
    UIKit::UIImagePixels pixels = renderToPixels(host, options);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()), CAIRO_FORMAT_ARGB32,
                                            pixels.width, pixels.height, pixels.width * 4);
    try {
        // If writing throws, the surface must still be released, so it is destroyed before the
        // exception is passed on.
        detail::writeSurfaceToPNG(surface, path);
    } catch (...) {
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_surface_destroy(surface);
}

}  // namespace DeclarativeUI
