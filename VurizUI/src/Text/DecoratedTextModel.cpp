// The decorated text's vocabulary: sources of plain strings, span extraction and the coverage of a word.
#include "VurizUI/Text/DecoratedText.h"

namespace VurizUI {

bool operator==(const DecoratedText::Gloss& l, const DecoratedText::Gloss& r) {
    return l.text == r.text && l.spans == r.spans;
}

// The choice of offsets lives on in the source's kind, from which `offsetUnit()` reads the unit
// back.
DecoratedTextTokenizer::Source DecoratedText::makeSource(std::string text, DecorationOffsets offsets) {
    return offsets == DecorationOffsets::utf16 ? DecoratedTextTokenizer::Source::utf16(std::move(text))
                                               : DecoratedTextTokenizer::Source::characterRanges(std::move(text));
}

// Keeps the glosses in span order and skips other decorations, so an index here counts glosses
// only: among a fill, a gloss, an underline and a gloss, the last has index 1. The flow looks up a
// segment's `glossIndex` in this list, so its order must match that of the gloss ranges given to
// the tokenizer.
std::vector<GlossPlacement> DecoratedText::glossPlacements(const std::vector<DecoratedSpan>& spans) {
    std::vector<GlossPlacement> out;
    for (const DecoratedSpan& span : spans) {
        if (const Gloss* gloss = span.decoration.asGloss()) out.push_back({span.range, *gloss});
    }
    return out;
}

// Span order is kept because, where overrides overlap, the later one wins.
std::vector<ColoredRange> DecoratedText::colorOverrides(const std::vector<DecoratedSpan>& spans) {
    std::vector<ColoredRange> out;
    for (const DecoratedSpan& span : spans) {
        if (const auto* c = span.decoration.asColorOverride()) out.push_back({span.range, c->color});
    }
    return out;
}

std::vector<WeightedRange> DecoratedText::weightOverrides(const std::vector<DecoratedSpan>& spans) {
    std::vector<WeightedRange> out;
    for (const DecoratedSpan& span : spans) {
        if (const auto* w = span.decoration.asFontWeight()) out.push_back({span.range, w->weight});
    }
    return out;
}

// Uses the tokenizer's own split, so the ranges are those of the words it finds for the same text
// and offsets.
std::vector<DecoratedText::WordTap> DecoratedText::WordTap::words(const std::string& text, DecorationOffsets offsets) {
    std::vector<WordTap> out;
    for (const auto& word : DecoratedTextTokenizer::wordRanges(makeSource(text, offsets))) {
        out.push_back({word.text, word.range, std::nullopt});
    }
    return out;
}

DecoratedText::OffsetUnit DecoratedText::offsetUnit() const {
    switch (source.kind()) {
        case DecoratedTextTokenizer::Source::Kind::utf16:
            return OffsetUnit::utf16;
        case DecoratedTextTokenizer::Source::Kind::characterRanges:
            return OffsetUnit::characters;
        case DecoratedTextTokenizer::Source::Kind::explicitWords:
            return OffsetUnit::wholeWord;
    }
    return OffsetUnit::characters;
}

// The position in `insertions` of the first one, in list order, that overlaps the range, or -1 if
// none does.
int DecoratedText::insertionIndex(const IntRange& range) const {
    for (std::size_t i = 0; i < insertions.size(); ++i) {
        if (range.overlaps(insertions[i].range)) return static_cast<int>(i);
    }
    return -1;
}

DecorationCoverage::DecorationCoverage(const std::vector<DecoratedText::DecoratedSpan>& spans, const IntRange& range) {
    for (const auto& span : spans) add(span, range);
}

// Files the part of a span that falls within one word. Spans have to be added in their original
// order, since later overrides win.
void DecorationCoverage::add(const DecoratedText::DecoratedSpan& span, const IntRange& range) {
    const IntRange clamped = span.range.clamped(range);
    if (clamped.isEmpty()) return;
    // Two kinds of offsets are stored. For a word at 10..<15 and a span 12..<20, fills, highlights
    // and lines keep 12..<15, counted in the source, while colour and weight overrides get 2..<5,
    // counted from the word's start as `runBoundaries` and `textWidth` expect.
    const IntRange shifted{clamped.lowerBound - range.lowerBound, clamped.upperBound - range.lowerBound};
    const auto& d = span.decoration;
    // A decoration that matches no branch, such as a gloss, adds nothing here; glosses are
    // gathered by `glossPlacements`.
    if (const auto* fill = d.asFill()) {
        fills.push_back({clamped, FillBox{fill->color, fill->cornerRadius}});
    } else if (const auto* highlight = d.asHighlight()) {
        highlights.push_back({clamped, highlight->color});
    } else if (const auto* underline = d.asUnderline()) {
        underlines.push_back({clamped, *underline});
    } else if (const auto* strike = d.asStrikethrough()) {
        strikethroughs.push_back({clamped, *strike});
    } else if (const auto* colour = d.asColorOverride()) {
        colorOverrides.push_back({shifted, colour->color});
    } else if (const auto* weight = d.asFontWeight()) {
        weightOverrides.push_back({shifted, weight->weight});
    }
}

}  // namespace VurizUI
