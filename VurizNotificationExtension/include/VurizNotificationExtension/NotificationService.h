// NotificationService: the notification service extension's principal class.
//
// For every remote notification it tracks "Push Notification Received" (the user info, "user_id" =
// the cached id of the last signed-in learner or removed, "sender_body" = the body) and flushes at
// once. When the market stored by the main app is exactly global it offers the request to the
// customer-messaging service, which may take it and deliver it itself. Otherwise, 200 ms later on
// the main queue, a "chat" push is rebuilt as a communication notification (sender name and avatar)
// and delivered, through the push-messaging support in the global market and straight to the
// content handler elsewhere; any failure delivers the copy as received. When time runs out, the
// copy as received is delivered.
//
// Each request keeps its own handler and copy, and its handler is called exactly once, whichever of
// the rebuild, the customer-messaging service and the expiry path comes first; overlapping requests
// on one instance never deliver each other's content. The avatar download is bounded to leave room
// inside the time limit the system announced, and so is the lookup of the cached id (see
// `userIdLookupDeadline`). Which path delivered a request is noted for the host:
// "rebuild", "rebuildViaPushMessaging", "customerMessaging" or "expiry". `didReceive` and the expiry
// may be called on any thread; the rebuild runs on the main queue. Hold instances in a shared_ptr.
//
//   auto service = std::make_shared<NotificationService>();
//   service->didReceive(request, handler);
#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/Queue.h"
#include "Foundation/UserDefaults.h"
#include "UserNotifications/UNNotificationServiceExtension.h"
#include "VurizCustomerIONotificationExtension/CustomerIONotificationService.h"
#include "VurizFoundation/VurizAppDefaults.h"
#include "VurizNotificationExtension/AvatarDownload.h"
#include "VurizNotificationExtension/NotifContentPayloadRemoteModel.h"
#include "VurizNotificationExtension/NotificationAnalyticsClient.h"

namespace Foundation {
class JSONDecoder;
}

namespace VurizNotificationExtension {

// The name of the event tracked for every notification.
inline constexpr std::string_view pushNotificationReceivedEvent = "Push Notification Received";
// The delay of the rebuild after a request.
inline constexpr Dispatch::Duration rebuildDelay = std::chrono::milliseconds(200);
// The longest an avatar download may take, and the time it leaves before the system's limit.
inline constexpr Dispatch::Duration maximumAvatarTimeout = std::chrono::seconds(10);
inline constexpr Dispatch::Duration avatarTimeLimitReserve = std::chrono::seconds(1);
// The time the lookup of the cached user id leaves before the system's limit (the same reserve as the
// avatar's), so that a push whose lookup waits for another program's lock is still rebuilt in time;
// without an announced limit, the lookup has `maximumUserIdLookup`.
inline constexpr Dispatch::Duration userIdLookupTimeLimitReserve = avatarTimeLimitReserve;
inline constexpr Dispatch::Duration maximumUserIdLookup = std::chrono::seconds(10);

// The process-wide settings store of the extension: no user id, the app group's suite, no debug.
std::shared_ptr<VurizFoundation::VurizAppDefaults> notificationAppDefaults();
// The process-wide analytics client, made on first use with the market stored at that moment
// (none counts as global).
std::shared_ptr<NotificationAnalyticsClient> notificationAnalyticsClient();
// The process-wide decoder of the payload (default settings).
const Foundation::JSONDecoder& notificationPayloadDecoder();

class NotificationService final : public UserNotifications::UNNotificationServiceExtension {
public:
    using PushMessagingSupport = std::function<void(std::shared_ptr<UserNotifications::UNNotificationContent>,
                                                    const UserNotifications::ContentHandler&)>;

    // What the service works with; every empty member takes the program's own.
    struct Dependencies {
        std::function<std::shared_ptr<NotificationAnalyticsClient>()> analyticsClient;  // notificationAnalyticsClient
        std::shared_ptr<const VurizFoundation::AppDefaults> appDefaults;                // notificationAppDefaults
        // The app group's cached id, found within the deadline given (a move of the id waits for
        // another program's lock on the app group's defaults until then).
        std::function<std::optional<std::string>(const Foundation::UserDefaults::Deadline&)> cachedUserId;
        std::shared_ptr<VurizCustomerIONotificationExtension::CustomerIONotificationService>
            customerIONotificationService;
        PushMessagingSupport pushMessagingSupport;   // the push-messaging support
        std::shared_ptr<Dispatch::Queue> mainQueue;  // the main queue
        AvatarLoader avatarLoader;                   // downloadAvatar
        std::ostream* output = nullptr;              // standard output
    };

    NotificationService();
    explicit NotificationService(Dependencies dependencies);

    void didReceive(std::shared_ptr<const UserNotifications::UNNotificationRequest> request,
                    UserNotifications::ContentHandler contentHandler) override;
    void serviceExtensionTimeWillExpire() override;

    // The state of the latest request.
    UserNotifications::ContentHandler contentHandler() const;
    std::shared_ptr<UserNotifications::UNMutableNotificationContent> bestAttemptContent() const;
    bool customerIOHandlesCurrentRequest() const;
    const std::shared_ptr<VurizCustomerIONotificationExtension::CustomerIONotificationService>&
    customerIONotificationService() const {
        return customerIONotificationService_;
    }

    // Returns `content` updated from a message intent built from `payload` (sender handle, name and
    // avatar, conversation, the content's body as the message), or none when the update fails (one
    // line "Error updating communication notif content: <error>" on `output`).
    static std::shared_ptr<UserNotifications::UNMutableNotificationContent> communicationContent(
        const UserNotifications::UNNotificationContent& content, const NotifContentPayloadRemoteModel& payload);
    static std::shared_ptr<UserNotifications::UNMutableNotificationContent> communicationContent(
        const UserNotifications::UNNotificationContent& content, const NotifContentPayloadRemoteModel& payload,
        const AvatarLoader& avatarLoader, Dispatch::Duration avatarTimeout, std::ostream& output);

    struct RequestState;

private:
    void deliverRebuiltContent(bool viaExtensionHelper, const std::shared_ptr<RequestState>& state);
    void deliver(const std::shared_ptr<RequestState>& state,
                 std::shared_ptr<UserNotifications::UNNotificationContent> content, const char* path);
    UserNotifications::ContentHandler onceHandler(const std::shared_ptr<RequestState>& state, const char* path);
    Dispatch::Duration avatarTimeout() const;
    Foundation::UserDefaults::Deadline userIdLookupDeadline() const;
    std::shared_ptr<NotificationAnalyticsClient> analytics();

    Dependencies dependencies_;
    std::shared_ptr<VurizCustomerIONotificationExtension::CustomerIONotificationService> customerIONotificationService_;
    mutable std::mutex mutex_;
    std::shared_ptr<RequestState> current_;
    std::vector<std::shared_ptr<RequestState>> pending_;
    std::shared_ptr<NotificationAnalyticsClient> analytics_;
};

}  // namespace VurizNotificationExtension
