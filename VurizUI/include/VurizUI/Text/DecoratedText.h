// DecoratedText: a lesson sentence laid out word by word, whose words carry decorations — filled
// boxes, highlight bands, solid or dotted underlines, strikethroughs, recoloured or re-weighted
// letters and gloss labels above groups of words — with progressive reveals and word taps.
//
// This header holds the value (its thirteen fields), the caller's vocabulary (spans and their
// decorations, glosses, insertions, word taps) and the forms a word's decorations resolve to
// (`DecorationCoverage`). Ranges are half-open `IntRange`s in the unit of the text source
// (characters, UTF-16 code units or word positions); colour and weight overrides in a coverage count
// from the start of the word. Where several colour or weight overrides cover one character the later
// span wins; several fills, highlights, underlines or strikethroughs are all kept. Widths inside a
// word are measured with the measurer the host lays text out with, bold stretches in bold. The view
// keeps no state between evaluations and runs on the main thread.
//   DecoratedText{.textStyle = VurizTextStyle::regular17(),
//                 .source = DecoratedText::makeSource("Sí, tene piscina.", DecoratedText::DecorationOffsets::character),
//                 .spans = {{{4, 8}, DecoratedText::Decoration::highlight(Color::yellow())}}}
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Text/DecoratedTextTokenizer.h"
#include "VurizUI/Text/TextStyle.h"

namespace DeclarativeUI {
class Context;
class TextMeasurer;
}  // namespace DeclarativeUI

namespace VurizUI {

using CoreGraphics::CGFloat;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;
struct TokenFrame;
struct GlossSegment;
struct GlossPlacement;
struct DecorationCoverage;

// A fill's colour and corner radius.
struct FillBox {
    DeclarativeUI::Color color;
    CGFloat cornerRadius = 0;
    friend bool operator==(const FillBox&, const FillBox&) = default;
};

// A colour override over a range of a word's (or label's) own text.
struct ColoredRange {
    IntRange range;
    DeclarativeUI::Color color;
    friend bool operator==(const ColoredRange&, const ColoredRange&) = default;
};

// A font-weight override over a range of a word's (or label's) own text.
struct WeightedRange {
    IntRange range;
    DeclarativeUI::Font::Weight weight = DeclarativeUI::Font::Weight::regular;
    friend bool operator==(const WeightedRange&, const WeightedRange&) = default;
};

struct DecoratedText {
    // How an underline is drawn.
    class UnderlineStyle {
    public:
        // Round dots of the line's width, about `pitch` apart.
        static UnderlineStyle dotted(CGFloat pitch) { return UnderlineStyle(pitch); }
        // One continuous capsule.
        static UnderlineStyle solid() { return UnderlineStyle(std::nullopt); }
        bool isSolid() const { return !pitch_; }
        // Returns the pitch of a dotted style, or null.
        const CGFloat* asDotted() const { return pitch_ ? &*pitch_ : nullptr; }
        friend bool operator==(const UnderlineStyle&, const UnderlineStyle&) = default;

    private:
        explicit UnderlineStyle(std::optional<CGFloat> pitch) : pitch_(pitch) {}
        std::optional<CGFloat> pitch_;
    };

    struct Underline {
        DeclarativeUI::Color color;
        // The line's thickness (a dotted line's dot diameter).
        CGFloat lineWidth = 1;
        UnderlineStyle style = UnderlineStyle::solid();
        // Where the line's centre lies below the bottom edge of the word's frame.
        CGFloat underlineCenterOffset = 0;
        friend bool operator==(const Underline&, const Underline&) = default;
    };

    struct Strikethrough {
        DeclarativeUI::Color color;
        CGFloat lineWidth = 1;
        // How far the line reaches past the covered text on each side.
        CGFloat overhang = 0;
        // The drawn fraction of the line (0...1); none: the text's `lineReveal`.
        std::optional<CGFloat> reveal;
        friend bool operator==(const Strikethrough&, const Strikethrough&) = default;
    };

    struct DecoratedSpan;

    // A label shown above the covered words; its spans (colour and weight overrides) count UTF-16
    // code units of its own text.
    struct Gloss {
        std::string text;
        std::vector<DecoratedSpan> spans;
        friend bool operator==(const Gloss&, const Gloss&);
    };

