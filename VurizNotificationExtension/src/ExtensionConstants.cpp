// The notification extension's build flags.
#include "VurizNotificationExtension/ExtensionConstants.h"

namespace VurizNotificationExtension {

// Supplies fixed build flags, production alone being set, through a provider function that `main`
// registers before it starts the service host.
VurizEnvironment::VurizMainAppValues mainAppValues() {
    return VurizEnvironment::VurizMainAppValues{
        .isDev = false, .isStaging = false, .isProduction = true, .isDebug = false};
}

bool registerMainAppValues() { return VurizEnvironment::registerMainAppValuesProvider(&mainAppValues); }

}  // namespace VurizNotificationExtension
