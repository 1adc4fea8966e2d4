#include "image/Codec.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace UIKit::image {
namespace {

// Largest bitmap side we accept from a decoder or a caller (keeps width × height × 4 far from
// overflowing and refuses absurd allocations from hostile headers).
constexpr int kMaxSide = 1 << 15;

template <typename T, void (*Free)(T*)>
struct Owned {
    T* ptr = nullptr;
    Owned() = default;
    explicit Owned(T* p) : ptr(p) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (ptr) Free(ptr);
    }
    T* get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

void unrefObject(GObject* object) { g_object_unref(object); }
void freeError(GError* error) { g_error_free(error); }
using OwnedSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using OwnedCairo = Owned<cairo_t, cairo_destroy>;
using OwnedError = Owned<GError, freeError>;

struct OwnedGObject {
    gpointer ptr = nullptr;
    explicit OwnedGObject(gpointer p) : ptr(p) {}
    OwnedGObject(const OwnedGObject&) = delete;
    OwnedGObject& operator=(const OwnedGObject&) = delete;
    ~OwnedGObject() {
        if (ptr) unrefObject(G_OBJECT(ptr));
    }
};

bool validSize(int width, int height) { return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide; }

// Copies a cairo ARGB32 surface into a tightly packed bitmap.
UIImagePixels fromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    UIImagePixels out =
        UIImagePixels::transparent(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data) return {};
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(out.argb.data() + static_cast<std::size_t>(y) * out.width,
                    data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(out.width) * 4);
    }
    return out;
}

// Wraps a bitmap's pixels as a cairo surface without copying (the bitmap must outlive it).
OwnedSurface wrap(const UIImagePixels& pixels) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixels.width);
    if (stride != pixels.width * 4) return OwnedSurface();
    // cairo only reads from a source surface; the const_cast does not lead to writes.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.argb.data()));
    return OwnedSurface(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, stride));
}

}  // namespace

bool looksLikeSVG(std::span<const std::uint8_t> data) {
    const std::size_t n = std::min<std::size_t>(data.size(), 4096);
    const std::string_view head(reinterpret_cast<const char*>(data.data()), n);
    return head.find("<svg") != std::string_view::npos;
}

std::optional<UIImagePixels> decodeBitmap(std::span<const std::uint8_t> data) {
    if (data.empty()) return std::nullopt;
    OwnedGObject loader(gdk_pixbuf_loader_new());
    auto* pixbufLoader = static_cast<GdkPixbufLoader*>(loader.ptr);
    GError* rawError = nullptr;
    const bool written = gdk_pixbuf_loader_write(pixbufLoader, data.data(), data.size(), &rawError);
    OwnedError writeError(rawError);
    rawError = nullptr;
    const bool closed = gdk_pixbuf_loader_close(pixbufLoader, &rawError);
    OwnedError closeError(rawError);
    if (!written || !closed) return std::nullopt;
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(pixbufLoader);  // owned by the loader
    if (!decoded) return std::nullopt;
    OwnedGObject upright(gdk_pixbuf_apply_embedded_orientation(decoded));
    auto* pixbuf = static_cast<GdkPixbuf*>(upright.ptr);
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return std::nullopt;
    }
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    if (!validSize(width, height)) return std::nullopt;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (channels != (hasAlpha ? 4 : 3)) return std::nullopt;
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* rows = gdk_pixbuf_read_pixels(pixbuf);
    UIImagePixels out = UIImagePixels::transparent(width, height);
    for (int y = 0; y < height; ++y) {
        const guint8* p = rows + static_cast<std::size_t>(y) * rowstride;
        for (int x = 0; x < width; ++x, p += channels) {
            const std::uint32_t a = hasAlpha ? p[3] : 255;
            const auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            out.argb[static_cast<std::size_t>(y) * width + x] =
                a << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 | premultiply(p[2]);
        }
    }
    return out;
}

std::optional<CoreGraphics::CGSize> svgSize(std::span<const std::uint8_t> data) {
    if (data.empty()) return std::nullopt;
    GError* rawError = nullptr;
    OwnedGObject handle(rsvg_handle_new_from_data(data.data(), data.size(), &rawError));
    OwnedError error(rawError);
    if (!handle.ptr) return std::nullopt;
    auto* svg = static_cast<RsvgHandle*>(handle.ptr);
    rsvg_handle_set_dpi(svg, 96);
    double width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(svg, &width, &height) && width > 0 && height > 0) {
        return CoreGraphics::CGSize{width, height};
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(svg, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        return CoreGraphics::CGSize{viewBox.width, viewBox.height};
    }
    return std::nullopt;
}

UIImagePixels renderSVG(std::span<const std::uint8_t> data, int width, int height) {
    if (!validSize(width, height) || data.empty()) return {};
    GError* rawError = nullptr;
    OwnedGObject handle(rsvg_handle_new_from_data(data.data(), data.size(), &rawError));
    OwnedError error(rawError);
    if (!handle.ptr) return {};
    auto* svg = static_cast<RsvgHandle*>(handle.ptr);
    rsvg_handle_set_dpi(svg, 96);
    OwnedSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    {
        OwnedCairo cr(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        GError* renderError = nullptr;
        const bool ok = rsvg_handle_render_document(svg, cr.get(), &viewport, &renderError);
        OwnedError renderFailure(renderError);
        if (!ok) return {};
    }
    return fromSurface(surface.get());
}

UIImagePixels scaleBitmap(const UIImagePixels& source, int width, int height) {
    if (!validSize(width, height) || source.isEmpty()) return {};
    if (source.width == width && source.height == height) return source;
    OwnedSurface src = wrap(source);
    if (!src || cairo_surface_status(src.get()) != CAIRO_STATUS_SUCCESS) return {};
    OwnedSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) return {};
    {
        OwnedCairo cr(cairo_create(target.get()));
        cairo_scale(cr.get(), static_cast<double>(width) / source.width, static_cast<double>(height) / source.height);
        cairo_set_source_surface(cr.get(), src.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
        cairo_paint(cr.get());
    }
    return fromSurface(target.get());
}

std::optional<std::vector<std::uint8_t>> encodePNG(const UIImagePixels& pixels) {
    if (pixels.isEmpty()) return std::nullopt;
    OwnedSurface surface = wrap(pixels);
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    std::vector<std::uint8_t> out;
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface.get(), write, &out) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return out;
}

}  // namespace UIKit::image
