// The push-messaging service's notification-extension support: it completes a notification's
// content and then calls the content handler itself.
//
// The service's pushes may name a picture to show with the notification ("fcm_options" / "image");
// on this platform the content keeps the address in its user info and is shown without it. The
// handler is called once, on the calling thread, before `populateNotificationContent` returns.
//
//   PushMessaging::ExtensionHelper::populateNotificationContent(content, handler);
#pragma once

#include <memory>

#include "UserNotifications/UNNotificationServiceExtension.h"

namespace PushMessaging::ExtensionHelper {

void populateNotificationContent(std::shared_ptr<UserNotifications::UNNotificationContent> content,
                                 const UserNotifications::ContentHandler& contentHandler);

}  // namespace PushMessaging::ExtensionHelper