    // What a span asks for. Fills, underlines, strikethroughs and highlights are drawn as bars
    // behind the words; colour and weight overrides change the glyphs; a gloss adds a label.
    class Decoration {
    public:
        struct Fill {
            DeclarativeUI::Color color;
            CGFloat cornerRadius = 0;
            friend bool operator==(const Fill&, const Fill&) = default;
        };
        struct ColorOverride {
            DeclarativeUI::Color color;
            friend bool operator==(const ColorOverride&, const ColorOverride&) = default;
        };
        struct FontWeight {
            DeclarativeUI::Font::Weight weight;
            friend bool operator==(const FontWeight&, const FontWeight&) = default;
        };
        struct Highlight {
            DeclarativeUI::Color color;
            friend bool operator==(const Highlight&, const Highlight&) = default;
        };

        static Decoration fill(DeclarativeUI::Color color, CGFloat cornerRadius) {
            return Decoration(Fill{std::move(color), cornerRadius});
        }
        static Decoration underline(Underline underline) { return Decoration(std::move(underline)); }
        static Decoration strikethrough(Strikethrough strikethrough) { return Decoration(std::move(strikethrough)); }
        static Decoration colorOverride(DeclarativeUI::Color color) {
            return Decoration(ColorOverride{std::move(color)});
        }
        static Decoration fontWeight(DeclarativeUI::Font::Weight weight) { return Decoration(FontWeight{weight}); }
        static Decoration highlight(DeclarativeUI::Color color) { return Decoration(Highlight{std::move(color)}); }
        static Decoration gloss(Gloss gloss) { return Decoration(std::move(gloss)); }

        const Fill* asFill() const { return std::get_if<Fill>(&value_); }
        const Underline* asUnderline() const { return std::get_if<Underline>(&value_); }
        const Strikethrough* asStrikethrough() const { return std::get_if<Strikethrough>(&value_); }
        const ColorOverride* asColorOverride() const { return std::get_if<ColorOverride>(&value_); }
        const FontWeight* asFontWeight() const { return std::get_if<FontWeight>(&value_); }
        const Highlight* asHighlight() const { return std::get_if<Highlight>(&value_); }
        const Gloss* asGloss() const { return std::get_if<Gloss>(&value_); }

        // Returns whether the decoration is drawn as a bar (fill, underline, strikethrough, highlight).
        bool drawsBar() const { return asFill() || asUnderline() || asStrikethrough() || asHighlight(); }

        friend bool operator==(const Decoration&, const Decoration&) = default;

    private:
        using Value = std::variant<Fill, Underline, Strikethrough, ColorOverride, FontWeight, Highlight, Gloss>;
        template <class T>
        explicit Decoration(T value) : value_(std::move(value)) {}
        Value value_;
    };

    struct DecoratedSpan {
        IntRange range;
        Decoration decoration;
        friend bool operator==(const DecoratedSpan&, const DecoratedSpan&) = default;
    };

    // The look of gloss labels.
    struct GlossLabelStyle {
        VurizDesignTokens::VurizTextStyle textStyle = VurizDesignTokens::VurizTextStyle::semibold22();
        TextExt::ForegroundColor textColor = TextExt::ForegroundColor::primary();
        DeclarativeUI::Color background = DeclarativeUI::Color::clear();
        CGFloat cornerRadius = 0;
        // Padding on the label's leading and trailing edges.
        CGFloat horizontalPadding = 0;
        // The vertical gap between a label and its words.
        CGFloat spacing = 0;
        friend bool operator==(const GlossLabelStyle&, const GlossLabelStyle&) = default;
    };

    // Text being inserted and the shown fraction of it (0...1).
    struct Insertion {
        IntRange range;
        CGFloat reveal = 1;
        friend bool operator==(const Insertion&, const Insertion&) = default;
    };

    // The two units ranges over a plain string can count in.
    enum class DecorationOffsets { character, utf16 };

    // What a tap selects: a text, its range, and (in tap reports) the range of the tapped word.
    struct WordTap {
        std::string text;
        IntRange range;
        std::optional<IntRange> anchorRange;
        friend bool operator==(const WordTap&, const WordTap&) = default;

