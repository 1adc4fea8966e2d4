/*
 * Passes vendor-specific events on to a Facebook events service built anew for each call. The
 * constructor fills in the market lookup and the client where the caller left them empty, so
 * trackVendorEvent uses both without testing them.
 */
#include "VurizAnalytics/VendorEventForwarding.hpp"

#include <utility>

#include "VurizAnalytics/FacebookAppEventsService.hpp"
#include "VurizEnvironment/StorefrontResolver.hpp"

namespace VurizAnalytics {

VendorEventForwarding::VendorEventForwarding(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    if (!dependencies_.currentMarket)
        dependencies_.currentMarket = &VurizEnvironment::StorefrontResolver::currentMarket;
    if (!dependencies_.client) dependencies_.client = AppEvents::AppEventsClient::shared();
}

void VendorEventForwarding::trackVendorEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                                             const OptionalAnalyticsParameters& parameters,
                                             const std::optional<AppEvents::Parameters>& vendorParameters) {
    // The market is asked for on every call, so a storefront change applies from the next event.
    const FacebookAppEventsService service(dependencies_.currentMarket(), dependencies_.client);
    service.logEvent(name, valueToSum, parameters, vendorParameters);
}

}  // namespace VurizAnalytics
