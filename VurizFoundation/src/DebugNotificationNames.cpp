/*
 * Supplies notification names as function-local statics, built on first call and shared
 * afterwards, so they can be used during the static initialisation of other files.
 */
#include "VurizFoundation/DebugNotificationNames.h"

namespace VurizFoundation::NotificationNameExt {

const Foundation::Notification::Name& debugFeaturesDidChange() {
    static const Foundation::Notification::Name name("DebugFeaturesDidChangeNotificationName");
    return name;
}

const Foundation::Notification::Name& debugCustomDateSettingDidChange() {
    static const Foundation::Notification::Name name("DebugCustomDateSettingDidChangeNotificationName");
    return name;
}

const Foundation::Notification::Name& debugCustomDateDidChange() {
    static const Foundation::Notification::Name name("DebugCustomDateDidChangeNotificationName");
    return name;
}

const Foundation::Notification::Name& debugBackendSettingDidChange() {
    // Begins in lower case, unlike the other three strings; code that spells the name out has to
    // match it exactly.
    static const Foundation::Notification::Name name("debugBackendSettingDidChangeNotificationName");
    return name;
}

}  // namespace VurizFoundation::NotificationNameExt
