// A one-line label dressed as a capsule pill with three visual states and two colour variants. A
// standard active pill is white with dark text and a shadow; inactive and disabled pills are
// translucent grey. Inactive pills spring under the finger (PressFeedback). The environment's
// `isEnabled` false overrides every colour, whatever the state. The start of every press can be
// reported to the owner.
//   Button(select, Text("All")).buttonStyle(
//       PillButtonStyle(ColorVariant::standard, font, PillButtonStyle::defaultPadding, ButtonState::inactive,
//                       VurizShadow::token2()).onPressBegan([] { haptics(); }))
#pragma once

#include <functional>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {

class PillButtonStyle {
public:
    enum class ColorVariant { standard, legacyBlue };
    enum class ButtonState { active, inactive, disabled };

    static constexpr DeclarativeUI::EdgeInsets defaultPadding{8, 16, 8, 16};

    PillButtonStyle(ColorVariant colorVariant, DeclarativeUI::Font font, DeclarativeUI::EdgeInsets padding,
                    ButtonState state, VurizDesignTokens::VurizShadow activeShadow);

    // Returns a copy that calls `action` (on the main thread) whenever a press begins.
    PillButtonStyle onPressBegan(std::function<void()> action) const;

    // The colours, first matching condition wins (a disabled environment first).
    static DeclarativeUI::Color foreground(ColorVariant variant, ButtonState state, bool isEnabled, bool isPressed);
    static DeclarativeUI::Color background(ColorVariant variant, ButtonState state, bool isEnabled, bool isPressed);

    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;

    ColorVariant colorVariant;
    DeclarativeUI::Font font;
    DeclarativeUI::EdgeInsets padding;
    ButtonState state;
    VurizDesignTokens::VurizShadow activeShadow;
    std::function<void()> pressBegan;
};

}  // namespace VurizUI
