// How an image is drawn when widgets are shown in the accented style (from system 18 on).
//
// The setting is the view framework's own (`DeclarativeUI::WidgetAccentedRenderingMode`), kept as an
// environment value of the image (`WidgetAccentedRenderingModeKey`), where the renderer, hosts and
// tests read it.
//
//   widgetAccentedRenderingMode(Image::named("flame").resizable(), WidgetAccentedRenderingMode::accentedDesaturated)
#pragma once

#include <optional>

#include "DeclarativeUI/View.h"
#include "DeclarativeUI/WidgetAccentedRenderingModeKey.h"

namespace WidgetKit {

using DeclarativeUI::WidgetAccentedRenderingMode;
using DeclarativeUI::WidgetAccentedRenderingModeKey;

// Returns `image` with the accented rendering mode `mode` recorded.
inline DeclarativeUI::View widgetAccentedRenderingMode(const DeclarativeUI::View& image,
                                                       WidgetAccentedRenderingMode mode) {
    return image.environment<WidgetAccentedRenderingModeKey>(std::optional<WidgetAccentedRenderingMode>(mode));
}

}  // namespace WidgetKit
