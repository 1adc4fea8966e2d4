// TintToggleStyle: the kit's switch. It keeps the platform's toggle (label, switch and geometry) and
// only recolours the track: `onTint` while on, `offTint` while off (a capsule of exactly the switch's
// track size laid under the switch at the toggle's trailing end). No animation of its own; a
// disabled switch fades as the platform's does, the capsule with it. `vurizSwitch()` has the kit's
// colours.
//   toggleStyle(View(Toggle{Text("Sounds"), sounds.binding()}), TintToggleStyle::vurizSwitch())
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct TintToggleStyle {
    DeclarativeUI::Color onTint;
    DeclarativeUI::Color offTint;

    // Brand blue 1C49FF when on, light grey D1D8E4 when off, in both modes.
    static TintToggleStyle vurizSwitch();

    DeclarativeUI::View makeBody(const DeclarativeUI::ToggleStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
