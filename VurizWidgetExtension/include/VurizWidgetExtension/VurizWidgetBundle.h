// VurizWidgetBundle: the widgets the extension offers, in gallery order. The program's `main` hands
// it to the widget host (WidgetKit::widgetBundleMain).
#pragma once

#include <vector>

#include "WidgetKit/WidgetBundle.h"

namespace VurizWidgetExtension {

struct VurizWidgetBundle {
    // Returns the bundle's widgets: the streak widget, then the up-next lessons widget.
    std::vector<WidgetKit::AnyWidget> body() const;
};

}  // namespace VurizWidgetExtension
