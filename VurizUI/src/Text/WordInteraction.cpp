/*
 * Makes a word and selected parts of it tappable, and marks the word as a tooltip anchor when it
 * is the active or hinted one. Tap selections are cut to the token and measured into horizontal
 * regions; a tap in a region reports its selection, a tap elsewhere the word itself. The order of
 * the regions settles overlaps, the first match winning both in the dispatch by x and in the
 * layered tap targets.
 */
#include "VurizUI/Text/WordInteraction.h"

#include <algorithm>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Tooltip/TooltipAnchor.h"

namespace VurizUI {

using DeclarativeUI::View;

std::vector<DecoratedText::VisualTapRegion> DecoratedText::visualTapRegions(
    const DecoratedTextTokenizer::Token& token, const std::vector<WeightedRange>& weightOverrides,
    const DeclarativeUI::TextMeasurer& measurer) const {
    std::vector<VisualTapRegion> regions;
    if (!wordInteraction) return regions;
    for (const WordTap& selection : wordInteraction->tapSelections) {
        const IntRange clamped = selection.range.clamped(token.range);
        if (clamped.isEmpty()) continue;
        if (clamped == token.range || offsetUnit() == OffsetUnit::wholeWord) {
            // A region without a width runs from its offset to the word's end, here across the
            // whole word, so nothing has to be measured.
            regions.push_back({selection, 0, std::nullopt});
            continue;
        }
        const int a = clamped.lowerBound - token.range.lowerBound;
        const int b = clamped.upperBound - token.range.lowerBound;
        regions.push_back({selection, textWidth(token.text, {0, a}, weightOverrides, offsetUnit(), measurer),
                           textWidth(token.text, {a, b}, weightOverrides, offsetUnit(), measurer)});
    }
    return regions;
}

// The active word is tested first, so a word that is both active and hinted gets the active
// anchor. With no id, the anchor modifier publishes no frame.
std::optional<std::string> WordInteractionModifier::anchorID() const {
    if (!interaction) return std::nullopt;
    if (interaction->activeWord && *interaction->activeWord == word.range) {
        return DecoratedText::WordInteraction::activeWordAnchorID;
    }
    if (interaction->hintWord && *interaction->hintWord == word.range) {
        return DecoratedText::WordInteraction::hintWordAnchorID;
    }
    return std::nullopt;
}

// Regions are half-open: with offset 20 and width 30, x = 20 hits and x = 50 does not, so two
// touching regions do not both claim the point between them. The report carries the selection's
// uncut range, which may reach beyond this word, together with the word's own range. A tap outside
// the regions leaves that last value empty.
void WordInteractionModifier::dispatchTap(const DecoratedText::WordTap& word,
                                          const std::vector<DecoratedText::VisualTapRegion>& regions,
                                          const std::function<void(const DecoratedText::WordTap&)>& onTap, CGFloat x) {
    for (const auto& region : regions) {
        const bool inside = x >= region.xOffset && (!region.width || x < region.xOffset + *region.width);
        if (!inside) continue;
        if (onTap) onTap({region.selection.text, region.selection.range, word.range});
        return;
    }
    if (onTap) onTap({word.text, word.range, std::nullopt});
}

void WordInteractionModifier::handleTap(CGFloat x) const {
    if (!interaction) return;
    dispatchTap(word, visualTapRegions, interaction->onTap, x);
}

View WordInteractionModifier::body(View content) const {
    using namespace DeclarativeUI;
    View shaped = content.contentShape(Rectangle());
    if (interaction && interaction->onTap) {
        // The framework reports which view a tap lands on, not where inside it; so each region
        // becomes a tap target of its own, the earlier regions above the later ones and the whole
        // word below them all. A tap then reaches exactly what dispatching its x would reach.
        const auto onTap = interaction->onTap;
        const DecoratedText::WordTap itself{word.text, word.range, std::nullopt};
        std::vector<View> layers;
        layers.push_back(
            View(Color::clear()).contentShape(Rectangle()).onTapGesture([onTap, itself] { onTap(itself); }));
        // Goes backwards because a ZStack puts later layers on top, so the first region must be
        // added last to win an overlap.
        for (auto it = visualTapRegions.rbegin(); it != visualTapRegions.rend(); ++it) {
            const auto& region = *it;
            const DecoratedText::WordTap report{region.selection.text, region.selection.range, word.range};
            View target =
                View(Color::clear()).contentShape(Rectangle()).onTapGesture([onTap, report] { onTap(report); });
            // A clear filler as wide as the offset pushes the target into place. It has no gesture
            // of its own, and neither has the Spacer that takes up the rest of the row after a
            // target of fixed width. Negative measurements are raised to 0 before they become
            // frame sizes.
            std::vector<View> row{View(Color::clear()).frame(std::max(CGFloat(0), region.xOffset), std::nullopt)};
            if (region.width) {
                row.push_back(target.frame(std::max(CGFloat(0), *region.width), std::nullopt));
                row.push_back(Spacer(0));
            } else {
                row.push_back(target);
            }
            layers.push_back(HStack(HStackOptions{.spacing = 0}, std::move(row)));
        }
        shaped = shaped.overlay(ZStack(Alignment::topLeading(), std::move(layers)));
    }
    return shaped.modifier(TooltipAnchorModifier{anchorID()});
}

}  // namespace VurizUI
