// NotificationAnalyticsClient: what the notification service needs of an analytics-pipeline client:
// track an event by name with its properties, and flush at once. `makePipelineAnalyticsClient` makes the one the program
// uses, over the analytics pipeline (EventPipeline) with the configuration the service gives.
//
// The write key is chosen by environment and market from the service-key settings
// (VurizEnvironment/EnvVal.hpp), never logged; a market without a key makes a client that drops its
// events. The collector and settings hosts are the pipeline's own unless the environment variables
// "VURIZ_ANALYTICS_API_HOST" / "VURIZ_ANALYTICS_CDN_HOST" name others. The queue lives under the
// system root in "Library/Caches/<bundle id>/EventPipeline". A flush keeps an ExtensionActivity
// until its round of sending has ended, so the host lets it finish. Thread-safe.
//
//   auto client = makePipelineAnalyticsClient({.environment = env, .market = market});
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

namespace EventPipeline {
class Pipeline;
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

// Returns the write key for `environment` and `market` (empty: none).
std::string analyticsWriteKey(VurizEnvironment::Environment environment, VurizEnvironment::Market market);

// Makes the pipeline client (see the file comment).
std::shared_ptr<NotificationAnalyticsClient> makePipelineAnalyticsClient(const NotificationAnalyticsConfiguration& configuration);

// Returns the pipeline behind a client made by `makePipelineAnalyticsClient`, null for any other.
std::shared_ptr<EventPipeline::Pipeline> pipelineOf(const NotificationAnalyticsClient& client);

}  // namespace VurizNotificationExtension
