// The accented rendering mode of the images below a view, as an environment value.
//
// In the accented widget style an image is drawn in one colour: unset, its shape (alpha) in the
// colour of its group (the accent colour when it is marked accentable, the widget's primary
// accented colour otherwise); `accented`, its shape in the accent colour; `desaturated` and
// `accentedDesaturated`, its luminance as alpha in the primary or the accent colour; `fullColor`,
// its own colours. An image's own setting (`Image::widgetAccentedRenderingMode`) wins over this one.
//
//   image.environment<WidgetAccentedRenderingModeKey>(WidgetAccentedRenderingMode::accentedDesaturated)
#pragma once

#include <optional>

#include "DeclarativeUI/Controls.h"

namespace DeclarativeUI {

struct WidgetAccentedRenderingModeKey {
    using Value = std::optional<WidgetAccentedRenderingMode>;
    static Value defaultValue() { return std::nullopt; }
};

}  // namespace DeclarativeUI
