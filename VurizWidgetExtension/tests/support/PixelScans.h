// Scans over whole pictures that the widget tests make many times (every language, phone and state):
// compiled optimised in the test build (see CMakeLists.txt), with every sanitizer check in place.
#pragma once

#include <cstdint>
#include <optional>

#include "UIKit/UIImage.h"

namespace VurizWidgetExtension::testing {

// The pixels `letters` inks, and those of them `picture` inks too: a pixel inks when its alpha is above
// `minimumAlpha`. The pictures are of one size.
struct InkOverlap {
    int inked = 0;
    int shared = 0;
};
InkOverlap inkOverlap(const UIKit::UIImagePixels& letters, const UIKit::UIImagePixels& picture,
                      std::uint8_t minimumAlpha);

// Returns the leftmost column that holds a pixel of alpha above `minimumAlpha` in rows `top` up to
// `bottom` (clipped to the picture), or none.
std::optional<int> leftmostInkedColumn(const UIKit::UIImagePixels& picture, int top, int bottom,
                                       std::uint8_t minimumAlpha);

}  // namespace VurizWidgetExtension::testing
