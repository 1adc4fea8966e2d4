#include "text/PangoMeasure.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

std::optional<TextMeasurement> OneLineMeasurer::measure(std::string_view text, const UIKit::UIFont& font, bool italic) {
    if (text.empty() || text.size() > INT_MAX || !isOneLineText(text)) return std::nullopt;
    const int length = static_cast<int>(text.size());
    // As a layout does it: the font as the text's base font, the direction of the first strong
    // character (left to right for a text without one), the context's language, glyph positions
    // rounded as the context asks.
    pango_context_set_font_description(context_, description(font, italic));
    PangoDirection direction = pango_find_base_dir(text.data(), length);
    if (direction == PANGO_DIRECTION_NEUTRAL) direction = PANGO_DIRECTION_LTR;
    GList* items = pango_itemize_with_base_dir(context_, direction, text.data(), 0, length, noAttributes_, nullptr);
    // One item only: a layout shifts the baseline of a run whose font differs from the run before it (to the
    // roman baseline both fonts give), so a line of several fonts is left to it.
    if (items == nullptr || items->next != nullptr) {
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
        return std::nullopt;
    }
    auto* item = static_cast<PangoItem*>(items->data);
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(context_) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    // The text's break attributes, as a layout finds them. A layout ends a line at the end of the text as at
    // any break: where a break there hyphenates (after a hyphenation point), it shapes the last character
    // as a hyphen; such a text is left to it.
    const auto chars = static_cast<std::size_t>(g_utf8_strlen(text.data(), length));
    logAttrs_.resize(chars + 1);
    pango_default_break(text.data(), length, nullptr, logAttrs_.data(), static_cast<int>(chars + 1));
    pango_tailor_break(text.data(), length, &item->analysis, 0, logAttrs_.data(), static_cast<int>(chars + 1));
    if (logAttrs_[chars].break_inserts_hyphen || logAttrs_[chars].break_removes_preceding) {
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
        return std::nullopt;
    }
    pango_shape_item(item, text.data(), length, logAttrs_.data(), glyphs_, flags);
    PangoRectangle run;
    pango_glyph_string_extents(glyphs_, item->analysis.font, nullptr, &run);
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    // The line's logical extents are its run's joined to the empty rectangle at the origin a layout's line
    // starts from.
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

}  // namespace DeclarativeUI::detail
