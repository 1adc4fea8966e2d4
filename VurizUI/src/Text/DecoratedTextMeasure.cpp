// Widths inside a word, run boundaries and the insertion reveal mask.
#include <algorithm>
#include <set>

#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/Unicode.h"
#include "VurizUI/Text/DecoratedText.h"
#include "VurizUI/Text/UIFontExt.h"

namespace VurizUI {

namespace {

// The highest offset a range into `text` can reach in the given unit. A whole word counts as 1
// whatever its text holds, so its only boundaries are 0 and 1.
int measureTextLength(const std::string& text, DecoratedText::OffsetUnit unit) {
    switch (unit) {
        case DecoratedText::OffsetUnit::utf16:
            return static_cast<int>(Foundation::Unicode::utf16Length(text));
        case DecoratedText::OffsetUnit::characters:
            return static_cast<int>(Foundation::Unicode::graphemeCount(text));
        case DecoratedText::OffsetUnit::wholeWord:
            return 1;
    }
    return 0;
}

// The weight of the last override whose range holds `offset`.
std::optional<DeclarativeUI::Font::Weight> measureWeightAt(const std::vector<WeightedRange>& overrides, int offset) {
    std::optional<DeclarativeUI::Font::Weight> weight;
    for (const auto& o : overrides) {
        // The loop runs on after a match so that a later override replaces an earlier one. Upper
        // bounds are exclusive: an override 2..<4 applies at 3 but not at 4.
        if (o.range.lowerBound <= offset && offset < o.range.upperBound) weight = o.weight;
    }
    return weight;
}

}  // namespace

// Collects the start, the end and both edges of every override, sorted and without duplicates, so
// that neither weight nor colour changes between two neighbours. For a length of 5, a colour over
// 1..<3 and a weight over 2..<9 give 0, 1, 2, 3, 5. Two entries mean one run, which `wordView`
// draws as plain text; an empty text gives the single entry 0.
std::vector<int> DecoratedText::runBoundaries(const std::string& text, const std::vector<ColoredRange>& colorOverrides,
                                              const std::vector<WeightedRange>& weightOverrides, OffsetUnit unit) {
    const int n = measureTextLength(text, unit);
    std::set<int> cuts{0, n};
    const auto add = [&](const IntRange& r) {
        cuts.insert(std::clamp(r.lowerBound, 0, n));
        cuts.insert(std::clamp(r.upperBound, 0, n));
    };
    for (const auto& o : colorOverrides) add(o.range);
    for (const auto& o : weightOverrides) add(o.range);
    return {cuts.begin(), cuts.end()};
}

std::string DecoratedText::substring(const std::string& text, int lower, int upper, OffsetUnit unit) {
    switch (unit) {
        case OffsetUnit::wholeWord:
            // A whole word cannot be cut: a range that includes 0..<1 yields all of it, and a
            // narrower one yields nothing.
            return lower <= 0 && upper >= 1 ? text : std::string();
        case OffsetUnit::characters: {
            const int count = static_cast<int>(Foundation::Unicode::graphemeCount(text));
            const int c = std::clamp(lower, 0, count);
            // Clamping the upper bound from `c` upwards turns a reversed range into an empty
            // piece, so the length `d - c` is never negative when it is cast to an unsigned size.
            const int d = std::clamp(upper, c, count);
            return std::string(
                Foundation::Unicode::graphemeSlice(text, static_cast<std::size_t>(c), static_cast<std::size_t>(d - c)));
        }
        case OffsetUnit::utf16: {
            // These offsets count UTF-16 units while the text is UTF-8, so the cut is made on a
            // converted copy and the piece is converted back.
            const std::u16string units = Foundation::Unicode::utf16(text);
            const int length = static_cast<int>(units.size());
            const int c = std::clamp(lower, 0, length);
            const int d = std::clamp(upper, c, length);
            return Foundation::Unicode::utf8(
                std::u16string_view(units).substr(static_cast<std::size_t>(c), static_cast<std::size_t>(d - c)));
        }
    }
    return {};
}

// Cuts the range at the edges of the weight overrides, measures each piece in its own font and
// adds up the widths. Colour plays no part, as it does not change an advance. With a bold override
// 2..<6, the range 0..<4 is measured as 0..<2 in the style's weight plus 2..<4 in bold. Offsets
// count from the start of `text`, as do those of the overrides.
CGFloat DecoratedText::textWidth(const std::string& text, IntRange range,
                                 const std::vector<WeightedRange>& weightOverrides, OffsetUnit unit,
                                 const DeclarativeUI::TextMeasurer& measurer) const {
    const int a = range.lowerBound;
    const int b = range.upperBound;
    std::set<int> cuts{a, b};
    for (const auto& o : weightOverrides) {
        // The min and max keep the clamp's limits in order even for a reversed range. An override
        // outside the range collapses onto one of its ends, where the set already has a cut.
        cuts.insert(std::clamp(o.range.lowerBound, std::min(a, b), std::max(a, b)));
        cuts.insert(std::clamp(o.range.upperBound, std::min(a, b), std::max(a, b)));
    }
    const std::vector<int> points(cuts.begin(), cuts.end());
    CGFloat width = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const int c = points[i];
        const int d = points[i + 1];
        if (!(c < d)) continue;
        const std::string piece = substring(text, c, d, unit);
        if (piece.empty()) continue;
        // Every override edge within the range is a cut, so the weight at the first offset holds
        // for the whole piece.
        const auto weight = measureWeightAt(weightOverrides, c).value_or(textStyle.weight());
        const UIKit::UIFont font =
            UIFontExt::textStyle(VurizDesignTokens::VurizTextStyle(textStyle.size(), weight, textStyle.design()));
        width += measurer.measure({.text = piece, .font = font}).size.width;
    }
    return width;
}

