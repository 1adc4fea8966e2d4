// Loader: the kit's loading indicator, a ring tinted with a colour, 24 points across when small and
// 48 when large, spinning without end (the turn is recorded as a repeating animation).
//   Loader{.size = Loader::Size::small, .color = Color::blue(), .isAccessibilityElement = true}
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct Loader {
    enum class Size {
        small,  // 24 × 24 points
        large,  // 48 × 48 points
    };

    Size size = Size::small;
    DeclarativeUI::Color color;
    bool isAccessibilityElement = true;

    // Returns the side in points for a size.
    static double side(Size size) { return size == Size::small ? 24 : 48; }

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
