#include "text/PangoMeasure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "text/PangoFonts.h"

namespace DeclarativeUI::detail {

TextMeasurement measureWithLayout(PangoContext* context, const TextMeasureRequest& r) {
    PangoLayout* layout = newBoundedPangoLayout(context, r);
    const bool wraps = r.maxWidth.has_value() && std::isfinite(*r.maxWidth);
    const CGFloat maxWidth = wraps ? *r.maxWidth : 0;
    TextMeasurement m;
    const int lineCount = pango_layout_get_line_count(layout);
    m.lineCount = lineCount;
    m.truncated = pango_layout_is_ellipsized(layout);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    m.size = {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
    if (r.maxLines && lineCount > *r.maxLines) {
        // Without a width pango cannot ellipsize; cut the lines off here.
        m.truncated = true;
        m.lineCount = *r.maxLines;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        for (int i = 0; i < *r.maxLines - 1; ++i) pango_layout_iter_next_line(it);
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(it, &y0, &y1);
        m.size.height = y1 / double(PANGO_SCALE);
        pango_layout_iter_free(it);
    }
    if (wraps && m.size.width > maxWidth) {
        // Within one letter spacing the line still fits: that is the spacing after its last character.
        if (m.size.width > maxWidth + std::max<CGFloat>(0, r.tracking)) m.truncated = true;
        m.size.width = maxWidth;
    }
    m.firstBaseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int baseline = pango_layout_iter_get_baseline(it);
    for (int i = 1; i < m.lineCount && pango_layout_iter_next_line(it); ++i)
        baseline = pango_layout_iter_get_baseline(it);
    m.lastBaseline = baseline / double(PANGO_SCALE);
    pango_layout_iter_free(it);
    g_object_unref(layout);
    return m;
}

namespace {

// The fonts whose descriptions are kept: a flow's regular and bold words and its gloss, at one scale.
constexpr std::size_t kKeptDescriptions = 8;

// Returns whether a layout sets `text` on one line when it has no width: valid UTF-8 without control
// characters (line, paragraph and page breaks, tabs), next line, line or paragraph separators.
bool isOneLineText(std::string_view text) {
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        // U+0085 is C2 85; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return false;
        if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            return false;
        }
    }
    return true;
}

}  // namespace

OneLineMeasurer::OneLineMeasurer(PangoContext* context)
    : context_(context), noAttributes_(pango_attr_list_new()), glyphs_(pango_glyph_string_new()) {
    descriptions_.reserve(kKeptDescriptions);
}

OneLineMeasurer::~OneLineMeasurer() {
    for (const Description& d : descriptions_) pango_font_description_free(d.description);
    pango_glyph_string_free(glyphs_);
    pango_attr_list_unref(noAttributes_);
}

const PangoFontDescription* OneLineMeasurer::description(const UIKit::UIFont& font, bool italic) {
    for (const Description& d : descriptions_) {
        if (d.sizeUnits == pangoSizeUnits(font.pointSize()) && d.weight == font.weight() && d.design == font.design() &&
            d.italic == italic) {
            return d.description;
        }
    }
    Description made{font.design(), font.weight(), italic, pangoSizeUnits(font.pointSize()),
                     newFontDescription(font, italic)};
    if (descriptions_.size() < kKeptDescriptions) {
        descriptions_.push_back(made);
        return made.description;
    }
    Description& replaced = descriptions_[nextReplaced_];
    nextReplaced_ = (nextReplaced_ + 1) % kKeptDescriptions;
    pango_font_description_free(replaced.description);
    replaced = made;
    return made.description;
}

bool OneLineMeasurer::shapeRuns(std::string_view text, const UIKit::UIFont& font, bool italic, PangoShapeFlags flags,
                                std::size_t maxRuns, const std::function<void(const PangoItem&)>& shaped) {
    if (text.empty() || text.size() > INT_MAX || !isOneLineText(text)) return false;
    const int length = static_cast<int>(text.size());
    // As a layout does it: the font as the text's base font, the direction of the first strong
    // character (left to right for a text without one), the context's language.
    pango_context_set_font_description(context_, description(font, italic));
    PangoDirection direction = baseDirection(text);
    if (direction == PANGO_DIRECTION_NEUTRAL) direction = PANGO_DIRECTION_LTR;
    GList* items = pango_itemize_with_base_dir(context_, direction, text.data(), 0, length, noAttributes_, nullptr);
    const auto freeItems = [&] { g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free)); };
    if (items == nullptr || g_list_length(items) > maxRuns) {
        freeItems();
        return false;
    }
    // The text's break attributes, as a layout finds them: the paragraph's, tailored to each item's script. A
    // layout ends a line at the end of the text as at any break: where a break there hyphenates (after a
    // hyphenation point), it shapes the last character as a hyphen; such a text is left to it.
    const auto chars = static_cast<std::size_t>(g_utf8_strlen(text.data(), length));
    logAttrs_.resize(chars + 1);
    pango_default_break(text.data(), length, nullptr, logAttrs_.data(), static_cast<int>(chars + 1));
    std::size_t first = 0;  // the item's first character
    for (GList* l = items; l != nullptr; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        pango_tailor_break(text.data() + item->offset, item->length, &item->analysis, item->offset,
                           logAttrs_.data() + first, item->num_chars + 1);
        first += static_cast<std::size_t>(item->num_chars);
    }
    if (logAttrs_[chars].break_inserts_hyphen || logAttrs_[chars].break_removes_preceding) {
        freeItems();
        return false;
    }
    first = 0;
    for (GList* l = items; l != nullptr; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        pango_shape_item(item, text.data(), length, logAttrs_.data() + first, glyphs_, flags);
        first += static_cast<std::size_t>(item->num_chars);
        shaped(*item);
    }
    freeItems();
    return true;
}

