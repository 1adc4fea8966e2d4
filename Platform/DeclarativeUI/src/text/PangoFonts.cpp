#include "text/PangoFonts.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <mutex>
#include <string>

namespace DeclarativeUI::detail {

namespace {

PangoFontMap* sharedFontMap() {
    static PangoFontMap* map = [] {
        // Our fonts first: the system font is Inter, with Noto for scripts Inter lacks.
        FcInit();
        return pango_cairo_font_map_new();
    }();
    return map;
}

PangoWeight pangoWeight(UIKit::UIFont::Weight w) {
    using W = UIKit::UIFont::Weight;
    switch (w) {
        case W::ultraLight: return PANGO_WEIGHT_ULTRALIGHT;
        case W::thin: return PANGO_WEIGHT_THIN;
        case W::light: return PANGO_WEIGHT_LIGHT;
        case W::regular: return PANGO_WEIGHT_NORMAL;
        case W::medium: return PANGO_WEIGHT_MEDIUM;
        case W::semibold: return PANGO_WEIGHT_SEMIBOLD;
        case W::bold: return PANGO_WEIGHT_BOLD;
        case W::heavy: return PANGO_WEIGHT_ULTRABOLD;
        case W::black: return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

std::mutex& pangoMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void configureContext(PangoContext* context) {
    pango_cairo_context_set_resolution(context, 72);
    // Unhinted metrics: advances do not depend on the device scale, so text measured for layout
    // draws at the same width at any scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

PangoContext* newPangoContext() {
    std::lock_guard lock(pangoMutex());
    PangoContext* context = pango_font_map_create_context(sharedFontMap());
    configureContext(context);
    return context;
}

PangoFontDescription* newFontDescription(const UIKit::UIFont& font, bool italic) {
    PangoFontDescription* d = pango_font_description_new();
    const std::string family = font.familyName() + ",Noto Sans,Noto Sans CJK SC,sans-serif";
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_weight(d, pangoWeight(font.weight()));
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, std::max(0.0, font.pointSize()) * PANGO_SCALE);
    return d;
}

PangoLayout* newPangoLayout(PangoContext* context, const TextMeasureRequest& r) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = newFontDescription(r.font, r.italic);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    if (r.tracking != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(r.tracking * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, r.text.data(), static_cast<int>(r.text.size()));
    if (r.maxWidth && std::isfinite(*r.maxWidth)) {
        pango_layout_set_width(layout, static_cast<int>(std::max(0.0, *r.maxWidth) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (r.maxLines) {
            pango_layout_set_height(layout, -std::max(1, *r.maxLines));
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
    }
    return layout;
}

}  // namespace DeclarativeUI::detail
