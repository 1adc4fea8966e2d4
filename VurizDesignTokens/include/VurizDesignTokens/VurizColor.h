// VurizColor: a design-system colour token — one adaptive UIColor that is the light colour in the
// light (and unspecified) appearance and the dark colour in the dark appearance. No other trait
// (contrast, elevation) is consulted.
//
// Each of the 152 tokens is a static accessor named after its values (`light<RRGGBB>[A<pct>]Dark
// <RRGGBB>[A<pct>][Alt<n>]`), built on first read under its own one-time guard and kept for the
// life of the process; every read returns the same object, from any thread. Token components are
// red/green/blue rounded to three decimals and alpha as the exact byte / 255. Tokens with equal
// values are still distinct objects. A VurizColor has no equality of its own: compare resolved
// components.
//   UIKit::UIColor c = VurizColor::light1C49FFDark5E7BFF().uiColor();
#pragma once

#include "DeclarativeUI/Color.h"
#include "UIKit/UIColor.h"

namespace VurizDesignTokens {

class VurizColor {
public:
    // Makes a token over a new adaptive colour of `light` and `dark` (both kept for its lifetime).
    VurizColor(UIKit::UIColor light, UIKit::UIColor dark);
    // Makes a token over one colour, the same in both styles (shadow layers use these).
    explicit VurizColor(UIKit::UIColor fixed) : uiColor_(std::move(fixed)) {}

    // Returns the adaptive colour; copies of a VurizColor share it.
    const UIKit::UIColor& uiColor() const { return uiColor_; }
    // Returns the view framework's Color wrapping `uiColor()` (it stays adaptive).
    DeclarativeUI::Color color() const { return DeclarativeUI::Color(uiColor_); }

    // The 152 colour tokens, in catalogue order.
#include "VurizDesignTokens/VurizColorTokens.inc"

private:
    UIKit::UIColor uiColor_;
};

}  // namespace VurizDesignTokens
