/*
 * Draws a ring, with a dot inside when selected, and wraps it in a button if there is an action.
 * Without an action the bare circle is returned, with no press feedback, larger hit area or
 * selected trait. Ring and dot share one colour rule, fed by the enabled state read from the
 * environment at drawing time.
 */
#include "VurizUI/Toggles/RadioButton.h"

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

Color RadioButton::Circle::ringColor(bool isSelected, bool isEnabled) {
    // Disabled is tested before selected, so a disabled button has the same ring colour either way
    // and the dot alone shows the selection.
    if (!isEnabled) return VurizColor::light97A3B8Dark7A879CAlt2().color();
    return isSelected ? VurizColor::light1C49FFDark1C49FF().color() : VurizColor::light363C4ADarkD1D8E4Alt2().color();
}

std::optional<Color> RadioButton::Circle::dotColor(bool isSelected, bool isEnabled) {
    if (!isSelected) return std::nullopt;
    return ringColor(isSelected, isEnabled);
}

View RadioButton::Circle::body(Context& context) const {
    const bool enabled = context.environment().isEnabled;
    const StrokeStyle ring{.lineWidth = ringWidth,
                           .lineCap = CoreGraphics::CGLineCap::butt,
                           .lineJoin = CoreGraphics::CGLineJoin::miter,
                           .miterLimit = 10};
    // strokeBorder keeps the line inside the circle's edge, so a thicker ring grows inwards and
    // the drawing stays within circleSide.
    View drawing = DeclarativeUI::Circle().strokeBorder(ringColor(isSelected, enabled), ring);
    if (const auto dot = dotColor(isSelected, enabled)) {
        drawing = drawing.overlay(DeclarativeUI::Circle().fill(*dot).frame(dotSide, dotSide));
    }
    return drawing.frame(circleSide, circleSide);
}

namespace {

// The circle springs under the finger; the button answers anywhere in its 44-point square.
struct RadioButtonStyle {
    View makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
        const bool isEnabled = context.environment().isEnabled;
        // The feedback goes on before the frame, so the circle scales while the hit area keeps its
        // size. contentShape comes after the frame in order to take the frame's size, which makes
        // the empty space around the circle answer as well.
        return pressFeedback(configuration.label, configuration.isPressed && isEnabled, PressFeedback::Constants::scale,
                             PressFeedback::Constants::brightness, PressFeedback::Constants::springResponse,
                             PressFeedback::Constants::springDamping)
            .frame(FlexibleFrame{.minWidth = RadioButton::hitSide, .minHeight = RadioButton::hitSide})
            .contentShape(Rectangle());
    }
};

}  // namespace

View RadioButton::body() const {
    if (!action) return Circle{isSelected};
    return Button(action, Circle{isSelected})
        .buttonStyle(RadioButtonStyle{})
        .accessibilityAddTraits(isSelected ? AccessibilityTraits::isSelected() : AccessibilityTraits::none());
}

}  // namespace VurizUI
