/*
 * Builds the parameters that describe an error shown to the user and tracks them as one
 * errorDisplayed event.
 */
#include "VurizAnalytics/ErrorAnalyticsHelper.hpp"

namespace VurizAnalytics::ErrorAnalyticsHelper {

AnalyticsParameters parameters(const VurizFoundation::DisplayableError* error, const std::string& message,
                               const std::string& screen, HasRetry hasRetry, const OptionalAnalyticsParameters& extra) {
    AnalyticsParameters result{
        {"displayedMessage", message}, {"screen", screen}, {"hasRetry", hasRetry == HasRetry::yes}};
    // A null error is allowed: the three error keys are then left out, not sent empty.
    if (error) {
        const auto details = error->analyticsDetails();
        result["errorType"] = error->isOffline() ? "network_offline" : "network_online";
        result["errorCode"] = details.code;
        result["errorMessage"] = details.message;
    }
    if (extra) {
        // Extras are written last, so a caller's "screen" replaces the one set above. Absent
        // extras are dropped first and therefore cannot blank out a built-in value.
        for (const auto& [key, value] : droppingAbsentValues(*extra)) result[key] = value;
    }
    return result;
}

void trackErrorDisplayed(const VurizFoundation::DisplayableError* error, const std::string& message,
                         const std::string& screen, HasRetry hasRetry, const OptionalAnalyticsParameters& extra,
                         AnalyticsProtocol& analytics) {
    analytics.track(VIZAnalyticsEvent::errorDisplayed, parameters(error, message, screen, hasRetry, extra));
}

}  // namespace VurizAnalytics::ErrorAnalyticsHelper
