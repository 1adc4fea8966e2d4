// MockAnalytics: the recording stand-in for the analytics facade, for previews, tests and debug
// screens. It sends nothing anywhere and ignores vendor events.
//
// Every call is recorded in call order: screens, events (smart-review events included, options not
// kept, every event whatever its sampling rate), lifecycle screens shown and left, and the last
// user properties. Screens, events, smart-review events and user properties also write an info line
// with a breadcrumb: "🔧 [MOCK ANALYTICS] Event: <name>", then "\n   Parameters: <dictionary>" when
// parameters were given and, for events, "\n   Options: <dictionary>" and "\n   Sample Rate: <rate>"
// (rate below 1 only); dictionaries are shown without their absent values. User properties log in
// the general category, the rest in the analytics one. `onTrack` hears every plain event and
// `onLifecycleScreen` every lifecycle screen shown. Not synchronised: one thread at a time.
//
//   auto analytics = std::make_shared<MockAnalytics>();
//   analytics->track(VIZAnalyticsEvent::errorDisplayed, std::nullopt);
//   analytics->lastTrackedEvent()->event.name();   // "Error Displayed"
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizAnalytics/VendorEventTracking.hpp"

namespace VurizAnalytics {

class MockAnalytics final : public AnalyticsProtocol, public VendorEventTracking {
public:
    // A screen and its parameters, as tracked.
    struct TrackedScreen {
        std::string name;
        OptionalAnalyticsParameters parameters;

        friend bool operator==(const TrackedScreen&, const TrackedScreen&) = default;
    };
    // An event and its parameters, as tracked.
    struct TrackedEvent {
        AnalyticsEvent event;
        OptionalAnalyticsParameters parameters;

        friend bool operator==(const TrackedEvent&, const TrackedEvent&) = default;
    };

    MockAnalytics() = default;

    // The last screen tracked; assignable.
    std::optional<TrackedScreen> trackedScreen;
    // The last user properties tracked; assignable, and kept by `reset`.
    std::optional<AnalyticsUserProperties> trackedUserProperties;
    // Called with every event of `track(event, parameters, options)` (not smart-review events).
    std::function<void(const AnalyticsEvent&, const OptionalAnalyticsParameters&)> onTrack;
    // Called with every lifecycle screen shown.
    std::function<void(const std::string&, const OptionalAnalyticsParameters&)> onLifecycleScreen;

    // Returns every screen tracked, in order.
    const std::vector<TrackedScreen>& trackedScreens() const { return trackedScreens_; }
    // Returns every event tracked, smart-review events included, in order.
    const std::vector<TrackedEvent>& trackedEvents() const { return trackedEvents_; }
    // Returns every lifecycle screen reported as shown, in order.
    const std::vector<TrackedScreen>& trackedLifecycleScreens() const { return trackedLifecycleScreens_; }
    // Returns every lifecycle screen reported as left, in order.
    const std::vector<std::string>& leftLifecycleScreens() const { return leftLifecycleScreens_; }
    // Returns the last event tracked, or none.
    std::optional<TrackedEvent> lastTrackedEvent() const;

    using AnalyticsProtocol::track;
    using AnalyticsProtocol::trackSmartReviewEvent;
    using VendorEventTracking::trackVendorEvent;

    void track(const std::string& screen, const OptionalAnalyticsParameters& parameters) override;
    void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
               const OptionalAnalyticsParameters& options) override;
    void track(const AnalyticsUserProperties& userProperties) override;
    void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent, const OptionalAnalyticsParameters& parameters,
                               const OptionalAnalyticsParameters& options) override;
    void trackLifecycleScreen(const std::string& screen, const OptionalAnalyticsParameters& parameters) override;
    void leaveLifecycleScreen(const std::string& screen) override;
    // Does nothing: the double ignores vendor events.
    void trackVendorEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                          const OptionalAnalyticsParameters& parameters,
                          const std::optional<AppEvents::Parameters>& vendorParameters) override;

    // Empties the screens, events and lifecycle lists and clears `trackedScreen`; keeps
    // `trackedUserProperties` and both callbacks.
    void reset();

private:
    std::vector<TrackedScreen> trackedScreens_;
    std::vector<TrackedEvent> trackedEvents_;
    std::vector<TrackedScreen> trackedLifecycleScreens_;
    std::vector<std::string> leftLifecycleScreens_;
};

}  // namespace VurizAnalytics
