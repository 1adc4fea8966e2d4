// The extension's widget list.
#include "VurizWidgetExtension/VurizWidgetBundle.h"

#include "VurizWidgetExtension/LiveActivities/StreakCountdownLiveActivityWidget.h"
#include "VurizWidgetExtension/LiveActivities/VoiceModeLiveActivity.h"
#include "VurizWidgetExtension/StreakWidget.h"
#include "VurizWidgetExtension/UpNext/HomeScreenWidget.h"

namespace VurizWidgetExtension {

std::vector<WidgetKit::AnyWidget> VurizWidgetBundle::body() const {
    // The first two widgets are offered without a version condition, while the two Live Activities
    // are wrapped so that they are listed only from version 16.2 on.
    return WidgetKit::widgets(StreakWidget{}, HomeScreenWidget{},
                              WidgetKit::limitedAvailability({16, 2, 0}, VoiceModeLiveActivityWidget{}),
                              WidgetKit::limitedAvailability({16, 2, 0}, StreakCountdownLiveActivityWidget{}));
}

// Lists the intent of the voice-mode Live Activity, the only one returned here; another intent has
// to be added to this list to be included.
std::vector<AppIntents::AnyAppIntent> extensionIntents() { return {VoiceModeLiveActivity::ExitVoiceModeIntent{}}; }

}  // namespace VurizWidgetExtension
