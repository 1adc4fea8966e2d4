// ControlAccessibilityIdentifiersPreview: the catalogue page "Design System - Control accessibility
// identifiers". It shows the kit's interactive controls (animated and voice buttons, bookmarks,
// filter chips with a menu chip, the pill and segmented pickers and two tinted toggles), each in its
// characteristic states and each tagged with the identifier a caller would hand it, so that whoever
// writes UI automation sees which identifier every control exposes, and what a control looks like
// when it is given none (the fourth bookmark and the "untagged" chip). The identifier rules and the
// full list live in DebugScreenPreviews/AccessibilityIdentifierPreviews.h.
//
// The page keeps four values of view state, started from the members below each time the page is
// made: the pill picker's selection, the segmented picker's selection and the two toggles. Every
// other action does nothing. Texts are fixed samples shown as written. Main thread only.
//   ViewHost host(ControlAccessibilityIdentifiersPreview{}, {.proposal = {390, 844}});
#pragma once

#include <string>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct ControlAccessibilityIdentifiersPreview {
    // Initial values of the page's view state.
    std::string pill = "day";  // the pill picker's selection
    int segment = 1;           // the segmented picker's selection
    bool isOn = true;          // the toggle labelled "On"
    bool isOff = false;        // the toggle labelled "Off"

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
