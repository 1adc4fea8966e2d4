// The floor the widget host is measured against: the least a program drawing a widget does. It
// starts, makes one pango layout, draws it on a picture of the given size and writes the picture
// as a PNG through libpng with the host's settings (straight RGBA, compression level 4, no row
// filters). It links only pango, cairo and libpng.
// Usage: WidgetHostFloor OUT.png WIDTH HEIGHT
#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns a row of premultiplied ARGB32 words into straight RGBA bytes in place (libpng's copy).
void unpremultiplyRow(png_structp, png_row_infop row, png_bytep data) {
    for (png_size_t i = 0; i + 4 <= row->rowbytes; i += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + i, sizeof pixel);
        const std::uint32_t alpha = pixel >> 24;
        const std::uint32_t channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
        for (int c = 0; c < 3; ++c) {
            data[i + c] = static_cast<png_byte>(alpha == 0xFF ? channels[c]
                                                : alpha == 0  ? 0
                                                              : (channels[c] * 255 + alpha / 2) / alpha);
        }
        data[i + 3] = static_cast<png_byte>(alpha);
    }
}

// Writes `surface` to `path` as the widget host writes its pictures; false when it cannot.
bool writePNG(cairo_surface_t* surface, const char* path) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 4);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_write_user_transform_fn(png, unpremultiplyRow);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png WIDTH HEIGHT\n", argc > 0 ? argv[0] : "WidgetHostFloor");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.11, 0.11, 0.13);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans Bold 42");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "27 day streak", -1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 48, 48);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    const bool written = writePNG(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
