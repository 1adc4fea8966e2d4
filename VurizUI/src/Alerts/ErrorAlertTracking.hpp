// The "Error Displayed" event of the kit's error alerts, UIKit and declarative alike: the analytics
// helper's parameters with the error's message made safe to send (secrets redacted, at most
// `errorAlertMessageLimit` characters), so a custom error cannot ship a whole server response.
#pragma once

#include <cstddef>
#include <string>

#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizAnalytics/ErrorAnalyticsHelper.hpp"
#include "VurizFoundation/DisplayableError.h"

namespace VurizUI::detail {

// The longest "errorMessage" sent, in characters.
inline constexpr std::size_t errorAlertMessageLimit = 500;

// Sends "Error Displayed" through `analytics`.
void trackErrorAlertShown(const VurizFoundation::DisplayableError* error, const std::string& displayedMessage,
                          const std::string& screen, VurizAnalytics::HasRetry hasRetry,
                          const VurizAnalytics::OptionalAnalyticsParameters& extra,
                          VurizAnalytics::AnalyticsProtocol& analytics);

}  // namespace VurizUI::detail
