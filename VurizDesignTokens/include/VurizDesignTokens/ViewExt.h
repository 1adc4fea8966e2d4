// View operations the design tokens add to the view framework.
#pragma once

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizDesignTokens::ViewExt {

// Returns `view` with the foreground style of the token's colour (as `VurizColor::color()` makes it).
DeclarativeUI::View foregroundStyle(const DeclarativeUI::View& view, const VurizColor& vurizColor);

}  // namespace VurizDesignTokens::ViewExt
