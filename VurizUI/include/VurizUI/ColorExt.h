// The UI kit's colour operations on the view framework's Color, and its one Color palette entry.
//
// Each wraps a UIKit colour from UIColorExt (the framework's initialiser that takes a UIColor).
//   DeclarativeUI::Color c = ColorExt::hex("#539AFB");
#pragma once

#include <string_view>

#include "DeclarativeUI/Color.h"

namespace VurizUI::ColorExt {

// Returns the UIKit colour of a Color (the UIColor(Color) initialiser): its UIKit colour with the
// Color's opacity applied to the alpha; adaptive colours stay adaptive.
UIKit::UIColor toUIColor(const DeclarativeUI::Color& color);
// Returns the Color of UIColorExt::hex(text, alpha).
DeclarativeUI::Color hex(std::string_view text, double alpha = 1);
// Returns a new adaptive Color: each side converted to a UIKit colour (its opacity included), the
// dark one for the dark interface style and the light one otherwise. Each call makes new objects.
DeclarativeUI::Color dynamic(const DeclarativeUI::Color& light, const DeclarativeUI::Color& dark);
// The same as `dynamic` (the Color(light:dark:) initialiser).
DeclarativeUI::Color lightDark(const DeclarativeUI::Color& light, const DeclarativeUI::Color& dark);

// The palette's Color entry: fixed 539AFB, built on first read and kept (any thread).
const DeclarativeUI::Color& palette539AFB();

}  // namespace VurizUI::ColorExt
