// ErrorAnalyticsHelper: the one event an error alert records when it shows an error.
//
// "Error Displayed" carries "displayedMessage", "screen" and "hasRetry"; with a displayable error
// also "errorType" ("network_offline" or "network_online"), "errorCode" and "errorMessage"; then
// every extra parameter, which replaces an entry of the same key. Sent through the analytics
// interface the caller holds, with no options. Stateless; runs on the caller's thread.
//
//   ErrorAnalyticsHelper::trackErrorDisplayed(&error, message, "Home", HasRetry::yes, std::nullopt, analytics);
#pragma once

#include <string>

#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizFoundation/DisplayableError.h"

namespace VurizAnalytics {

// Whether the alert offers a retry action.
enum class HasRetry { no, yes };

namespace ErrorAnalyticsHelper {

// Returns the event's parameters.
AnalyticsParameters parameters(const VurizFoundation::DisplayableError* error, const std::string& message,
                               const std::string& screen, HasRetry hasRetry, const OptionalAnalyticsParameters& extra);

// Tracks "Error Displayed" through `analytics`.
void trackErrorDisplayed(const VurizFoundation::DisplayableError* error, const std::string& message,
                         const std::string& screen, HasRetry hasRetry, const OptionalAnalyticsParameters& parameters,
                         AnalyticsProtocol& analytics);

}  // namespace ErrorAnalyticsHelper

}  // namespace VurizAnalytics
