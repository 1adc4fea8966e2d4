// VurizWidgetBundle: the widgets the extension offers, in gallery order. The program's `main` hands
// it to the widget host (WidgetKit::widgetBundleMain).
#pragma once

#include <vector>

#include "AppIntents/AppIntent.h"
#include "WidgetKit/WidgetBundle.h"

namespace VurizWidgetExtension {

struct VurizWidgetBundle {
    // Returns the bundle's widgets: the streak widget, the up-next lessons widget, then, from
    // system 16.2 on, the voice-mode and streak-countdown live activities.
    std::vector<WidgetKit::AnyWidget> body() const;
};

// Returns the app intents the extension runs (the voice-mode exit intent).
std::vector<AppIntents::AnyAppIntent> extensionIntents();

}  // namespace VurizWidgetExtension
