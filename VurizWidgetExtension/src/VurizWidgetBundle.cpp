// The extension's widget list.
#include "VurizWidgetExtension/VurizWidgetBundle.h"

#include "VurizWidgetExtension/StreakWidget.h"
#include "VurizWidgetExtension/UpNext/HomeScreenWidget.h"

namespace VurizWidgetExtension {

std::vector<WidgetKit::AnyWidget> VurizWidgetBundle::body() const { return WidgetKit::widgets(StreakWidget{}, HomeScreenWidget{}); }

}  // namespace VurizWidgetExtension
