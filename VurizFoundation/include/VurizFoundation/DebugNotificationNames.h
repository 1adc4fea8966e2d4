// The names of the notifications with which the main app announces changes of its debug settings.
// Constants only: these programs never post them. Each is made on first use.
//
//   center.addObserver(VurizFoundation::NotificationNameExt::debugFeaturesDidChange(), handler);
#pragma once

#include "Foundation/NotificationCenter.h"

namespace VurizFoundation::NotificationNameExt {

// "DebugFeaturesDidChangeNotificationName"
const Foundation::Notification::Name& debugFeaturesDidChange();
// "DebugCustomDateSettingDidChangeNotificationName"
const Foundation::Notification::Name& debugCustomDateSettingDidChange();
// "DebugCustomDateDidChangeNotificationName"
const Foundation::Notification::Name& debugCustomDateDidChange();
// "debugBackendSettingDidChangeNotificationName" (lower-case first letter, as the main app posts it)
const Foundation::Notification::Name& debugBackendSettingDidChange();

}  // namespace VurizFoundation::NotificationNameExt
