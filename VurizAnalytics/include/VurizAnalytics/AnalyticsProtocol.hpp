// AnalyticsProtocol: the analytics interface that screens and the UI kit are handed.
//
// Six requirements: a screen view, an event (sampled by its rate in the real implementation), user
// properties, a smart-review event, and a lifecycle screen shown and left. None returns anything or
// reports a failure; implementations say which threads they accept. The conveniences below forward
// to one requirement each and do nothing else. An implementation that overrides `track` hides the
// conveniences of the same name: it adds `using AnalyticsProtocol::track;` (and the same for
// `trackSmartReviewEvent`).
//
//   analytics.track(VIZAnalyticsEvent::screenshotCaptured, AnalyticsParameters{{"screenName", "Home"}});
#pragma once

#include <string>

#include "VurizAnalytics/AnalyticsEvent.hpp"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsUserProperties.hpp"
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

namespace VurizAnalytics {

class AnalyticsProtocol {
public:
    virtual ~AnalyticsProtocol() = default;

    // Tracks a screen view of the screen named `screen`.
    virtual void track(const std::string& screen, const OptionalAnalyticsParameters& parameters) = 0;
    // Tracks `event` with its parameters and options, subject to the event's sampling rate.
    virtual void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
                       const OptionalAnalyticsParameters& options) = 0;
    // Tracks the user's properties (they become the traits of an identify).
    virtual void track(const AnalyticsUserProperties& userProperties) = 0;
    // Tracks a smart-review event (never sampled).
    virtual void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent,
                                       const OptionalAnalyticsParameters& parameters,
                                       const OptionalAnalyticsParameters& options) = 0;
    // Tells the lifecycle tracking that the screen named `screen` is shown.
    virtual void trackLifecycleScreen(const std::string& screen, const OptionalAnalyticsParameters& parameters) = 0;
    // Tells the lifecycle tracking that the screen named `screen` is no longer shown.
    virtual void leaveLifecycleScreen(const std::string& screen) = 0;

    // Tracks `event` (a catalogue case converts) with the parameters and no options.
    void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters) {
        track(event, parameters, std::nullopt);
    }
    // Tracks a smart-review event with no parameters and no options.
    void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent) {
        trackSmartReviewEvent(smartReviewEvent, std::nullopt, std::nullopt);
    }
    // Tracks a smart-review event with the parameters and no options.
    void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent, const OptionalAnalyticsParameters& parameters) {
        trackSmartReviewEvent(smartReviewEvent, parameters, std::nullopt);
    }

protected:
    AnalyticsProtocol() = default;
    AnalyticsProtocol(const AnalyticsProtocol&) = default;
    AnalyticsProtocol& operator=(const AnalyticsProtocol&) = default;
};

}  // namespace VurizAnalytics
