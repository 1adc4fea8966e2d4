// How an image is drawn when widgets are shown in the accented style (from system 18 on).
//
// The setting is kept as an environment value of the image (`WidgetAccentedRenderingModeKey`),
// where hosts and tests read it; the renderer's accented style already draws content outside the
// accent group desaturated.
//
//   widgetAccentedRenderingMode(Image::named("flame").resizable(), WidgetAccentedRenderingMode::accentedDesaturated)
#pragma once

#include <optional>

#include "DeclarativeUI/View.h"

namespace WidgetKit {

enum class WidgetAccentedRenderingMode {
    accented,             // drawn in the accent colour
    accentedDesaturated,  // desaturated, then tinted with the accent colour
    desaturated,          // desaturated
    fullColor,            // in its own colours
};

// The environment key holding an image's accented rendering mode (none: the platform's default).
struct WidgetAccentedRenderingModeKey {
    using Value = std::optional<WidgetAccentedRenderingMode>;
    static Value defaultValue() { return std::nullopt; }
};

// Returns `image` with the accented rendering mode `mode` recorded.
inline DeclarativeUI::View widgetAccentedRenderingMode(const DeclarativeUI::View& image,
                                                       WidgetAccentedRenderingMode mode) {
    return image.environment<WidgetAccentedRenderingModeKey>(std::optional<WidgetAccentedRenderingMode>(mode));
}

}  // namespace WidgetKit
