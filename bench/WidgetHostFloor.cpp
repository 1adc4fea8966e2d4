// The floor the widget host is measured against: the least a program drawing a widget does. It
// starts, makes one pango layout, draws it on a picture of the given size and writes the picture
// as a PNG with cairo's own writer. It links only pango and cairo.
// Usage: WidgetHostFloor OUT.png WIDTH HEIGHT
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>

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
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
