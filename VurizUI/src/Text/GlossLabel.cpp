/*
 * Prepares glosses, the small labels shown above words, and works out where they sit. Tokens are
 * grouped by the gloss they share, the label is built from runs of uniform colour and weight, and
 * text measurement tells how much of the outer words a gloss leaves uncovered. The layout takes
 * insets of that kind and centres the label over the covered part, not over the whole words.
 * Sizing and placing go through the same geometry calculation, so the two agree.
 */
#include "VurizUI/Text/GlossLabel.h"

#include <algorithm>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/Unicode.h"

namespace VurizUI {

using DeclarativeUI::ProposedViewSize;
using DeclarativeUI::View;

std::vector<GlossSegment> DecoratedText::glossSegments() const {
    std::vector<IntRange> glossRanges;
    for (const auto& placement : glossPlacements(spans)) glossRanges.push_back(placement.range);
    std::vector<GlossSegment> segments;
    for (auto& token : DecoratedTextTokenizer::tokens(source, glossRanges)) {
        // Only neighbours are merged: a token joins the last segment when both have the same gloss
        // index. A token without a gloss gets a segment of its own, and a gloss interrupted by
        // another token would start a second segment.
        if (token.glossIndex && !segments.empty() && segments.back().glossIndex == token.glossIndex) {
            segments.back().tokens.push_back(std::move(token));
            continue;
        }
        // Copied before the token is moved away. The segment takes the id of its first token.
        const int id = token.id;
        const auto gloss = token.glossIndex;
        segments.push_back({id, gloss, {std::move(token)}});
    }
    return segments;
}

View DecoratedText::glossLabel(const std::string& text, const std::vector<DecoratedSpan>& spans,
                               const GlossLabelStyle& style) {
    using namespace DeclarativeUI;
    const Color foreground = style.textColor.color();
    const auto colours = colorOverrides(spans);
    const auto weights = weightOverrides(spans);
    // Each pair of neighbouring cuts bounds one run: {0, 2, 5} gives 0 to 2 and 2 to 5. The unit
    // must match the one passed to substring below, or the runs would be cut at the wrong places.
    const std::vector<int> cuts = runBoundaries(text, colours, weights, OffsetUnit::utf16);
    std::vector<View> runs;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int a = cuts[i];
        Font::Weight weight = style.textStyle.weight();
        // Testing only the run's start relies on a cut at both ends of each override. There is no
        // break, so the last matching override wins; the colour loop works the same way.
        for (const auto& w : weights) {
            if (w.range.lowerBound <= a && a < w.range.upperBound) weight = w.weight;
        }
        Color colour = foreground;
        for (const auto& c : colours) {
            if (c.range.lowerBound <= a && a < c.range.upperBound) colour = c.color;
        }
        runs.push_back(Text(substring(text, a, cuts[i + 1], OffsetUnit::utf16))
                           .font(Font::system(style.textStyle.size(), weight, style.textStyle.design()))
                           .foregroundColor(colour));
    }
    // A single run needs no stack. With fewer than two cuts there are no runs, and the label is an
    // empty stack with padding and background.
    View label = runs.size() == 1 ? runs.front() : HStack(HStackOptions{.spacing = 0}, std::move(runs));
    return label.padding(EdgeSet::horizontal(), style.horizontalPadding)
        .background(RoundedRectangle(style.cornerRadius, RoundedCornerStyle::continuous).fill(style.background));
}

// Gives the covered part of a token as an offset and width from the token's left edge. No result
// means no overlap; a missing width means the whole token is covered. For token 4 to 9 and range 6
// to 12, the overlap 6 to 9 becomes 2 to 5, so x is the width of the first two units and the width
// is that of the next three.
std::optional<DecoratedText::CoveredSpan> DecoratedText::coveredSpan(
    const DecoratedTextTokenizer::Token& token, const IntRange& range,
    const std::vector<WeightedRange>& weightOverrides, const DeclarativeUI::TextMeasurer& measurer) const {
    const IntRange clamped = range.clamped(token.range);
    if (clamped.isEmpty()) return std::nullopt;
    // Whole-word offsets cannot split a token, so partial overlap counts as full. Full cover also
    // needs no measuring.
    if (clamped == token.range || offsetUnit() == OffsetUnit::wholeWord) return CoveredSpan{0, std::nullopt};
    const int a = clamped.lowerBound - token.range.lowerBound;
    const int b = clamped.upperBound - token.range.lowerBound;
    return CoveredSpan{textWidth(token.text, {0, a}, weightOverrides, offsetUnit(), measurer),
                       textWidth(token.text, {a, b}, weightOverrides, offsetUnit(), measurer)};
}

