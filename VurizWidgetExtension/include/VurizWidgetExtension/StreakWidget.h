// StreakWidget: the streak widget as the bundle declares it — kind "streak", the streak provider,
// the entry view on the widget background, gallery texts and the small and medium families.
//
//   WidgetKit::WidgetConfiguration configuration = StreakWidget{}.body();
#pragma once

#include <string>

#include "DeclarativeUI/View.h"
#include "WidgetKit/WidgetConfiguration.h"
#include "VurizWidgetExtension/StreakWidgetEntry.h"

namespace VurizWidgetExtension {

struct StreakWidget {
    // The kind the main app reloads the widget by.
    std::string kind = "streak";

    // Returns the configuration. On systems from 17 on it also disables the content margins and
    // keeps the system from removing the background.
    WidgetKit::WidgetConfiguration body() const;

    // Returns the content of one entry: the entry view on the widget background (as the container
    // background from system 17 on, else as a plain background).
    static DeclarativeUI::View content(const StreakWidgetEntry& entry);
};

}  // namespace VurizWidgetExtension
