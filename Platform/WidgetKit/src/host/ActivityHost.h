// The widget host's live-activity and app-intent requests.
#pragma once

#include <vector>

#include "AppIntents/AppIntent.h"
#include "WidgetKit/WidgetBundle.h"
#include "host/HostArguments.h"
#include "host/HostOutput.h"

namespace WidgetKit::detail {

// Builds the requested presentation of the activity of `request.kind` from the attributes and state
// files, lays it out as the system shows it, describes it and renders it when asked. Throws
// HostUsageError (unknown kind) or HostFailure (unreadable file, JSON that does not decode).
HostJSON answerActivity(const std::vector<AnyWidget>& widgets, const HostRequest& request);

// Runs the intent named `request.intentName` and waits for it; the answer lists the unreadable
// defaults files its writes kept aside ("defaults"). Throws HostUsageError for an unknown name and
// HostFailure when a defaults change it made could not be stored.
HostJSON answerIntent(const std::vector<AppIntents::AnyAppIntent>& intents, const HostRequest& request);

}  // namespace WidgetKit::detail
