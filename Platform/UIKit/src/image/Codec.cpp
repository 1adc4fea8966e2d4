#include "image/Codec.h"
#include "image/GObjectRef.h"
#include "image/SvgRendering.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <new>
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

using OwnedSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using OwnedCairo = Owned<cairo_t, cairo_destroy>;

bool validSize(int width, int height) { return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide; }

// Wraps a bitmap's pixels as a cairo surface without copying (the bitmap must outlive it).
OwnedSurface wrap(const UIImagePixels& pixels) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixels.width);
    if (stride != pixels.width * 4) return OwnedSurface();
    // cairo only reads from a source surface; the const_cast does not lead to writes.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.argb.data()));
    return OwnedSurface(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, stride));
}

// Wraps a bitmap's pixels as a cairo surface to draw into (the bitmap must outlive it), so that a
// drawing lands in the bitmap it is returned in rather than in a surface copied into it.
OwnedSurface drawInto(UIImagePixels& pixels) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixels.width);
    if (stride != pixels.width * 4) return OwnedSurface();
    return OwnedSurface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()),
                                                            CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, stride));
}

// libpng reports failure by a long jump back to the encoder: nothing here may need destroying.
[[noreturn]] void failPNG(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void ignorePNGWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void appendPNGBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) { stored = false; }
    // Outside the handler: the long jump must not leave a caught exception behind.
    if (!stored) png_error(png, "out of memory");
}
void flushNothing(png_structp /*png*/) {}

// Turns a row of premultiplied ARGB32 words into straight RGBA bytes in place, rounding as cairo's
// writer does; the row is libpng's copy. Opaque and clear pixels, most of a picture, need no division.
void unpremultiplyRow(png_structp /*png*/, png_row_infop row, png_bytep data) {
    for (png_size_t i = 0; i + 4 <= row->rowbytes; i += 4) {
        std::uint8_t* bytes = data + i;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, bytes, sizeof pixel);
        const std::uint32_t alpha = pixel >> 24;
        const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        if (alpha == 0xFF) {
            bytes[0] = static_cast<std::uint8_t>(red);
            bytes[1] = static_cast<std::uint8_t>(green);
            bytes[2] = static_cast<std::uint8_t>(blue);
        } else if (alpha == 0) {
            bytes[0] = bytes[1] = bytes[2] = 0;
        } else {
            bytes[0] = static_cast<std::uint8_t>((red * 255 + alpha / 2) / alpha);
            bytes[1] = static_cast<std::uint8_t>((green * 255 + alpha / 2) / alpha);
            bytes[2] = static_cast<std::uint8_t>((blue * 255 + alpha / 2) / alpha);
        }
        bytes[3] = static_cast<std::uint8_t>(alpha);
    }
}

// Writes the rows through `png` into `out`; false when libpng failed.
bool writePNGRows(png_structp png, png_infop info, const std::uint8_t* rows, int width, int height, std::size_t stride,
                  std::vector<std::uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendPNGBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pictures are written once per request: lighter compression without row filters costs about
    // a third of the library's defaults (level 6, a filter tried per row), for files a little larger.
    png_set_compression_level(png, 4);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_write_user_transform_fn(png, unpremultiplyRow);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool looksLikeSVG(std::span<const std::uint8_t> data) {
    const std::size_t n = std::min<std::size_t>(data.size(), 4096);
    const std::string_view head(reinterpret_cast<const char*>(data.data()), n);
    return head.find("<svg") != std::string_view::npos;
}

std::optional<CoreGraphics::CGSize> svgSize(std::span<const std::uint8_t> data) {
    GObjectRef handle(parseSVG(data));
    if (!handle.ptr) return std::nullopt;
    const auto size = svgDocumentSize(static_cast<RsvgHandle*>(handle.ptr));
    if (!size) return std::nullopt;
    return CoreGraphics::CGSize{size->first, size->second};
}

UIImagePixels renderSVG(std::span<const std::uint8_t> data, int width, int height,
                        const std::optional<UIImagePixelRect>& part) {
    if (!validSize(width, height) || data.empty()) return {};
    const UIImagePixelRect drawn = part.value_or(UIImagePixelRect{0, 0, width, height});
    if (drawn.x < 0 || drawn.y < 0 || drawn.width <= 0 || drawn.height <= 0 || drawn.x + drawn.width > width ||
        drawn.y + drawn.height > height)
        return {};
    GObjectRef handle(parseSVG(data));
    if (!handle.ptr) return {};
    UIImagePixels out = UIImagePixels::transparent(drawn.width, drawn.height);
    if (!drawSVG(static_cast<RsvgHandle*>(handle.ptr), width, height, {drawn.x, drawn.y, drawn.width, drawn.height},
                 out.argb.data())) {
        return {};
    }
    return out;
}

UIImagePixels renderSymbol(const SymbolGlyph& glyph, int width, int height) {
    if (!validSize(width, height)) return {};
    UIImagePixels out = UIImagePixels::transparent(width, height);
    {
        OwnedSurface surface = drawInto(out);
        if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
        OwnedCairo cr(cairo_create(surface.get()));
        const double side = std::min(width, height);
        cairo_translate(cr.get(), (width - side) / 2, (height - side) / 2);
        cairo_scale(cr.get(), side, side);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        drawSymbolGlyph(cr.get(), glyph);
        cairo_surface_flush(surface.get());
    }
    return out;
}

UIImagePixels cutOut(const UIImagePixels& whole, const UIImagePixelRect& part) {
    UIImagePixels out = UIImagePixels::transparent(part.width, part.height);
    for (int y = 0; y < part.height; ++y) {
        const auto row = whole.argb.begin() + static_cast<std::ptrdiff_t>(part.y + y) * whole.width + part.x;
        std::copy(row, row + part.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * part.width);
    }
    return out;
}

UIImagePixels scaleBitmap(const UIImagePixels& source, int width, int height) {
    if (!validSize(width, height) || source.isEmpty()) return {};
    if (source.width == width && source.height == height) return source;
    OwnedSurface src = wrap(source);
    if (!src || cairo_surface_status(src.get()) != CAIRO_STATUS_SUCCESS) return {};
    UIImagePixels out = UIImagePixels::transparent(width, height);
    {
        OwnedSurface target = drawInto(out);
        if (!target || cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) return {};
        OwnedCairo cr(cairo_create(target.get()));
        cairo_scale(cr.get(), static_cast<double>(width) / source.width, static_cast<double>(height) / source.height);
        cairo_set_source_surface(cr.get(), src.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
        cairo_paint(cr.get());
        cairo_surface_flush(target.get());
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> encodePNG(const UIImagePixels& pixels) {
    if (pixels.isEmpty()) return std::nullopt;
    return UIKit::encodePNG(reinterpret_cast<const std::uint8_t*>(pixels.argb.data()), pixels.width, pixels.height,
                            static_cast<std::size_t>(pixels.width) * 4);
}

}  // namespace UIKit::image

namespace UIKit {

std::optional<std::vector<std::uint8_t>> encodePNG(const std::uint8_t* rows, int width, int height,
                                                   std::size_t stride) {
    if (rows == nullptr || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) {
        return std::nullopt;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, image::failPNG, image::ignorePNGWarning);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> out;
    const bool written = info != nullptr && image::writePNGRows(png, info, rows, width, height, stride, &out);
    png_destroy_write_struct(&png, &info);
    if (!written) return std::nullopt;
    return out;
}

}  // namespace UIKit
