// The decorated text's view: shrinking by scale candidates, the word flow, word and segment views and
// the decoration layer behind the flow.
#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Layouts/HFlow.h"
#include "VurizUI/Text/GlossLabel.h"
#include "VurizUI/Text/StyledLine.h"
#include "VurizUI/Text/TokenFrames.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/Text/WordInteraction.h"

namespace VurizUI {

using DeclarativeUI::View;

namespace {

// One scale's flow. The frames its words publish come back after layout; they are kept here and drawn
// behind the words at the next evaluation (equal frames end the round trip).
struct DecoratedTextFlow {
    DecoratedText text;

    View body(DeclarativeUI::Context& context) const {
        using namespace DeclarativeUI;
        auto frames = context.state(std::vector<TokenFrame>{});
        const auto measurer = context.textMeasurer();
        std::vector<View> items;
        const auto segments = text.glossSegments();
        View content = ForEach(
            segments, [](const GlossSegment& s) { return ViewID(s.id); },
            [&](const GlossSegment& s) { return text.segmentView(s, measurer); });
        View flow = HFlow(text.alignment, VerticalAlignment::bottom, text.resolvedWordSpacing(*measurer),
                          text.resolvedLineSpacing(), [&] { return content; });
        return flow.coordinateSpace(decoratedTextFlowSpace)
            .background(text.decorationLayer(frames.get()))
            .onPreferenceChange<TokenFrameKey>([frames](const std::vector<TokenFrame>& value) mutable {
                if (!(frames.get() == value)) frames.set(value);
            });
    }
};

}  // namespace

std::vector<CGFloat> DecoratedText::scaleCandidates(CGFloat minimumScaleFactor, CGFloat step) {
    if (minimumScaleFactor >= 1) return {1};
    const double quotient = std::ceil((1.0 - static_cast<double>(minimumScaleFactor)) / static_cast<double>(step));
    const int n = std::max(1, static_cast<int>(std::min(quotient, 1e6)));
    std::vector<CGFloat> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) out.push_back(std::max(1 - step * i, minimumScaleFactor));
    return out;
}

DecoratedText DecoratedText::scaled(CGFloat s) const {
    DecoratedText copy = *this;
    copy.textStyle = VurizDesignTokens::VurizTextStyle(textStyle.size() * s, textStyle.weight(), textStyle.design());
    if (wordSpacing) copy.wordSpacing = *wordSpacing * s;
    const auto& label = glossStyle.textStyle;
    copy.glossStyle.textStyle = VurizDesignTokens::VurizTextStyle(label.size() * s, label.weight(), label.design());
    copy.glossStyle.cornerRadius = glossStyle.cornerRadius * s;
    copy.glossStyle.horizontalPadding = glossStyle.horizontalPadding * s;
    copy.glossStyle.spacing = glossStyle.spacing * s;
    copy.highlightCornerRadius = highlightCornerRadius * s;
    copy.minimumScaleFactor = 1;
    return copy;
}

CGFloat DecoratedText::resolvedWordSpacing(const DeclarativeUI::TextMeasurer& measurer) const {
    if (wordSpacing) return *wordSpacing;
    // A no-break space has the space's advance, and no measurer drops it as white space at a line's end.
    return measurer.measure({.text = "\u00A0", .font = UIFontExt::textStyle(textStyle)}).size.width;
}

CGFloat DecoratedText::resolvedLineSpacing() const {
    const UIKit::UIFont font = UIFontExt::textStyle(textStyle);
    const bool bars = reservesBarSpacing || std::any_of(spans.begin(), spans.end(),
                                                        [](const DecoratedSpan& s) { return s.decoration.drawsBar(); });
    return bars ? std::max(font.leading(), font.lineHeight() - font.capHeight()) : font.leading();
}

