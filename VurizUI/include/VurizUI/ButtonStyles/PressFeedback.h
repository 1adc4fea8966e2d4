// The kit's press feedback: while a press lasts the content shrinks and darkens, and it springs back
// when the press ends. `ScalePressedButtonStyle` is a button style that adds only that feedback.
//   Button(action, label).buttonStyle(ScalePressedButtonStyle{})
//   content.modifier(PressFeedback{.isPressed = pressed})
#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct PressFeedback {
    // The standard feel that callers pass.
    struct Constants {
        static constexpr CoreGraphics::CGFloat scale = 0.9;
        static constexpr double brightness = -0.19;
        static constexpr double springResponse = 0.2;
        static constexpr double springDamping = 0.6;
    };

    bool isPressed = false;
    CoreGraphics::CGFloat scale = Constants::scale;
    double brightness = Constants::brightness;
    double springResponse = Constants::springResponse;
    double springDamping = Constants::springDamping;

    // The content scaled by `scale` about its centre and brightened by `brightness` while pressed
    // (1 and 0 otherwise), both springing (response, damping, no blend) whenever `isPressed` changes.
    DeclarativeUI::View body(const DeclarativeUI::View& content) const;
};

// Returns `view` with PressFeedback of the five values.
DeclarativeUI::View pressFeedback(const DeclarativeUI::View& view, bool isPressed, CoreGraphics::CGFloat scale,
                                  double brightness, double springResponse, double springDamping);

// A button style that gives the label PressFeedback while the button is pressed; nothing else.
struct ScalePressedButtonStyle {
    CoreGraphics::CGFloat scale = PressFeedback::Constants::scale;
    double brightness = PressFeedback::Constants::brightness;
    double springResponse = PressFeedback::Constants::springResponse;
    double springDamping = PressFeedback::Constants::springDamping;

    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration) const;
};

}  // namespace VurizUI
