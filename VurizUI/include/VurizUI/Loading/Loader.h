// Loader: the kit's spinner, the loading icon tinted with one colour, turning one full revolution per
// wall-clock second, in two fixed sizes. Its angle depends only on the clock, so every loader on
// screen shows the same angle at the same instant. Under "SNAPSHOT_TESTING" it stands still. It is
// either one accessibility element with the loading label or hidden from accessibility.
//   Loader{.size = Loader::Size::large, .color = VurizColor::light1C49FFDark5E7BFF().color(),
//          .isAccessibilityElement = true}
#pragma once

#include <optional>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"

namespace VurizUI {

struct Loader {
    // The side of the loader's square, in points.
    enum class Size {
        small,  // 24
        large,  // 48
    };

    Size size = Size::small;
    DeclarativeUI::Color color;
    bool isAccessibilityElement = true;

    // Returns the side in points for a size.
    static double side(Size size) { return size == Size::small ? 24 : 48; }
    static double rawValue(Size size) { return side(size); }
    // Returns the size whose side is exactly `rawValue` (24 or 48), or none.
    static std::optional<Size> sizeFromRawValue(double rawValue);

    // Returns the rotation in degrees at `date`: the fraction of the current second (with the sign of
    // the seconds since the reference date) times 360. A date that is not finite gives 0.
    static double angleDegrees(Foundation::Date date);

    // The name of the loading icon in the kit's bundle.
    static constexpr const char* iconName = "tutor-chat-dictionary-loading-icon";

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