namespace {

// Returns the measurement of a line of one run with these logical extents: the line's extents are the
// run's joined to the empty rectangle at the origin a layout's line starts from.
TextMeasurement oneRunLine(const PangoRectangle& run) {
    PangoRectangle line{0, 0, 0, 0};
    const int left = std::min(0, run.x);
    line.width = std::max(0, run.x + run.width) - left;
    line.x = left;
    const int top = std::min(0, run.y);
    line.height = std::max(0, run.y + run.height) - top;
    line.y = top;
    TextMeasurement m;
    m.size = {line.width / double(PANGO_SCALE), line.height / double(PANGO_SCALE)};
    m.lineCount = 1;
    m.firstBaseline = m.lastBaseline = -line.y / double(PANGO_SCALE);
    return m;
}

}  // namespace

std::optional<TextMeasurement> OneLineMeasurer::measure(std::string_view text, const UIKit::UIFont& font, bool italic) {
    // Glyph positions rounded as the context asks, as a layout shapes them. One item only: a layout shifts
    // the baseline of a run whose font differs from the run before it (to the roman baseline both fonts
    // give), so a line of several fonts is left to it.
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(context_) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    PangoRectangle run{0, 0, 0, 0};
    const bool shaped = shapeRuns(text, font, italic, flags, 1, [&](const PangoItem& item) {
        pango_glyph_string_extents(glyphs_, item.analysis.font, nullptr, &run);
    });
    if (!shaped) return std::nullopt;
    return oneRunLine(run);
}

std::optional<ScalableLine> OneLineMeasurer::scalable(std::string_view text, const UIKit::UIFont& font, bool italic) {
    // Unrounded, so that each advance can be rounded at the size it is wanted at.
    ScalableLine line;
    bool fonts = true;
    const bool shaped = shapeRuns(text, font, italic, PANGO_SHAPE_NONE, SIZE_MAX, [&](const PangoItem& item) {
        ScalableLine::Run& run = line.runs.emplace_back();
        if (hb_font_t* hbFont = pango_font_get_hb_font(item.analysis.font)) {
            run.font.reset(hb_font_reference(hbFont), hb_font_destroy);
        } else {
            fonts = false;
        }
        run.glyphs.reserve(static_cast<std::size_t>(glyphs_->num_glyphs));
        for (int i = 0; i < glyphs_->num_glyphs; ++i) {
            run.glyphs.push_back({glyphs_->glyphs[i].glyph, glyphs_->glyphs[i].geometry.width});
        }
    });
    if (!shaped || !fonts) return std::nullopt;
    line.sizeUnits = pangoSizeUnits(font.pointSize());
    line.roundsPositions = pango_context_get_round_glyph_positions(context_) != FALSE;
    return line;
}

namespace {

// Returns whether pango drew `glyph` from the font (not an empty or a missing-character glyph of its own).
bool isFontGlyph(PangoGlyph glyph) { return glyph != PANGO_GLYPH_EMPTY && (glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0; }

}  // namespace

TextMeasurement ScalableLine::at(int units) const {
    if (sizeUnits <= 0 || units <= 0) return oneRunLine({0, 0, 0, 0});
    const double scale = static_cast<double>(units) / sizeUnits;
    const auto scaled = [scale](double value) { return static_cast<int>(std::lround(value * scale)); };
    int width = 0;
    int top = 0;
    int bottom = 0;
    for (const Run& run : runs) {
        // The run's font as pango makes it at that size: the same face, scale and size in points, variations
        // and slant.
        hb_font_t* base = run.font.get();
        hb_font_t* sized = hb_font_create(hb_font_get_face(base));
        int xScale = 0, yScale = 0;
        hb_font_get_scale(base, &xScale, &yScale);
        hb_font_set_scale(sized, scaled(xScale), scaled(yScale));
        hb_font_set_ptem(sized, static_cast<float>(hb_font_get_ptem(base) * scale));
        hb_font_set_synthetic_slant(sized, hb_font_get_synthetic_slant(base));
        unsigned int axes = 0;
        const float* coords = hb_font_get_var_coords_design(base, &axes);
        if (axes > 0) hb_font_set_var_coords_design(sized, coords, axes);
        for (const Glyph& g : run.glyphs) {
            int advance = scaled(g.advance);
            if (isFontGlyph(g.glyph)) {
                const int adjustment = g.advance - hb_font_get_glyph_h_advance(base, g.glyph);
                advance = hb_font_get_glyph_h_advance(sized, g.glyph) + scaled(adjustment);
            }
            width += roundsPositions ? PANGO_UNITS_ROUND(advance) : advance;
        }
        hb_font_extents_t font{};
        hb_font_get_h_extents(sized, &font);
        hb_font_destroy(sized);
        top = std::min(top, -font.ascender);
        bottom = std::max(bottom, -font.descender);
    }
    return oneRunLine({0, top, width, bottom - top});
}

}  // namespace DeclarativeUI::detail
