// SegmentAnalyticsTracking: the interface of the analytics-pipeline client.
//
// Three readings of the client's identity (anonymous id, user id, traits) and seven operations:
// identify, alias, reset, track an event, a screen view, continue a user activity, and report a
// failed registration for remote notifications. None returns a result or reports a failure; the
// client queues what it is given. Properties hold present values; options may hold absent ones and
// their "context" and "integrations" entries enrich the event. Implemented by the pipeline client
// and by `MockSegmentAnalytics`; implementations accept calls from any thread unless they say
// otherwise.
//
//   segment.track("Push Notification Received", AnalyticsParameters{{"user_id", "42"}}, std::nullopt);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSError.h"
#include "Foundation/NSUserActivity.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"

namespace VurizAnalytics {

class SegmentAnalyticsTracking {
public:
    virtual ~SegmentAnalyticsTracking() = default;

    // Returns the client's current anonymous id (a new one after `reset`).
    virtual std::string anonymousId() const = 0;
    // Returns the user id of the last identify; none before any identify and after `reset`.
    virtual std::optional<std::string> userId() const = 0;
    // Returns the traits the client holds for that user.
    virtual OptionalAnalyticsParameters traits() const = 0;

    // Identifies the user, with optional traits.
    virtual void identify(const std::string& userId, const OptionalAnalyticsParameters& traits) = 0;
    // Links the current identity to `newId`.
    virtual void alias(const std::string& newId) = 0;
    // Forgets the user id and traits and starts a new anonymous identity.
    virtual void reset() = 0;
    // Queues the event `name` with its properties and options.
    virtual void track(const std::string& name, const OptionalAnalyticsParameters& properties,
                       const OptionalAnalyticsParameters& options) = 0;
    // Queues a view of the screen `name`.
    virtual void screen(const std::string& name, const OptionalAnalyticsParameters& properties) = 0;
    // Hands a user activity (a universal link, a handed-off task) to the client.
    virtual void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) = 0;
    // Reports that registering for remote notifications failed, with the error when there is one.
    virtual void failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error) = 0;

protected:
    SegmentAnalyticsTracking() = default;
    SegmentAnalyticsTracking(const SegmentAnalyticsTracking&) = default;
    SegmentAnalyticsTracking& operator=(const SegmentAnalyticsTracking&) = default;
};

}  // namespace VurizAnalytics