        // Returns one tap selection per word of `text` (no anchor ranges), ranges in `offsets`.
        static std::vector<WordTap> words(const std::string& text, DecorationOffsets offsets);
    };

    // The caller's word interaction: the active and hint words (matched by exact range), the
    // stretches a tap selects in order of precedence, and the tap handler (main thread).
    struct WordInteraction {
        std::optional<IntRange> activeWord;
        std::optional<IntRange> hintWord;
        std::vector<WordTap> tapSelections;
        std::function<void(const WordTap&)> onTap;

        // The tooltip anchor ids of the active and the hint word.
        static constexpr const char* activeWordAnchorID = "decoratedTextActiveWord";
        static constexpr const char* hintWordAnchorID = "decoratedTextHintWord";
    };

    // The unit in which a word's own offsets count.
    enum class OffsetUnit {
        utf16,       // UTF-16 code units (a utf16 source, gloss label text)
        characters,  // characters (a characterRanges source)
        wholeWord,   // the whole word is one unit (an explicitWords source)
    };

    // One inserted piece of a word: where it starts, how wide it is and how much of it shows.
    struct MaskSlice {
        CGFloat xOffset = 0;
        CGFloat width = 0;
        CGFloat reveal = 0;
        friend bool operator==(const MaskSlice&, const MaskSlice&) = default;
    };

    // One vertical band of a reveal mask; no width: the rest of the word.
    struct MaskBand {
        std::optional<CGFloat> width;
        bool isVisible = true;
        friend bool operator==(const MaskBand&, const MaskBand&) = default;
    };

    // A word's reveal mask: either the whole word scaled from its leading edge, or bands.
    struct RevealMask {
        // The horizontal scale of a whole-word reveal (at least 0.0001), or none for bands.
        std::optional<CGFloat> scale;
        std::vector<MaskBand> bands;
        friend bool operator==(const RevealMask&, const RevealMask&) = default;
        // Returns the mask as a view (applied to the word with leading alignment).
        DeclarativeUI::View view() const;
    };

    // Where a tap inside a word selects `selection`; no width: to the end of the word.
    struct VisualTapRegion {
        WordTap selection;
        CGFloat xOffset = 0;
        std::optional<CGFloat> width;
        friend bool operator==(const VisualTapRegion&, const VisualTapRegion&) = default;
    };

    // The part of a word a range covers: x from the word's leading edge and width; no width: the
    // whole word.
    struct CoveredSpan {
        CGFloat x = 0;
        std::optional<CGFloat> width;
        friend bool operator==(const CoveredSpan&, const CoveredSpan&) = default;
    };

    // Leading and trailing insets of a gloss inside its first and last word.
    struct GlossInsets {
        CGFloat leading = 0;
        CGFloat trailing = 0;
        friend bool operator==(const GlossInsets&, const GlossInsets&) = default;
    };

    // ---- Fields ------------------------------------------------------------------------------

    VurizDesignTokens::VurizTextStyle textStyle = VurizDesignTokens::VurizTextStyle::regular17();
    // The colour of every character no colour override covers.
    TextExt::ForegroundColor textColor = TextExt::ForegroundColor::primary();
    // The gap between words; none: the width of one space.
    std::optional<CGFloat> wordSpacing;
    DecoratedTextTokenizer::Source source = DecoratedTextTokenizer::Source::characterRanges("");
    std::vector<DecoratedSpan> spans;
    GlossLabelStyle glossStyle;
    CGFloat highlightCornerRadius = 0;
    DeclarativeUI::HorizontalAlignment alignment = DeclarativeUI::HorizontalAlignment::leading;
    // The smallest scale the view may shrink to; 1 or more: no shrinking.
    CGFloat minimumScaleFactor = 1;
    // The drawn fraction of underlines, and of strikethroughs without their own reveal.
    CGFloat lineReveal = 1;
    std::vector<Insertion> insertions;
    // Keeps the wider line spacing of bar decorations even when no span draws a bar.
    bool reservesBarSpacing = false;
    std::optional<WordInteraction> wordInteraction;

    // ---- Model -------------------------------------------------------------------------------

