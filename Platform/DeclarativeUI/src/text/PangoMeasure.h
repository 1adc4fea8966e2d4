// Measuring text with pango (private to the measurer; its tests compare the two ways): a request laid
// out by a pango layout, and a text of one line measured from its shaped glyphs without a layout. A
// layout breaks the text into lines, keeps its runs and asks every font it meets for the font's
// metrics (pango lays a sample sentence out to find a font's average character width); a word sized
// for a flow needs none of that, only the glyphs' extents, which are the layout's line's extents.
//   detail::OneLineMeasurer oneLine(context);
//   oneLine.measure("mercado", UIKit::UIFont::systemFont(17), false)  // == measureWithLayout(context, {…})
#pragma once

#include <pango/pangocairo.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "DeclarativeUI/TextMeasurer.h"

namespace DeclarativeUI::detail {

// Returns the measurement of the request laid out by a pango layout on `context` (wrapped at its width,
// cut at its line limit).
TextMeasurement measureWithLayout(PangoContext* context, const TextMeasureRequest& request);

// Measures a text at its natural width, one line, when a layout would set it on one line as one run (one
// font, one script, one direction) without attributes: itemized and shaped on the context as a layout
// does it, the run's extents are the layout's. Not thread-safe (it sets the context's font
// description): one per context.
class OneLineMeasurer {
public:
    // `context` stays the caller's and must outlive this.
    explicit OneLineMeasurer(PangoContext* context);
    ~OneLineMeasurer();
    OneLineMeasurer(const OneLineMeasurer&) = delete;
    OneLineMeasurer& operator=(const OneLineMeasurer&) = delete;

    // Returns the measurement of `text` in `font` without a width or a line limit, or nullopt for a text
    // a layout treats otherwise: empty (its height comes from the font's metrics), holding a line or
    // paragraph break or a tab (any control character), not valid UTF-8, of several runs (fonts,
    // scripts or directions: a layout aligns their baselines), or ending where a break would hyphenate.
    std::optional<TextMeasurement> measure(std::string_view text, const UIKit::UIFont& font, bool italic);

private:
    // Returns the description of `font`, made once for each of the last few fonts asked for (a flow
    // measures all its words in one font, then all of them again at the next scale).
    const PangoFontDescription* description(const UIKit::UIFont& font, bool italic);

    struct Description {
        UIKit::UIFont::Design design;
        UIKit::UIFont::Weight weight;
        bool italic;
        int sizeUnits;
        PangoFontDescription* description;
    };
    PangoContext* context_;
    PangoAttrList* noAttributes_;
    PangoGlyphString* glyphs_;
    std::vector<PangoLogAttr> logAttrs_;
    std::vector<Description> descriptions_;
    std::size_t nextReplaced_ = 0;
};

}  // namespace DeclarativeUI::detail
