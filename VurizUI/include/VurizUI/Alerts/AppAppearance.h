// AppAppearance: the look of the host app's UIKit tab bars and navigation bars, set once through the
// appearance proxies, and the two bar images the kit's screens reuse (back chevron, close icon).
//
// `configure()` affects bars made after it; calling it again sets the same values again. Navigation
// bars get the bar colour as tint and title colour, 17- and 34-point semibold titles, large titles,
// back buttons without titles, the chevron as back indicator (shifted 16 points left before system
// 26), a left layout margin of 16 and a transparent background at the scroll edge. Tab bar badges
// show their text in the badge colour on a clear background. Main-thread only.
//   AppAppearance::configure();
//   Image back = AppAppearance::backChevronImage();
#pragma once

#include <string_view>

#include "DeclarativeUI/Controls.h"
#include "Foundation/Bundle.h"
#include "UIKit/UIImage.h"

namespace VurizUI::AppAppearance {

// Applies the tab bar appearance, then the navigation bar appearance.
void configure();

// Returns the back chevron: the "chevron.left" symbol at 20 points, medium weight, else the kit's
// "chevron-left-fallback" image; always a template image.
UIKit::UIImage backChevronUIImage();
// Returns the back chevron as a declarative image, tinted by its surroundings.
DeclarativeUI::Image backChevronImage();
// Returns the kit's "close-icon" image, tinted by its surroundings.
DeclarativeUI::Image closeIconImage();

namespace detail {

// Returns the symbol `symbolName` drawn at 20 points, medium weight, else the image
// "chevron-left-fallback" of `bundle`; stops the program when neither exists (the kit ships the
// fallback, so its absence is a build fault).
UIKit::UIImage backChevron(std::string_view symbolName, const Foundation::Bundle& bundle);

}  // namespace detail

}  // namespace VurizUI::AppAppearance