    // Returns the source of a plain string: utf16 for `utf16` offsets, else characterRanges.
    static DecoratedTextTokenizer::Source makeSource(std::string text, DecorationOffsets offsets);
    // Returns the gloss spans of `spans`, in order, ranges unchanged.
    static std::vector<GlossPlacement> glossPlacements(const std::vector<DecoratedSpan>& spans);
    // Returns the colour overrides / weight overrides of `spans`, in order, ranges unchanged.
    static std::vector<ColoredRange> colorOverrides(const std::vector<DecoratedSpan>& spans);
    static std::vector<WeightedRange> weightOverrides(const std::vector<DecoratedSpan>& spans);

    // ---- Widths, runs and masks --------------------------------------------------------------

    // Returns the unit of a word's own offsets for this text's source.
    OffsetUnit offsetUnit() const;
    // Returns the cut points of a text: 0, its length in `unit`, and every bound of the overrides
    // clamped into that span; ascending, without repeats.
    static std::vector<int> runBoundaries(const std::string& text, const std::vector<ColoredRange>& colorOverrides,
                                          const std::vector<WeightedRange>& weightOverrides, OffsetUnit unit);
    // Returns the piece of `text` between offsets `lower` and `upper` in `unit` (clamped into the text).
    static std::string substring(const std::string& text, int lower, int upper, OffsetUnit unit);
    // Returns the width of `text` from `range.lowerBound` to `range.upperBound`, measured run by run
    // in this text style's font at each run's weight.
    CGFloat textWidth(const std::string& text, IntRange range, const std::vector<WeightedRange>& weightOverrides,
                      OffsetUnit unit, const DeclarativeUI::TextMeasurer& measurer) const;
    // Returns the reveal mask of a word for the insertions that overlap it (a non-empty list).
    RevealMask revealMask(const DecoratedTextTokenizer::Token& token, const std::vector<Insertion>& insertions,
                          const std::vector<WeightedRange>& weightOverrides,
                          const DeclarativeUI::TextMeasurer& measurer) const;
    // Returns the bands of slices: for each slice (sorted by offset) the visible text before it, its
    // revealed part and its hidden part, then a visible rest. Widths never go below 0.
    static std::vector<MaskBand> maskBands(std::vector<MaskSlice> slices);

    // ---- Token frames and styled lines -------------------------------------------------------

    // Returns the token frames of a word whose frame in the flow is `rect`.
    std::vector<TokenFrame> tokenFrames(const DecoratedTextTokenizer::Token& token, const DecorationCoverage& coverage,
                                        const CGRect& rect, const DeclarativeUI::TextMeasurer& measurer) const;
    // Returns the four decoration layers (fills, highlights, underlines, strikethroughs) of the
    // collected token frames, positioned in the frames' coordinate space.
    DeclarativeUI::View styledLineLayers(const std::vector<TokenFrame>& frames) const;
    // Returns the index of the first insertion overlapping `range`, or -1.
    int insertionIndex(const IntRange& range) const;

    // ---- Glosses -----------------------------------------------------------------------------

    // Returns the flow's items: each run of tokens under one gloss, and every other token alone.
    std::vector<GlossSegment> glossSegments() const;
    // Returns the label of a gloss: its text in runs of its colour and weight overrides (UTF-16
    // units of the text), padded on its leading and trailing edges, on a rounded background.
    static DeclarativeUI::View glossLabel(const std::string& text, const std::vector<DecoratedSpan>& spans,
                                          const GlossLabelStyle& style);
    // Returns the part of a token that `range` covers; none when it covers nothing of it.
    std::optional<CoveredSpan> coveredSpan(const DecoratedTextTokenizer::Token& token, const IntRange& range,
                                           const std::vector<WeightedRange>& weightOverrides,
                                           const DeclarativeUI::TextMeasurer& measurer) const;
    // Returns how much of a segment's first word lies before the gloss and of its last word after it.
    GlossInsets glossInsets(const std::vector<DecoratedTextTokenizer::Token>& tokens, const IntRange& glossRange,
                            const DeclarativeUI::TextMeasurer& measurer) const;

    // ---- Word interaction --------------------------------------------------------------------

