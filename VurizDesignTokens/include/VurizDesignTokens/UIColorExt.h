// Colour operations the design tokens add to UIKit's UIColor.
#pragma once

#include "UIKit/UIColor.h"

namespace VurizDesignTokens::UIColorExt {

// Returns a new adaptive colour: `dark` when the trait collection's interface style is dark,
// `light` for light and unspecified. The provider returns the two given objects themselves and
// allocates nothing; each call makes a new colour object.
UIKit::UIColor dynamic(UIKit::UIColor light, UIKit::UIColor dark);

}  // namespace VurizDesignTokens::UIColorExt
