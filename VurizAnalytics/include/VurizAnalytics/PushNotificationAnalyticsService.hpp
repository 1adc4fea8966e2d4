// PushNotificationAnalyticsService: records that the learner acted on a remote notification.
//
// A notification that is not silent becomes the pipeline event "Push Notification Tapped" with the
// payload's entries (keys as text), "sender_body" = the body and "user_id" = the current user id
// (each removed when unknown, even if the payload had it), and then goes, as received, to every
// push tracker in list order. A failed registration goes to the pipeline client and then each
// tracker. The debug line names the payload's keys only, not its values. No lock; runs on the
// caller's thread.
//
//   service.trackReceivedPushNotification(userInfo, body, Silent::no);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/AnalyticsIdentityCoordinator.hpp"

namespace VurizAnalytics {

// Whether a notification was delivered without alerting the user.
enum class Silent { no, yes };

class PushNotificationAnalyticsService {
public:
    PushNotificationAnalyticsService(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                                     std::vector<std::shared_ptr<PushNotificationTracking>> pushNotificationTrackers,
                                     std::shared_ptr<VurizFoundation::AnalyticsUserIDProviding> identity);

    void trackReceivedPushNotification(const Foundation::AnyValue::Dictionary& userInfo,
                                       const std::optional<std::string>& body, Silent isSilentNotification);
    void trackRemoteNotificationRegistrationFailure(const std::shared_ptr<const Foundation::Error>& error);

private:
    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics_;
    std::vector<std::shared_ptr<PushNotificationTracking>> trackers_;
    std::shared_ptr<VurizFoundation::AnalyticsUserIDProviding> identity_;
};

}  // namespace VurizAnalytics
