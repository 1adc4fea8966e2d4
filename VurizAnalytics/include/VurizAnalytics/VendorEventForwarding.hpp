// VendorEventForwarding: the analytics facade's vendor-event tracking. Each vendor event goes
// through a `FacebookAppEventsService` made for that one call from the market current at that
// moment: in the China market it goes nowhere, elsewhere to the app-events client's log (never the
// launch hand-off or activation). Nothing is kept or queued between calls and nothing is reported
// back. Runs on the caller's thread; thread-safe when the market source and the client are.
//
// Before the market is resolved, the current market is the one the resolver falls back to (the
// last stored market, else global).
//
//   VendorEventForwarding forwarding({.client = client});
//   forwarding.trackVendorEvent(AppEvents::EventName("Completed Tutorial"));
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "AppEvents/AppEventsClient.h"
#include "VurizAnalytics/VendorEventTracking.hpp"
#include "VurizEnvironment/Market.hpp"

namespace VurizAnalytics {

class VendorEventForwarding final : public VendorEventTracking {
public:
    // Where the forwarding reads the market and which client it reaches. Empty members take the
    // defaults: `StorefrontResolver::currentMarket` and `AppEventsClient::shared()`.
    struct Dependencies {
        std::function<VurizEnvironment::Market()> currentMarket;
        std::shared_ptr<AppEvents::AppEventsClient> client;
    };

    explicit VendorEventForwarding(Dependencies dependencies = {});

    using VendorEventTracking::trackVendorEvent;
    // Reads the current market, makes the service for it and logs the event through it.
    void trackVendorEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                          const OptionalAnalyticsParameters& parameters,
                          const std::optional<AppEvents::Parameters>& vendorParameters) override;

private:
    Dependencies dependencies_;
};

}  // namespace VurizAnalytics
