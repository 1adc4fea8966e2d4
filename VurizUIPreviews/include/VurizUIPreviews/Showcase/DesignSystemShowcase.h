// The showcase layout of the kit's catalogue pages: a scrolling page (`DesignSystemShowcase`) of
// titled sections (`ShowcaseSection`), each holding labelled samples with an optional note
// (`ShowcaseItem`). Titles, labels and notes are shown as written. Contents are views; give several
// with `Group({...})`, whose children become siblings in the enclosing stack. No state.
//   DesignSystemShowcase{Group({
//       ShowcaseSection{"Cards", Group({ShowcaseItem{"Single", std::nullopt, card}})},
//   })}
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/View.h"

namespace VurizUI {

struct DesignSystemShowcase {
    DeclarativeUI::View content;
    // A vertical scroll view of a leading stack (spacing 32) of the content, padded 16 and as wide as
    // the page, over the page colour extended under the safe area.
    DeclarativeUI::View body() const;
};

struct ShowcaseSection {
    std::string title;
    DeclarativeUI::View content;
    // A leading stack (spacing 12) of the title (semibold 22, primary text colour) and the content.
    DeclarativeUI::View body() const;
};

struct ShowcaseItem {
    std::string label;
    std::optional<std::string> note;
    DeclarativeUI::View content;
    // A leading stack (spacing 8) of the label (semibold rounded 13), the note when present
    // (semibold rounded 11, a lighter colour) and the content.
    DeclarativeUI::View body() const;
};

// A fixed-width sample (a stage, a picture, a card of set width) centred in the width the page gives
// it, as such a sample is shown on the device, instead of against the page's leading margin.
DeclarativeUI::View centredInPage(const DeclarativeUI::View& sample);

}  // namespace VurizUI
