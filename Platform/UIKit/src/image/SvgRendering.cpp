#include "image/SvgRendering.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace UIKit::image {

RsvgHandle* parseSVG(std::span<const std::uint8_t> data) {
    if (data.empty()) return nullptr;
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_data(data.data(), data.size(), &error);
    if (error) g_error_free(error);
    if (svg) rsvg_handle_set_dpi(svg, 96);
    return svg;
}

std::optional<std::pair<double, double>> svgDocumentSize(RsvgHandle* svg) {
    double width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(svg, &width, &height) && width > 0 && height > 0) {
        return std::pair{width, height};
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(svg, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) return std::pair{viewBox.width, viewBox.height};
    return std::nullopt;
}

bool drawSVG(RsvgHandle* svg, int width, int height, const SvgPixelPart& part, std::uint32_t* pixels) {
    if (width <= 0 || height <= 0 || part.x < 0 || part.y < 0 || part.width <= 0 || part.height <= 0 ||
        part.x > width - part.width || part.y > height - part.height) {
        return false;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, part.width);
    if (stride != part.width * 4) return false;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, part.width, part.height, stride);
    bool drawn = false;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        // The whole document, moved by whole pixels: the part's pixels are the ones the whole
        // bitmap has there.
        cairo_translate(cr, -part.x, -part.y);
        // The document at its own size, stretched to the bitmap's as a bitmap is: a document drawn
        // into a viewport of other proportions would keep its own and leave the rest empty.
        RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        if (const auto size = svgDocumentSize(svg)) {
            cairo_scale(cr, width / size->first, height / size->second);
            viewport.width = size->first;
            viewport.height = size->second;
        }
        GError* error = nullptr;
        drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
        if (error) g_error_free(error);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    return drawn;
}

}  // namespace UIKit::image
