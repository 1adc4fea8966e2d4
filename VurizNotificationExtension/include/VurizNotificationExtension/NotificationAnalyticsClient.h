// NotificationAnalyticsClient: what the notification service needs of an analytics-pipeline client:
// track an event by name with its properties, and flush at once. `makeSegmentAnalyticsClient`
// makes the one the program uses: the system's analytics-pipeline client (SegmentAnalyticsClient)
// with the configuration the service gives.
//
// The write key follows the environment and market (settings, never logged); a market without a
// key makes a client that drops its events. In the global market the collector and settings hosts
// are the client's own unless the environment variables "VURIZ_ANALYTICS_API_HOST" /
// "VURIZ_ANALYTICS_CDN_HOST" name others (the demo and the tests point them at a loopback
// collector); the China market's collector is a service key. Each write key keeps its queue,
// identity and settings apart, under the system root in
// "Library/Caches/<bundle id>/EventPipeline/<storageFolderName(key)>", folders of the user's own
// (`FileManager::createDataFolder`); where they are not, the client drops its events, saying so on
// standard error, rather than keep them where another user could read or change them. A flush keeps an ExtensionActivity
// until its round of sending has ended, so the host lets it finish. Thread-safe.
//
//   auto client = makeSegmentAnalyticsClient({.environment = env, .market = market});
//   client->track("Push Notification Received", properties);
//   client->flush();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/Market.hpp"

namespace VurizAnalytics {
class SegmentAnalyticsClient;
}

namespace VurizNotificationExtension {

class NotificationAnalyticsClient {
public:
    virtual ~NotificationAnalyticsClient() = default;
    virtual void track(const std::string& name, const std::optional<Foundation::AnyValue::Dictionary>& properties) = 0;
    virtual void flush() = 0;
};

struct NotificationAnalyticsConfiguration {
    VurizEnvironment::Environment environment = VurizEnvironment::Environment::production;
    VurizEnvironment::Market market = VurizEnvironment::Market::global;
    bool trackApplicationLifecycleEvents = false;
    // Sends at once instead of waiting for the pipeline's settings.
    bool startProcessingImmediately = true;
};

inline constexpr std::string_view analyticsAPIHostVariable = "VURIZ_ANALYTICS_API_HOST";
inline constexpr std::string_view analyticsCDNHostVariable = "VURIZ_ANALYTICS_CDN_HOST";

// Makes the system's analytics-pipeline client (see the file comment).
std::shared_ptr<NotificationAnalyticsClient> makeSegmentAnalyticsClient(
    const NotificationAnalyticsConfiguration& configuration);

// Returns the pipeline client behind a client made by `makeSegmentAnalyticsClient`, null for any other.
std::shared_ptr<VurizAnalytics::SegmentAnalyticsClient> segmentClientOf(const NotificationAnalyticsClient& client);

}  // namespace VurizNotificationExtension
