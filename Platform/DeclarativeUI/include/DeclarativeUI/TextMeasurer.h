// TextMeasurer: how text is measured for layout (wrapping, line limits, truncation, tracking).
//
// The default measurer (`makePangoTextMeasurer`) shapes text with pango using the system fonts
// (Inter, Noto); `FixedMetricTextMeasurer` is deterministic for tests that assert numbers: every
// character (grapheme cluster: "e" + accent, an emoji sequence) advances `advanceRatio(weight) ×
// size + tracking`, lines are `UIFont::lineHeight()` high and the first baseline sits at
// `UIFont::ascender()`; it wraps at spaces only. The pango measurer breaks lines where the language
// allows (spaces, between ideographs, Thai word boundaries). Both break a word only when it does not
// fit on a line by itself. Runs give stretches of the text fonts of their own. The pango measurer
// shapes a text in its language (the request's, else the interface language), as the renderer draws
// it, and keeps its measurements per language. It also estimates a one-line text at other sizes of
// its font without loading a font for each (`estimateScaled`): a text that shrinks to fit tries many.
// Measurers are thread-safe.
//   auto m = std::make_shared<FixedMetricTextMeasurer>();
//   m->measure({.text = "Hello", .font = UIKit::UIFont::systemFont(10)}).size.width == 25
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "DeclarativeUI/Geometry.h"
#include "UIKit/UIFont.h"

namespace DeclarativeUI {

// A stretch of a request's text in a font of its own, by UTF-8 byte offsets.
struct TextRunFont {
    std::size_t start = 0;
    std::size_t length = 0;
    UIKit::UIFont font = UIKit::UIFont::systemFont(17);
    bool italic = false;
};

struct TextMeasureRequest {
    std::string_view text;
    UIKit::UIFont font = UIKit::UIFont::systemFont(17);
    bool italic = false;
    bool monospacedDigit = false;
    // Extra space after every character, in points.
    CGFloat tracking = 0;
    // The width to wrap at; nullopt or infinity: one line per paragraph, no wrapping.
    std::optional<CGFloat> maxWidth;
    // The most lines to show; text beyond them is truncated with an ellipsis.
    std::optional<int> maxLines;
    // Stretches in fonts of their own, in text order, not overlapping; the rest is in `font`.
    std::span<const TextRunFont> runs;
    // The language the text is written in (BCP 47: "ja-JP", "zh-TW"), which picks the forms of its
    // glyphs where languages share characters (Han characters); empty: the interface language
    // (InterfaceLanguage.h). A script the language is not written in (Latin in a Japanese text) is
    // shaped as the text's font sees fit for that script.
    std::string_view language;
};

struct TextMeasurement {
    // The size of the laid-out text (never wider than a finite maxWidth).
    CGSize size;
    int lineCount = 0;
    // Whether some text did not fit (lines cut off, or a line ellipsized).
    bool truncated = false;
    // Distance from the top to the first and last baselines.
    CGFloat firstBaseline = 0;
    CGFloat lastBaseline = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer();
    // Returns the size of `request.text` laid out as requested.
    virtual TextMeasurement measure(const TextMeasureRequest& request) const = 0;
    // Returns an estimate of `measure` for `request` with its fonts' sizes and its tracking times `scale`
    // (its width and line limit as they are), told from the text as set at the request's own sizes, so
    // that a search for the scale at which a text fits tries many without measuring each; nullopt where
    // the measurer does not estimate such a request (by default, every one). An estimate may be off where
    // the new size rounds otherwise: the search measures the scales it settles on.
    virtual std::optional<TextMeasurement> estimateScaled(const TextMeasureRequest& request, double scale) const;
};

class FixedMetricTextMeasurer final : public TextMeasurer {
public:
    // Returns the advance of one character as a fraction of the point size: 0.5 up to regular,
    // medium 0.52, semibold 0.54, bold 0.56, heavy and black 0.58.
    static CGFloat advanceRatio(UIKit::UIFont::Weight weight);
    TextMeasurement measure(const TextMeasureRequest& request) const override;
};

// Returns the pango-backed measurer (one shared instance with a result cache).
std::shared_ptr<const TextMeasurer> makePangoTextMeasurer();

}  // namespace DeclarativeUI
