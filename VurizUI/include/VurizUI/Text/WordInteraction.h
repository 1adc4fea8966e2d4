// Word interaction: taps on a decorated text's words and the tooltip anchors of its active and hint
// words.
//
// Every word view carries a `WordInteractionModifier`. A tap inside one of the word's tap regions
// reports that region's selection, anchored at the tapped word; the first region (in the caller's
// order of precedence) wins; a tap outside every region reports the word itself. Taps do nothing
// without an interaction or without its `onTap`, while the active word ("decoratedTextActiveWord")
// and the hint word ("decoratedTextHintWord") are published as tooltip anchors whenever an
// interaction is given. Main thread only.
//   view.modifier(WordInteractionModifier{word, interaction, regions})
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VurizUI/Text/DecoratedText.h"

namespace VurizUI {

struct WordInteractionModifier {
    // The word the modified view shows (its text and range, no anchor range).
    DecoratedText::WordTap word;
    std::optional<DecoratedText::WordInteraction> interaction;
    std::vector<DecoratedText::VisualTapRegion> visualTapRegions;

    // Returns the tooltip anchor id of the word: active beats hint; none without an interaction.
    std::optional<std::string> anchorID() const;
    // Runs a tap at `x` (from the word's leading edge) through the interaction, when there is one.
    void handleTap(CGFloat x) const;
    // Calls `onTap` at most once: with the selection of the first region holding `x`, anchored at
    // the word's range, or with the word itself when no region holds it.
    static void dispatchTap(const DecoratedText::WordTap& word,
                            const std::vector<DecoratedText::VisualTapRegion>& regions,
                            const std::function<void(const DecoratedText::WordTap&)>& onTap, CGFloat x);

    DeclarativeUI::View body(DeclarativeUI::View content) const;
};

}  // namespace VurizUI
