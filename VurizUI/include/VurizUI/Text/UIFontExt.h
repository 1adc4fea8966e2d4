// The kit's UIKit fonts of design-system text styles.
//
// Fonts are plain values; their metrics (line height and so on) are UIFont's fixed ratios of the
// point size, so layout that reads them is the same on every machine.
//   CGFloat line = UIFontExt::textStyle(VurizTextStyle::regular15()).lineHeight();
#pragma once

#include "UIKit/UIFont.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizUI::UIFontExt {

// Returns the system font of the style's size and weight; a serif, rounded or monospaced style
// remakes it at the same size in that design.
UIKit::UIFont textStyle(const VurizDesignTokens::VurizTextStyle& textStyle);

}  // namespace VurizUI::UIFontExt