// Lays the slices out as a row of bands: the gap before each slice, its revealed part, its hidden
// part, and one open band at the end. A slice at 10, 20 wide and half revealed, gives 10 visible,
// 10 visible, 10 hidden, then the rest visible. If a second slice starts at 20 with the same
// width, fully revealed, it adds only its stretch from 30 to 40.
std::vector<DecoratedText::MaskBand> DecoratedText::maskBands(std::vector<MaskSlice> slices) {
    // `cursor` only moves right, so the slices must come in order of their start. Among equal
    // starts the stable sort keeps the order of the insertions, and the earlier one decides the
    // shared part.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const MaskSlice& l, const MaskSlice& r) { return l.xOffset < r.xOffset; });
    std::vector<MaskBand> bands;
    CGFloat cursor = 0;
    for (const MaskSlice& s : slices) {
        // A slice that starts inside an earlier one keeps only its part past that one's end, so the
        // bands never go negative and every band stays where its text is.
        const CGFloat start = std::max(s.xOffset, cursor);
        const CGFloat end = s.xOffset + s.width;
        const CGFloat revealedEnd = s.xOffset + s.width * s.reveal;
        // A slice lying wholly inside an earlier one has `end` before `start`; the inner max then
        // makes the clamp's upper limit 0, and both of its bands come out empty.
        const CGFloat revealed = std::clamp(revealedEnd - start, CGFloat(0), std::max(CGFloat(0), end - start));
        const CGFloat hidden = std::max(CGFloat(0), end - start - revealed);
        bands.push_back({std::max(CGFloat(0), s.xOffset - cursor), true});
        bands.push_back({revealed, true});
        bands.push_back({hidden, false});
        // The max keeps a short slice inside a longer one from pulling the cursor back.
        cursor = std::max(cursor, end);
    }
    // Without a width this band takes what is left of the row, so text after the last slice stays
    // visible.
    bands.push_back({std::nullopt, true});
    return bands;
}

// Answers with either a scale for the whole word or bands for parts of it; `view()` looks at the
// scale first. Insertion ranges count from the start of the source, while the widths need offsets
// from the start of the word.
DecoratedText::RevealMask DecoratedText::revealMask(const DecoratedTextTokenizer::Token& token,
                                                    const std::vector<Insertion>& insertions,
                                                    const std::vector<WeightedRange>& weightOverrides,
                                                    const DeclarativeUI::TextMeasurer& measurer) const {
    const int lo = token.range.lowerBound;
    const int hi = token.range.upperBound;
    const bool wholeWords = source.kind() == DecoratedTextTokenizer::Source::Kind::explicitWords;
    std::vector<MaskSlice> slices;
    std::optional<CGFloat> coveringReveal;
    for (const Insertion& insertion : insertions) {
        // Limits the insertion to the word. One that lies wholly before it ends up with both
        // bounds at `lo`, one wholly after it with both at `hi`.
        const int lower = insertion.range.lowerBound < lo ? lo : std::min(insertion.range.lowerBound, hi);
        const int upper = insertion.range.upperBound > hi ? hi : std::max(insertion.range.upperBound, lo);
        // An insertion that misses the word shows nothing of it and hides nothing of it.
        if (lower == upper) continue;
        if ((lower == lo && upper == hi) || wholeWords) {
            // The whole word follows the first insertion that covers it.
            if (!coveringReveal) coveringReveal = insertion.reveal;
            continue;
        }
        // For a word at 10..<15 and an insertion 12..<20, `a` is 2 and `b` is 5: the slice starts
        // after the width of the first two units and is as wide as the other three.
        const int a = lower - lo;
        const int b = upper - lo;
        slices.push_back({textWidth(token.text, {0, a}, weightOverrides, offsetUnit(), measurer),
                          textWidth(token.text, {a, b}, weightOverrides, offsetUnit(), measurer), insertion.reveal});
    }
    // A covering insertion outranks any partial slices gathered so far. The small floor keeps the
    // scale above zero, as a transform with a zero scale has no inverse.
    if (coveringReveal) return {std::max(*coveringReveal, CGFloat(0.0001)), {}};
    return {std::nullopt, maskBands(std::move(slices))};
}

DeclarativeUI::View DecoratedText::RevealMask::view() const {
    using namespace DeclarativeUI;
    // Scaling from the leading edge uncovers the word from that side while its height stays full.
    if (scale) return Rectangle().fill(Color::black()).scaleEffect(*scale, 1, UnitPoint::leading());
    std::vector<View> children;
    for (const MaskBand& band : bands) {
        // A hidden band is still laid out, only transparent, because it has to hold its width for
        // the bands after it.
        View rect = Rectangle().fill(Color::black()).opacity(band.isVisible ? 1 : 0);
        if (band.width) rect = rect.frame(*band.width, std::nullopt);
        children.push_back(rect);
    }
    // The band widths are positions in the text, so any spacing would push the later bands off
    // their letters.
    return HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 0}, std::move(children));
}

}  // namespace VurizUI
