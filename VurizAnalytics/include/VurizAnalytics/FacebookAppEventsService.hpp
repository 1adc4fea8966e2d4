// FacebookAppEventsService: the social platform's app-events client behind three replaceable
// handlers (launch hand-off, activation, event log), so that the client stays switched off in the
// China market and can be replaced.
//
// In the China market every handler does nothing, whatever was supplied. Elsewhere the default
// handlers reach the given client: the launch hand-off and activation as they are, the log without
// an access token. `logEvent` merges the text-keyed parameters and then the vendor-keyed ones (a
// vendor key replaces a text key of the same text) and calls the log handler once. No operation
// reports a failure. The launch hand-off and activation are main-thread operations; `logEvent`
// runs on the caller's thread.
//
//   FacebookAppEventsService(Market::global, client).logEvent(AppEvents::EventName("Subscribed"), 9.99, params, std::nullopt);
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "AppEvents/AppEventsClient.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizEnvironment/Market.hpp"

namespace VurizAnalytics {

class FacebookAppEventsService {
public:
    // The three operations the service calls; an empty one does nothing.
    struct Handlers {
        // Hands over the finished launch with its options. Main thread.
        std::function<void(UIKit::UIApplication&, const AppEvents::LaunchOptions&)> configureApplication;
        // Tells the client the app became active. Main thread.
        std::function<void()> activateApp;
        // Logs one event with the merged parameters.
        std::function<void(const AppEvents::EventName&, std::optional<double>, const AppEvents::Parameters&)> logEvent;
    };

    // Makes the service of the current market (`StorefrontResolver::currentMarket`) over the process's
    // app-events client.
    FacebookAppEventsService();
    // Makes the service of `market` over `client` with the default handlers.
    FacebookAppEventsService(VurizEnvironment::Market market, std::shared_ptr<AppEvents::AppEventsClient> client);
    // Makes the service of `market` with the given handlers (dropped in the China market).
    FacebookAppEventsService(VurizEnvironment::Market market, Handlers handlers);

    // Calls the launch hand-off handler with the arguments unchanged.
    void configureApplication(UIKit::UIApplication& application, const AppEvents::LaunchOptions& launchOptions) const;
    // Calls the activation handler.
    void activateApp() const;
    // Merges `parameters` (each key made a parameter name of the same text) and then
    // `eventParameters` into one map, empty when both are absent, and calls the log handler once.
    void logEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                  const OptionalAnalyticsParameters& parameters,
                  const std::optional<AppEvents::Parameters>& eventParameters) const;

    // Returns the handlers in use.
    const Handlers& handlers() const { return handlers_; }

private:
    Handlers handlers_;
};

}  // namespace VurizAnalytics
