// Painting a faded group only where it holds ink must give the pixels that painting all of it gives,
// whatever the transform, clip, nesting and operator.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/Painter.h"

namespace {

using DeclarativeUI::detail::paintGroupWithAlpha;

constexpr int kWidth = 96, kHeight = 72;

struct Case {
    std::string name;
    std::function<void(cairo_t*)> setUp;  // transform, clip or operator before the group is pushed
    bool nested = false;                  // the group is pushed inside another, itself painted at once
    bool empty = false;                   // nothing is drawn in the group
    double alpha = 0.6;
};

// The page under the group: a gradient, so a wrong place or a double paint shows.
void drawPage(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.2, 0.1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.3, 0.8, 0.7);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Anti-aliased content in a small part of the page, touching nothing near the edges.
void drawContent(cairo_t* cr) {
    cairo_arc(cr, 30.3, 22.6, 7.4, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.2, 0.8, 0.3, 0.9);
    cairo_fill(cr);
    cairo_rectangle(cr, 36.5, 28.25, 11.3, 5.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
}

std::vector<unsigned char> render(const Case& c, bool onlyInk) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    drawPage(cr);
    if (c.nested) {
        cairo_translate(cr, 3.5, -2.25);
        cairo_push_group(cr);
    }
    cairo_save(cr);
    c.setUp(cr);
    cairo_push_group(cr);
    if (!c.empty) drawContent(cr);
    if (onlyInk) {
        paintGroupWithAlpha(cr, c.alpha);
    } else {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, c.alpha);
    }
    cairo_restore(cr);
    if (c.nested) {
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(stride) * kHeight);
    std::memcpy(bytes.data(), cairo_image_surface_get_data(surface), bytes.size());
    cairo_surface_destroy(surface);
    return bytes;
}

TEST(FadedGroup, PaintingOnlyItsInkGivesThePixelsOfPaintingAllOfIt) {
    const std::vector<Case> cases = {
        {"plain", [](cairo_t*) {}},
        {"scaled and moved by fractions",
         [](cairo_t* cr) {
             cairo_translate(cr, 0.3, 0.7);
             cairo_scale(cr, 1.5, 1.5);
         }},
        {"rotated",
         [](cairo_t* cr) {
             cairo_translate(cr, kWidth / 2.0, kHeight / 2.0);
             cairo_rotate(cr, 0.5);
             cairo_translate(cr, -kWidth / 2.0, -kHeight / 2.0);
         }},
        {"mirrored",
         [](cairo_t* cr) {
             cairo_translate(cr, kWidth, 0);
             cairo_scale(cr, -1, 1);
         }},
        {"clipped through the content",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 25.5, 17, 30, 12.5);
             cairo_clip(cr);
         }},
        {"inside another group", [](cairo_t* cr) { cairo_translate(cr, 5.25, 4); }, true},
        {"with another operator", [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); }},
        {"empty", [](cairo_t*) {}, false, true},
        {"empty with another operator", [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); }, false,
         true},
        {"opaque", [](cairo_t*) {}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(render(c, true) == render(c, false));
    }
}

}  // namespace
