// The UI kit's colour operations on UIKit's UIColor and its palette.
//
// Parsers: `hex` (the kit's hexadecimal colour text, alpha from the argument), `argbHex` (alpha
// first, in the text), `rgb` (an integer), `red255` (integer components, not clamped). They never
// fail: unreadable text gives white. Operations on a colour take it first. The palette's 71 UIColor
// entries are static accessors built on first read, one object each for the life of the process
// and readable from any thread; aliases return the very object of what they alias (a design token
// or another entry).
//   UIKit::UIColor c = UIColorExt::hex("#1C49FF");   UIColorExt::hexDescription(c) == "#1C49FF, 1.00"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

namespace VurizUI::UIColorExt {

// Returns the colour of a hexadecimal text: every "#" is removed, the rest is read as a signed
// 64-bit base-16 integer (optional single sign, digits 0-9 A-F a-f, nothing else) and its last six
// digits give red, green and blue (each / 255) with `alpha`. Empty or unreadable text, a lone sign
// and values outside the signed 64-bit range give white at `alpha`. A shorter text is a number, not
// a shorthand ("F0A" is 00 0F 0A); a negative value gives its two's-complement bits ("-1" is white).
UIKit::UIColor hex(std::string_view text, double alpha = 1);
// Returns the colour of an alpha-first text "AARRGGBB": one leading "#" is removed, the rest is read
// as an unsigned 32-bit base-16 integer (optional "+"; "-" only for zero; at most eight significant
// digits). Empty or unreadable text gives opaque white. Six digits give alpha 0 (transparent).
UIKit::UIColor argbHex(std::string_view text);
// Returns the colour of bits 16-23, 8-15 and 0-7 of `value` (each / 255) with `alpha`; higher bits
// are ignored.
UIKit::UIColor rgb(std::int64_t value, double alpha = 1);
// Returns the colour of three integer components divided by 255, not clamped (300 → 300/255).
UIKit::UIColor red255(int red, int green, int blue, double alpha = 1);
// Returns a new adaptive colour: `dark` when the interface style is dark, `light` otherwise.
UIKit::UIColor lightDark(UIKit::UIColor light, UIKit::UIColor dark);

// Returns the colour resolved for the light / dark interface style.
UIKit::UIColor resolvedLight(const UIKit::UIColor& color);
UIKit::UIColor resolvedDark(const UIKit::UIColor& color);
// Returns the colour with another alpha (UIColor::withAlphaComponent).
UIKit::UIColor withAlpha(const UIKit::UIColor& color, double alpha);
// Returns a new fixed colour: red, green and blue are (1 − fraction)·color + fraction·other, alpha is
// `color`'s. The fraction is not clamped (outside 0...1 it extrapolates). Adaptive colours are read
// in the current trait collection.
UIKit::UIColor mixed(const UIKit::UIColor& color, const UIKit::UIColor& other, double fraction);
// Returns `mixed(color, white, fraction)`.
UIKit::UIColor mixedWithWhite(const UIKit::UIColor& color, double fraction);
// Returns an image 1 point wide and `height` high (scale 1) filled with the colour; an empty image
// when the size holds no whole pixel.
UIKit::UIImage image(const UIKit::UIColor& color, double height);
UIKit::UIImage image(const UIKit::UIColor& color, CoreGraphics::CGSize size);
// Returns "#RRGGBB, A.AA": each component × 255 truncated toward zero, alpha with two decimals.
// Components outside 0...1 are clamped to it and non-finite ones count as 0.
std::string hexDescription(const UIKit::UIColor& color);

// The palette: 71 entries, in catalogue order.
#include "VurizUI/UIColorExtPalette.inc"

}  // namespace VurizUI::UIColorExt
