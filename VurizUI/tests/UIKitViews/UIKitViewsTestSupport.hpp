// Helpers of the UIKit views' tests: a UIColor as the hex text of a design table, resolved for an
// appearance ("RRGGBB" when opaque, "RRGGBB@0.35" otherwise).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "UIKit/UIColor.h"
#include "UIKit/UITraitCollection.h"

namespace VurizUI::Testing {

inline std::string uiColorHex(const UIKit::UIColor& color, UIKit::UIUserInterfaceStyle style) {
    const auto c = color.rgba(UIKit::UITraitCollection::withUserInterfaceStyle(style));
    const auto byte = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    char text[32];
    if (std::abs(c.alpha - 1) < 0.001) {
        std::snprintf(text, sizeof text, "%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
    } else {
        std::snprintf(text, sizeof text, "%02X%02X%02X@%.2f", byte(c.red), byte(c.green), byte(c.blue), c.alpha);
    }
    return text;
}

}  // namespace VurizUI::Testing