    // Returns the tap regions of a token, in the order of the tap selections (none without a word
    // interaction).
    std::vector<VisualTapRegion> visualTapRegions(const DecoratedTextTokenizer::Token& token,
                                                  const std::vector<WeightedRange>& weightOverrides,
                                                  const DeclarativeUI::TextMeasurer& measurer) const;

    // ---- The view ----------------------------------------------------------------------------

    // Returns the scales the view tries, largest first: 1 alone when `minimumScaleFactor` is 1 or
    // more, else 1, 1 − step, ... down to the minimum (the last value may repeat it).
    static std::vector<CGFloat> scaleCandidates(CGFloat minimumScaleFactor, CGFloat step);
    // Returns a copy drawn at scale `s`: text and label sizes, spacings, paddings and corner radii
    // scaled; spans, reveals and insertions unchanged; no further shrinking.
    DecoratedText scaled(CGFloat s) const;
    // Returns the gap between words: `wordSpacing`, else the width of one space in the style's font.
    CGFloat resolvedWordSpacing(const DeclarativeUI::TextMeasurer& measurer) const;
    // Returns the gap between lines: the font's leading, or, when any span draws a bar (or bar
    // spacing is reserved), the larger of that and the line height minus the cap height.
    CGFloat resolvedLineSpacing() const;
    // Returns the view of one flow item (a glossed group, or one word).
    DeclarativeUI::View segmentView(const GlossSegment& segment,
                                    const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer) const;
    // Returns the view of one word: its runs, its reveal mask, its frame reader and its tap handling.
    DeclarativeUI::View tokenView(const DecoratedTextTokenizer::Token& token,
                                  const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer) const;
    // Returns the decorations behind the flow: the styled-line layers, top-leading, not hit-testable.
    DeclarativeUI::View decorationLayer(const std::vector<TokenFrame>& frames) const;
    // Returns the flow of the text at its own scale, or, when it may shrink, the first scaled copy
    // whose height fits the offered height (the smallest when none does).
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
    // Returns the text's own writing direction: its first strong character's, or `layout` when it has
    // none (digits and signs only).
    DeclarativeUI::LayoutDirection writingDirection(DeclarativeUI::LayoutDirection layout) const;
};

// The resolved forms of a word's decorations.
struct PlacedFill {
    IntRange range;
    FillBox box;
    friend bool operator==(const PlacedFill&, const PlacedFill&) = default;
};
struct PlacedHighlight {
    IntRange range;
    DeclarativeUI::Color color;
    friend bool operator==(const PlacedHighlight&, const PlacedHighlight&) = default;
};
struct PlacedUnderline {
    IntRange range;
    DecoratedText::Underline underline;
    friend bool operator==(const PlacedUnderline&, const PlacedUnderline&) = default;
};
struct PlacedStrikethrough {
    IntRange range;
    DecoratedText::Strikethrough strikethrough;
    friend bool operator==(const PlacedStrikethrough&, const PlacedStrikethrough&) = default;
};
struct GlossPlacement {
    IntRange range;
    DecoratedText::Gloss gloss;
    friend bool operator==(const GlossPlacement&, const GlossPlacement&) = default;
};

// The decorations of one range (a word): bars keep ranges in the whole text's coordinates; colour and
// weight overrides count from the range's start. Glosses are not part of a coverage.
struct DecorationCoverage {
    std::vector<PlacedFill> fills;
    std::vector<PlacedHighlight> highlights;
    std::vector<PlacedUnderline> underlines;
    std::vector<PlacedStrikethrough> strikethroughs;
    std::vector<ColoredRange> colorOverrides;
    std::vector<WeightedRange> weightOverrides;

    DecorationCoverage() = default;
    // Clamps every span to `range` and keeps the non-empty ones, each kind in span order.
    DecorationCoverage(const std::vector<DecoratedText::DecoratedSpan>& spans, const IntRange& range);
    // Adds one span clamped to `range` when it covers any of it (what the constructor does per span).
    void add(const DecoratedText::DecoratedSpan& span, const IntRange& range);

    // Returns whether the coverage holds a fill, highlight, underline or strikethrough.
    bool hasBars() const {
        return !fills.empty() || !highlights.empty() || !underlines.empty() || !strikethroughs.empty();
    }
    friend bool operator==(const DecorationCoverage&, const DecorationCoverage&) = default;
};

}  // namespace VurizUI