// Returns the uncovered width before the gloss in the first token and after it in the last. With
// one token both are measured on that token. If either end token lies outside the gloss, the
// default insets are returned.
DecoratedText::GlossInsets DecoratedText::glossInsets(const std::vector<DecoratedTextTokenizer::Token>& tokens,
                                                      const IntRange& glossRange,
                                                      const DeclarativeUI::TextMeasurer& measurer) const {
    if (tokens.empty()) return {};
    const auto& first = tokens.front();
    const auto& last = tokens.back();
    // Weights are looked up per token because they change how wide the text measures.
    const auto firstWeights = DecorationCoverage(spans, first.range).weightOverrides;
    const auto lastWeights = DecorationCoverage(spans, last.range).weightOverrides;
    const auto head = coveredSpan(first, glossRange, firstWeights, measurer);
    const auto tail = coveredSpan(last, glossRange, lastWeights, measurer);
    if (!head || !tail) return {};
    // The length must be in the same unit as the offsets, so that {0, length} spans the whole
    // token; a whole word counts as one.
    int length = 1;
    switch (offsetUnit()) {
        case OffsetUnit::utf16:
            length = static_cast<int>(Foundation::Unicode::utf16Length(last.text));
            break;
        case OffsetUnit::characters:
            length = static_cast<int>(Foundation::Unicode::graphemeCount(last.text));
            break;
        case OffsetUnit::wholeWord:
            length = 1;
            break;
    }
    const CGFloat whole = textWidth(last.text, {0, length}, lastWeights, offsetUnit(), measurer);
    // A fully covered last token has x 0 and no width, so the trailing inset is whole minus whole,
    // or 0. If it is 40 wide and covered from 0 to 30, the inset is 10.
    return {head->x, whole - (tail->x + tail->width.value_or(whole))};
}

// The centre is the middle of the covered part. If the label would start left of the words,
// overhang turns negative and everything shifts right by that amount. With no insets, a label of
// 60 over words of 40 has centre 20 and overhang -10, giving width 60, words at 10 and label
// centre at 30.
GlossLabelLayout::Geometry GlossLabelLayout::geometry(CGSize label, CGSize words) const {
    const CGFloat centre = (leadingInset + words.width - trailingInset) * 0.5;
    const CGFloat overhang = std::min(centre - label.width * 0.5, CGFloat(0));
    return {CGSize{std::max(words.width, centre + label.width * 0.5) - overhang, spacing + label.height + words.height},
            -overhang, centre - overhang};
}

CGSize GlossLabelLayout::sizeThatFits(const ProposedViewSize&, DeclarativeUI::LayoutSubviews subviews,
                                      std::any&) const {
    // The order of subviews is fixed: label first, words second. The proposed size is ignored, and
    // with fewer than two subviews the size is zero and nothing is placed.
    if (subviews.size() < 2) return {};
    return geometry(subviews[0].sizeThatFits(ProposedViewSize::unspecified()),
                    subviews[1].sizeThatFits(ProposedViewSize::unspecified()))
        .size;
}

void GlossLabelLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize&,
                                     DeclarativeUI::LayoutSubviews subviews, std::any&) const {
    using DeclarativeUI::UnitPoint;
    if (subviews.size() < 2) return;
    const CGSize label = subviews[0].sizeThatFits(ProposedViewSize::unspecified());
    const CGSize words = subviews[1].sizeThatFits(ProposedViewSize::unspecified());
    const Geometry g = geometry(label, words);
    // Words hang from the bottom edge and the label from the top, so the configured spacing stays
    // between them when the bounds have the size computed above.
    subviews[1].place({bounds.minX() + g.wordsX, bounds.maxY()}, UnitPoint::bottomLeading(),
                      ProposedViewSize::from(words));
    subviews[0].place({bounds.minX() + g.labelCenterX, bounds.minY()}, UnitPoint::top(), ProposedViewSize::from(label));
}

}  // namespace VurizUI
