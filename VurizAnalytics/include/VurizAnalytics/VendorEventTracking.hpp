// VendorEventTracking: events meant for the social platform's app-events client rather than the
// analytics pipeline.
//
// One requirement: the client's event name, an optional value to sum, optional text-keyed
// parameters and optional parameters keyed by the client's parameter names. It returns nothing and
// reports nothing back. An implementation that overrides `trackVendorEvent` adds
// `using VendorEventTracking::trackVendorEvent;` to keep the convenience.
//
//   vendorEvents.trackVendorEvent(AppEvents::EventName("Completed Registration"));
#pragma once

#include <optional>

#include "AppEvents/AppEventsClient.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"

namespace VurizAnalytics {

class VendorEventTracking {
public:
    virtual ~VendorEventTracking() = default;

    // Tracks one vendor event.
    virtual void trackVendorEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                                  const OptionalAnalyticsParameters& parameters,
                                  const std::optional<AppEvents::Parameters>& vendorParameters) = 0;

    // Tracks a vendor event with its name alone.
    void trackVendorEvent(const AppEvents::EventName& name) {
        trackVendorEvent(name, std::nullopt, std::nullopt, std::nullopt);
    }

protected:
    VendorEventTracking() = default;
    VendorEventTracking(const VendorEventTracking&) = default;
    VendorEventTracking& operator=(const VendorEventTracking&) = default;
};

}  // namespace VurizAnalytics