View DecoratedText::tokenView(const DecoratedTextTokenizer::Token& token,
                              const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer) const {
    using namespace DeclarativeUI;
    const DecorationCoverage coverage(spans, token.range);
    const Color base = textColor.color();
    const OffsetUnit unit = offsetUnit();

    // Runs: one text per stretch of one colour and one weight; the later override wins.
    const std::vector<int> cuts = runBoundaries(token.text, coverage.colorOverrides, coverage.weightOverrides, unit);
    std::vector<View> runs;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int a = cuts[i];
        Font::Weight weight = textStyle.weight();
        for (const auto& w : coverage.weightOverrides) {
            if (w.range.lowerBound <= a && a < w.range.upperBound) weight = w.weight;
        }
        Color colour = base;
        for (const auto& c : coverage.colorOverrides) {
            if (c.range.lowerBound <= a && a < c.range.upperBound) colour = c.color;
        }
        runs.push_back(Text(substring(token.text, a, cuts[i + 1], unit))
                           .font(Font::system(textStyle.size(), weight, textStyle.design()))
                           .foregroundColor(colour));
    }
    View word = runs.size() == 1 ? runs.front() : HStack(HStackOptions{.spacing = 0}, std::move(runs));

    std::vector<Insertion> overlapping;
    for (const auto& insertion : insertions) {
        if (insertion.range.overlaps(token.range)) overlapping.push_back(insertion);
    }
    if (!overlapping.empty()) {
        word =
            word.mask(revealMask(token, overlapping, coverage.weightOverrides, *measurer).view(), Alignment::leading());
    }

    if (coverage.hasBars()) {
        const DecoratedText self = *this;
        word = word.background(GeometryReader([self, token, coverage, measurer](const GeometryProxy& proxy) {
            return View(Color::clear())
                .preference<TokenFrameKey>(self.tokenFrames(
                    token, coverage, proxy.frame(CoordinateSpace::named(decoratedTextFlowSpace)), *measurer));
        }));
    }

    return word.modifier(WordInteractionModifier{{token.text, token.range, std::nullopt},
                                                 wordInteraction,
                                                 visualTapRegions(token, coverage.weightOverrides, *measurer)});
}

View DecoratedText::segmentView(const GlossSegment& segment,
                                const std::shared_ptr<const DeclarativeUI::TextMeasurer>& measurer) const {
    using namespace DeclarativeUI;
    const auto placements = glossPlacements(spans);
    if (!segment.glossIndex || *segment.glossIndex < 0 ||
        static_cast<std::size_t>(*segment.glossIndex) >= placements.size()) {
        return tokenView(segment.tokens.front(), measurer);
    }
    const GlossPlacement& placement = placements[static_cast<std::size_t>(*segment.glossIndex)];
    const GlossInsets insets = glossInsets(segment.tokens, placement.range, *measurer);
    View words =
        HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = resolvedWordSpacing(*measurer)},
               {ForEach(
                   segment.tokens, [](const DecoratedTextTokenizer::Token& t) { return ViewID(t.id); },
                   [&](const DecoratedTextTokenizer::Token& t) { return tokenView(t, measurer); })});
    return CustomLayout(std::make_shared<GlossLabelLayout>(insets.leading, insets.trailing, glossStyle.spacing),
                        {glossLabel(placement.gloss.text, placement.gloss.spans, glossStyle), words})
        .padding(EdgeSet::top(), glossStyle.spacing);
}

View DecoratedText::decorationLayer(const std::vector<TokenFrame>& frames) const {
    using namespace DeclarativeUI;
    return ZStack(Alignment::topLeading(), {styledLineLayers(frames)}).allowsHitTesting(false);
}

View DecoratedText::body(DeclarativeUI::Context&) const {
    using namespace DeclarativeUI;
    if (!(minimumScaleFactor < 1)) return DecoratedTextFlow{*this};
    std::vector<View> candidates;
    for (CGFloat s : scaleCandidates(minimumScaleFactor, 0.05)) candidates.push_back(DecoratedTextFlow{scaled(s)});
    return ViewThatFits(std::move(candidates), FitAxes{.horizontal = false, .vertical = true});
}

}  // namespace VurizUI
