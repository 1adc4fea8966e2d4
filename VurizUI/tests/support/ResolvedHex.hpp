// Colours as the hex text a design table gives: "RRGGBB" for opaque colours, "RRGGBB@0.35" otherwise.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "DeclarativeUI/Color.h"

namespace VurizUI::Testing {

// Resolves a colour for one scheme and prints its channels as uppercase hex, adding the opacity
// only when it differs from 1; lightHex and darkHex just fix the scheme.
inline std::string resolvedHex(const DeclarativeUI::Color& color, DeclarativeUI::ColorScheme scheme) {
    const auto c = color.resolve(scheme);
    char text[32];
    // Rounds to the nearest step instead of truncating: 0.5 gives 127.5, then 128, printed as 80.
    const auto byte = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    // The tolerance absorbs floating-point error, so 0.9995 counts as opaque, while 0.35 takes the
    // suffixed form.
    if (std::abs(c.opacity - 1) < 0.001) {
        std::snprintf(text, sizeof text, "%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
    } else {
        std::snprintf(text, sizeof text, "%02X%02X%02X@%.2f", byte(c.red), byte(c.green), byte(c.blue), c.opacity);
    }
    return text;
}

inline std::string lightHex(const DeclarativeUI::Color& color) {
    return resolvedHex(color, DeclarativeUI::ColorScheme::light);
}
inline std::string darkHex(const DeclarativeUI::Color& color) {
    return resolvedHex(color, DeclarativeUI::ColorScheme::dark);
}

}  // namespace VurizUI::Testing
