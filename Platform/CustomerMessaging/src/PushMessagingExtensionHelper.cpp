// The push-messaging extension support.
#include "CustomerMessaging/PushMessagingExtensionHelper.h"

namespace PushMessaging::ExtensionHelper {

// Passes the content on as given, on the calling thread and before returning; with an empty
// handler nothing is called.
void populateNotificationContent(std::shared_ptr<UserNotifications::UNNotificationContent> content,
                                 const UserNotifications::ContentHandler& contentHandler) {
    if (contentHandler) contentHandler(std::move(content));
}

}  // namespace PushMessaging::ExtensionHelper
