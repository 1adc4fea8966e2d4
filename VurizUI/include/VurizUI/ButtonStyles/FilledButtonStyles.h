// The kit's button styles that dress a text label: four filled styles (light, primary, primary on
// white, secondary) and a text-only style. A press swaps colours at once (no scaling, no animation);
// a disabled button (the environment's `isEnabled`) takes the disabled colours, pressed or not.
//   Button(save, Text("Save")).buttonStyle(PrimaryButtonStyle{.pill = true, .fillWidth = true})
#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// The colours of a filled style: backgrounds when disabled, pressed and normal; foregrounds when
// disabled and enabled (and while pressed, where the style changes it).
struct FilledButtonColors {
    DeclarativeUI::Color disabledBackground;
    DeclarativeUI::Color pressedBackground;
    DeclarativeUI::Color normalBackground;
    DeclarativeUI::Color disabledForeground;
    DeclarativeUI::Color enabledForeground;
    DeclarativeUI::Color pressedForeground;

    // The disabled colour whenever `isEnabled` is false; else the pressed or normal one.
    const DeclarativeUI::Color& background(bool isEnabled, bool isPressed) const;
    const DeclarativeUI::Color& foreground(bool isEnabled, bool isPressed) const;
};

namespace FilledButtonDefaults {
DeclarativeUI::Font font();
inline constexpr DeclarativeUI::EdgeInsets padding{14, 20, 14, 20};
}  // namespace FilledButtonDefaults

struct LightButtonStyle {
    DeclarativeUI::Font font = FilledButtonDefaults::font();
    DeclarativeUI::EdgeInsets padding = FilledButtonDefaults::padding;
    bool fillWidth = false;

    static FilledButtonColors colors();
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;
};

struct PrimaryButtonStyle {
    bool pill = false;  // a capsule instead of a rounded rectangle of radius 16
    DeclarativeUI::Font font = FilledButtonDefaults::font();
    DeclarativeUI::EdgeInsets padding = FilledButtonDefaults::padding;
    bool fillWidth = false;

    static FilledButtonColors colors();
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;
};

struct PrimaryWhiteButtonStyle {
    DeclarativeUI::Font font = FilledButtonDefaults::font();
    DeclarativeUI::EdgeInsets padding = FilledButtonDefaults::padding;
    bool fillWidth = false;

    static FilledButtonColors colors();
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;
};

struct SecondaryButtonStyle {
    DeclarativeUI::Font font = FilledButtonDefaults::font();
    DeclarativeUI::EdgeInsets padding = FilledButtonDefaults::padding;
    bool pill = false;                // a capsule; `cornerRadius` is then ignored
    bool discreteInDarkMode = false;  // kept for callers; the look does not depend on it
    bool fillWidth = false;
    CoreGraphics::CGFloat cornerRadius = 16;

    static FilledButtonColors colors();
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;
};

// The label in `font` with `padding`, coloured `disabledTextColor` while pressed or disabled and
// `defaultTextColor` otherwise. No background, frame or clip.
struct TextButtonStyle {
    DeclarativeUI::Font font = FilledButtonDefaults::font();
    DeclarativeUI::Color defaultTextColor;
    DeclarativeUI::Color disabledTextColor;
    DeclarativeUI::EdgeInsets padding{};

    const DeclarativeUI::Color& foreground(bool isEnabled, bool isPressed) const;
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
