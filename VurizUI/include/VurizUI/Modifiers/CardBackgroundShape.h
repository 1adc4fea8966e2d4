// The kit's card surface: a continuous rounded rectangle filled with a colour, with an optional
// design-system shadow under it.
//   label.padding(16).background(cardBackgroundShape(Color::white(), 16, VurizShadow::token2()))
#pragma once

#include <optional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {

// Returns the rounded rectangle of `cornerRadius` filled with `fill`, drawn with `shadow` when given.
DeclarativeUI::View cardBackgroundShape(const DeclarativeUI::Color& fill, CoreGraphics::CGFloat cornerRadius,
                                        const std::optional<VurizDesignTokens::VurizShadow>& shadow);

}  // namespace VurizUI
