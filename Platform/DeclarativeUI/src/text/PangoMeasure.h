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
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "DeclarativeUI/TextMeasurer.h"

namespace DeclarativeUI::detail {

// Returns the measurement of the request laid out by a pango layout on `context` (wrapped at its width,
// cut at its line limit).
TextMeasurement measureWithLayout(PangoContext* context, const TextMeasureRequest& request);

// A text of one line shaped at one size, kept to tell its measurement at other sizes of its font without
// loading the font at them: the font's outlines and metrics are read at the new size from the same face
// (its glyphs' advances and its ascent and descent, as a font loaded at that size reads them), a glyph's
// adjustment by the run's shaping (kerning) grows with the size in proportion, and where the context
// rounds glyph positions each advance is rounded to a whole point at the new size, as shaping there
// rounds it.
struct ScalableLine {
    int sizeUnits = 0;  // the size shaped at, in pango units
    struct Glyph {
        PangoGlyph glyph;
        int advance;  // unrounded, at the size shaped at, in pango units
    };
    // The line's runs in their fonts (one for each script or fallback font), in logical order.
    struct Run {
        std::shared_ptr<hb_font_t> font;  // at the size shaped at
        std::vector<Glyph> glyphs;
    };
    std::vector<Run> runs;
    bool roundsPositions = false;
    // Returns the measurement of the line at `sizeUnits` (pango units), as OneLineMeasurer::measure finds it
    // at that size, but for a kerned glyph whose advance there lies within a unit of half a point. A line of
    // several runs is as wide as a layout sets it; its height is that of its tallest font, where a layout
    // may shift a run to the baseline the fonts share.
    TextMeasurement at(int sizeUnits) const;
};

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
    // Returns the text shaped as `measure` shapes it, in as many runs as a layout makes of it, kept to be
    // measured at other sizes of `font`; nullopt for a text `measure` declines for other than its runs.
    std::optional<ScalableLine> scalable(std::string_view text, const UIKit::UIFont& font, bool italic);

private:
    // Itemizes `text` as a layout does and shapes each item into `glyphs_` with `flags`, handing it to `shaped`
    // as it is shaped; returns false, having shaped nothing, for a text `measure` declines for other than its
    // runs, or one of more than `maxRuns` items.
    bool shapeRuns(std::string_view text, const UIKit::UIFont& font, bool italic, PangoShapeFlags flags,
                   std::size_t maxRuns, const std::function<void(const PangoItem&)>& shaped);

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
