// The notification service extension program: registers its build flags and runs the service host
// with `NotificationService` as the principal class. Standard output carries the host's answer, so
// the service's own message lines go to standard error.
#include <iostream>

#include "Foundation/LocaleEnvironment.h"
#include "Foundation/StandardDescriptors.h"
#include "UserNotifications/NotificationServiceHost.h"
#include "VurizNotificationExtension/ExtensionConstants.h"
#include "VurizNotificationExtension/NotificationService.h"

int main(int argc, char** argv) {
    // First of all, before anything runs glib: a language variable that is not UTF-8 would end the
    // program inside the vector-picture library.
    Foundation::removeLocaleVariablesThatAreNotUTF8();
    // Before anything opens a file or socket: a closed standard output would otherwise receive it.
    if (!Foundation::ensureStandardDescriptorsOpen()) return 1;
    VurizNotificationExtension::registerMainAppValues();
    return UserNotifications::notificationServiceMain(
        [] {
            return std::make_shared<VurizNotificationExtension::NotificationService>(
                VurizNotificationExtension::NotificationService::Dependencies{.output = &std::cerr});
        },
        argc, argv);
}
