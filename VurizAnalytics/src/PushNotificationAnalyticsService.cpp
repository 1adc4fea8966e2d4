/*
 * Reports a notification that isn't silent to the segment tracker first and then to the further
 * trackers, and sends registration failures along the same route. Silent notifications skip
 * tracking but still reach the debug log. The identity provider may be null, which means no user
 * id, but the segment tracker must be set.
 */
#include "VurizAnalytics/PushNotificationAnalyticsService.hpp"

#include "VurizLogging/Logger.hpp"

namespace VurizAnalytics {

PushNotificationAnalyticsService::PushNotificationAnalyticsService(
    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
    std::vector<std::shared_ptr<PushNotificationTracking>> pushNotificationTrackers,
    std::shared_ptr<VurizFoundation::AnalyticsUserIDProviding> identity)
    : segmentAnalytics_(std::move(segmentAnalytics)),
      trackers_(std::move(pushNotificationTrackers)),
      identity_(std::move(identity)) {}

void PushNotificationAnalyticsService::trackReceivedPushNotification(const Foundation::AnyValue::Dictionary& userInfo,
                                                                     const std::optional<std::string>& body,
                                                                     Silent isSilentNotification) {
    if (isSilentNotification == Silent::no) {
        // A copy, so the trackers below still receive the payload as it arrived.
        AnalyticsParameters properties = userInfo;
        if (body) {
            properties["sender_body"] = *body;
        } else {
            // Erased so that a sender_body inside the payload can't pass for the missing argument.
            properties.erase("sender_body");
        }
        if (const auto userId = identity_ ? identity_->currentUserId() : std::nullopt) {
            properties["user_id"] = *userId;
        } else {
            // Likewise, the reported user_id comes from the identity provider and not from the
            // payload.
            properties.erase("user_id");
        }
        segmentAnalytics_->track("Push Notification Tapped", properties, std::nullopt);
        for (const auto& tracker : trackers_) {
            tracker->trackReceivedPushNotification(userInfo, body,
                                                   identity_ ? identity_->currentUserId() : std::nullopt);
        }
    }
    std::string keys;
    // Joins the keys alone, for example "a, b", which keeps the payload's values out of the log.
    for (const auto& entry : userInfo) keys += (keys.empty() ? "" : ", ") + entry.first;
    VurizLogging::Logger::debug("Track push notification with userInfo: [" + keys + "]",
                                VurizLogging::LogCategory::VIZAnalytics);
}

void PushNotificationAnalyticsService::trackRemoteNotificationRegistrationFailure(
    const std::shared_ptr<const Foundation::Error>& error) {
    segmentAnalytics_->failedToRegisterForRemoteNotifications(error);
    for (const auto& tracker : trackers_) tracker->trackRemoteNotificationRegistrationFailure(error);
}

}  // namespace VurizAnalytics
