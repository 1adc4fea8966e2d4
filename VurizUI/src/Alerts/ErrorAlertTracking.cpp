#include "ErrorAlertTracking.hpp"

#include "Foundation/Unicode.h"
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

namespace VurizUI::detail {

void trackErrorAlertShown(const VurizFoundation::DisplayableError* error, const std::string& displayedMessage,
                          const std::string& screen, VurizAnalytics::HasRetry hasRetry,
                          const VurizAnalytics::OptionalAnalyticsParameters& extra,
                          VurizAnalytics::AnalyticsProtocol& analytics) {
    auto parameters =
        VurizAnalytics::ErrorAnalyticsHelper::parameters(error, displayedMessage, screen, hasRetry, extra);
    // A caller's own "errorMessage" is theirs to send; only the error's own message is made safe.
    const bool callerSetMessage = extra && extra->contains("errorMessage");
    if (error && !callerSetMessage) {
        const std::string safe = VurizFoundation::redactedForAnalytics(error->analyticsDetails().message);
        parameters["errorMessage"] = std::string(Foundation::Unicode::graphemePrefix(safe, errorAlertMessageLimit));
    }
    analytics.track(VurizAnalytics::VIZAnalyticsEvent::errorDisplayed, parameters);
}

}  // namespace VurizUI::detail
