// Gloss labels: the small labels a decorated text shows above groups of words.
//
// The words under one gloss form one `GlossSegment` (one item of the flow, so they never wrap
// apart); every other word is a segment of its own. `GlossLabelLayout` centres the label over the
// covered part of the words — the insets say how much of the first and last word lies outside the
// gloss — and widens the segment where the label is wider than the words, never clipping the label
// or spreading the words. Main thread only for the views; the geometry is pure.
//   GlossLabelLayout(30, 0, 4).geometry({60, 20}, {40, 21})   // 65 wide, label centred at 35
#pragma once

#include <any>
#include <optional>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Layout.h"
#include "VurizUI/Text/DecoratedText.h"

namespace VurizUI {

// One item of a decorated text's flow: one unglossed word, or the words under one gloss.
struct GlossSegment {
    // The id of the segment's first token.
    int id = 0;
    std::optional<int> glossIndex;
    std::vector<DecoratedTextTokenizer::Token> tokens;
    friend bool operator==(const GlossSegment&, const GlossSegment&) = default;
};

// Places a gloss label (first subview) centred over the covered part of its words (second subview).
class GlossLabelLayout final : public DeclarativeUI::Layout {
public:
    // Where the two subviews go for given ideal sizes, from the segment's top-leading corner.
    struct Geometry {
        CGSize size;
        // The words' leading edge.
        CGFloat wordsX = 0;
        // The label's horizontal centre.
        CGFloat labelCenterX = 0;
        friend bool operator==(const Geometry&, const Geometry&) = default;
    };

    GlossLabelLayout(CGFloat leadingInset, CGFloat trailingInset, CGFloat spacing)
        : leadingInset(leadingInset), trailingInset(trailingInset), spacing(spacing) {}

    // Returns the geometry of a label of `label` size over words of `words` size.
    Geometry geometry(CGSize label, CGSize words) const;

    CGSize sizeThatFits(const DeclarativeUI::ProposedViewSize& proposal, DeclarativeUI::LayoutSubviews subviews,
                        std::any& cache) const override;
    void placeSubviews(const CGRect& bounds, const DeclarativeUI::ProposedViewSize& proposal,
                       DeclarativeUI::LayoutSubviews subviews, std::any& cache) const override;
    std::string_view typeName() const override { return "GlossLabelLayout"; }

    // The width of the first word before the gloss, and of the last word after it.
    CGFloat leadingInset;
    CGFloat trailingInset;
    // The vertical gap between the label and the words.
    CGFloat spacing;
};

}  // namespace VurizUI
