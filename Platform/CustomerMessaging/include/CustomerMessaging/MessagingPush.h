// MessagingPush: the customer-messaging client's push side in a notification service extension.
//
// The client handles only the pushes it sent itself: those whose user info holds its marker, a
// dictionary under "cio" with a text "delivery_id". For such a push `didReceive` answers true, records
// the delivery (when automatic push-event tracking is on) by posting
// {"delivery_id", "event": "delivered", "timestamp"} to "<tracking URL>/push/events" with the API key as
// a bearer token, and then calls the content handler itself with the content as received. It answers
// false, and calls nothing, for every other push and before `initializeForExtension`. At
// `serviceExtensionTimeWillExpire` every request it still holds is delivered at once; the handler of
// a request is called exactly once either way.
//
// The tracking URL is a setting: the environment variable "VURIZ_CUSTOMER_MESSAGING_TRACK_URL", else
// the main bundle's Info.plist text "CustomerMessagingTrackURL", else `defaultTrackURL`. Only https
// URLs are used (plain http only for a loopback host); with any other URL the delivery is not
// recorded. A receipt that fails is told in one warning line to the log handler (`setLogHandler`);
// the API key is never logged. The post runs on the HTTP client's thread and keeps an
// ExtensionActivity while it runs; the handler is called on that thread. Thread-safe.
//
//   CustomerMessaging::MessagingPush::initializeForExtension(
//       CustomerMessaging::PushConfigBuilder(key).autoTrackPushEvents(true).build());
//   bool handled = CustomerMessaging::MessagingPush::shared().didReceive(request, handler);
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UserNotifications/UNNotificationRequest.h"
#include "UserNotifications/UNNotificationServiceExtension.h"

namespace HTTP {
class Session;
}

namespace CustomerMessaging {

inline constexpr std::string_view defaultTrackURL = "https://track.messaging.vuriz.app/v1";
inline constexpr std::string_view trackURLVariable = "VURIZ_CUSTOMER_MESSAGING_TRACK_URL";
inline constexpr std::string_view trackURLInfoKey = "CustomerMessagingTrackURL";

struct PushConfiguration {
    std::string apiKey;
    bool autoFetchDeviceToken = false;
    bool autoTrackPushEvents = false;
    bool showPushAppInForeground = false;
};

class PushConfigBuilder {
public:
    explicit PushConfigBuilder(std::string apiKey) { configuration_.apiKey = std::move(apiKey); }
    PushConfigBuilder& autoFetchDeviceToken(bool on) {
        configuration_.autoFetchDeviceToken = on;
        return *this;
    }
    PushConfigBuilder& autoTrackPushEvents(bool on) {
        configuration_.autoTrackPushEvents = on;
        return *this;
    }
    PushConfigBuilder& showPushAppInForeground(bool on) {
        configuration_.showPushAppInForeground = on;
        return *this;
    }
    PushConfiguration build() const { return configuration_; }

private:
    PushConfiguration configuration_;
};

enum class LogLevel { debug, info, warning, error };
// Receives the client's log lines; they never hold the API key.
using LogHandler = std::function<void(LogLevel level, const std::string& message)>;

class MessagingPush {
public:
    // Sets where the client's log lines go, for every instance; none (the default): nowhere.
    static void setLogHandler(LogHandler handler);
    // Sets the shared instance up for a notification service extension; may be called again.
    static void initializeForExtension(PushConfiguration configuration);
    // Returns the shared instance.
    static MessagingPush& shared();

    // Returns whether the client handles `request` (see the file comment).
    bool didReceive(const std::shared_ptr<const UserNotifications::UNNotificationRequest>& request,
                    UserNotifications::ContentHandler contentHandler);
    // Delivers every request still held.
    void serviceExtensionTimeWillExpire();

    // Returns the configuration in effect, if set up.
    std::optional<PushConfiguration> configuration() const;
    // Returns the tracking URL the settings give (see the file comment).
    static std::string trackURL();

    // Puts the shared instance back as it was before `initializeForExtension` (tests): forgets the
    // configuration and any held request, and lets go of the session, which then closes its
    // connections (at once, or when the receipts still running end).
    static void resetForTesting();

    struct Pending;

private:
    MessagingPush() = default;
    void finish(const std::shared_ptr<Pending>& pending);

    mutable std::mutex mutex_;
    std::optional<PushConfiguration> configuration_;
    std::shared_ptr<HTTP::Session> session_;
    std::vector<std::shared_ptr<Pending>> pending_;
};

}  // namespace CustomerMessaging
