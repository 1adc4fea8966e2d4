/*
 * Draws a capsule button whose colours depend on four inputs: the colour variant, the style's own
 * state, the environment's enabled flag and the press. makeBody reads the last two and passes all
 * four to the static colour functions, then adds shadow, press feedback and the press callback in
 * that order. The style's state is separate from the enabled flag: a pill can be in the disabled
 * state while the environment still enables it.
 */
#include "VurizUI/ButtonStyles/PillButtonStyle.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

PillButtonStyle::PillButtonStyle(ColorVariant colorVariant, Font font, EdgeInsets padding, ButtonState state,
                                 VurizDesignTokens::VurizShadow activeShadow)
    : colorVariant(colorVariant),
      font(std::move(font)),
      padding(padding),
      state(state),
      activeShadow(std::move(activeShadow)) {}

// Changes a copy and leaves the style it is called on as it was. A second call replaces the
// earlier callback.
PillButtonStyle PillButtonStyle::onPressBegan(std::function<void()> action) const {
    PillButtonStyle copy = *this;
    copy.pressBegan = std::move(action);
    return copy;
}

// The tests run from strongest to weakest: a disabled environment settles the colour first, then
// the variant, then the state. legacyBlue ignores the press and draws any state other than active
// like inactive. In the standard variant only active text reacts to a press.
Color PillButtonStyle::foreground(ColorVariant variant, ButtonState state, bool isEnabled, bool isPressed) {
    if (!isEnabled) return VurizColor::light97A3B8Dark626E82().color();
    if (variant == ColorVariant::legacyBlue) {
        return state == ButtonState::active ? Color(UIColorExt::paletteLightFFFFFFDarkFFFFFFAlt2Alias1())
                                            : Color(UIColorExt::paletteLight1C49FFDark1C49FFAlias4());
    }
    switch (state) {
        case ButtonState::active:
            return isPressed ? UIColorExt::paletteLight000000A90Dark000000()
                             : UIColorExt::paletteLight000000A65Dark000000();
        case ButtonState::inactive:
            return VurizColor::light363C4ADarkD1D8E4Alt3().color();
        case ButtonState::disabled:
            return VurizColor::light626E82DarkB5C0D1Alt2().color();
    }
    // Reached only when the state matches none of the cases above.
    return {0, 0, 0};
}

// Tests in the same order as foreground, so text and fill always belong to the same case. Keep the
// two in step when adding a state or variant.
Color PillButtonStyle::background(ColorVariant variant, ButtonState state, bool isEnabled, bool isPressed) {
    if (!isEnabled) return VurizColor::lightD1D8E4Dark4F5767().color();
    if (variant == ColorVariant::legacyBlue) {
        return state == ButtonState::active ? Color(UIColorExt::paletteLight1C49FFDark1C49FFAlias4())
                                            : Color(UIColorExt::paletteLightD9E0FFDark0A1966Alias1());
    }
    if (state == ButtonState::active) {
        return isPressed ? UIColorExt::paletteLightE9E9E9DarkE9E9E9()
                         : UIColorExt::paletteLightFFFFFFDarkFFFFFFAlt9Alias1();
    }
    // Active has already returned, so the fill below serves a resting inactive pill and the
    // disabled state, which does not respond to a press here.
    if (state == ButtonState::inactive && isPressed) return UIColorExt::paletteLightD5DADFA50DarkD5DADFA25();
    return UIColorExt::paletteLightD5DADFA35DarkD5DADFA10();
}

View PillButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    const bool enabled = context.environment().isEnabled;
    const bool pressed = configuration.isPressed;
    View pill = configuration.label.font(font)
                    .foregroundColor(foreground(colorVariant, state, enabled, pressed))
                    .lineLimit(1)
                    .padding(padding)
                    .background(View(background(colorVariant, state, enabled, pressed)))
                    .clipShape(Capsule())
                    // A change of state switches everything at once, even inside an animated change.
                    .animation(std::nullopt, state);
    // Added after the clip, which would otherwise cut the shadow off at the capsule's edge.
    if (colorVariant == ColorVariant::standard && state == ButtonState::active) {
        pill = VurizDesignTokens::ViewExt::vurizShadow(pill, activeShadow);
    }
    // Press changes ease over 0.15 s. This is keyed on pressed, separately from the state
    // animation above, so switching state stays instant.
    pill = pill.animation(Animation::easeInOut(0.15), pressed);
    // Only an enabled inactive pill scales and changes brightness. For a legacyBlue one this is
    // the sole sign of a press, since its colours do not change.
    pill = pressFeedback(pill, pressed && enabled && state == ButtonState::inactive, PressFeedback::Constants::scale,
                         PressFeedback::Constants::brightness, PressFeedback::Constants::springResponse,
                         PressFeedback::Constants::springDamping);
    // Runs the callback when the press begins and ignores the release. The closure holds its own
    // copy, so it does not rely on this style object staying alive.
    return pill.onChange<bool>(pressed, [began = pressBegan](const bool&, const bool& isPressed) {
        if (isPressed && began) began();
    });
}

}  // namespace VurizUI
