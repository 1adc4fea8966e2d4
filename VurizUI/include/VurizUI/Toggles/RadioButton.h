// RadioButton: the kit's single-choice mark, a 20-point ring with a 10-point dot while selected. With
// an action it is a button whose 44 × 44 square answers taps, with the kit's press feedback on the
// circle and the selected trait while selected; without one it is the drawing alone. Colours follow
// the environment's enabled flag (grey in both states inside anything disabled) and the interface
// style. It keeps no group state: callers decide what is selected and what a tap does.
//   RadioButton(option == selection, [&] { selection.set(option); })
#pragma once

#include <functional>
#include <optional>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct RadioButton {
    // The drawing alone; the enabled flag comes from where it is placed.
    struct Circle {
        bool isSelected = false;

        // The ring's colour: grey when disabled, else blue when selected and dark grey otherwise.
        static DeclarativeUI::Color ringColor(bool isSelected, bool isEnabled);
        // The dot's colour when selected (the ring's), none otherwise.
        static std::optional<DeclarativeUI::Color> dotColor(bool isSelected, bool isEnabled);

        DeclarativeUI::View body(DeclarativeUI::Context& context) const;
    };

    static constexpr double circleSide = 20;
    static constexpr double dotSide = 10;
    static constexpr double ringWidth = 2;
    static constexpr double hitSide = 44;

    bool isSelected = false;
    std::function<void()> action;  // empty: display only

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
