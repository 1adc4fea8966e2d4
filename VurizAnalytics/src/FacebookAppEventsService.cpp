/*
 * Passes app launch, activation and logged events to the app events client through three optional
 * callbacks. The constructors delegate to one another, from the default one down to the one that
 * takes handlers, and that last one decides whether the callbacks are kept. Each public method
 * tests its own callback first, so a service without handlers accepts calls and does nothing.
 */
#include "VurizAnalytics/FacebookAppEventsService.hpp"

#include <utility>

#include "VurizEnvironment/StorefrontResolver.hpp"

namespace VurizAnalytics {
namespace {

FacebookAppEventsService::Handlers clientHandlers(std::shared_ptr<AppEvents::AppEventsClient> client) {
    // A null client gives empty handlers, so the lambdas below can use their captured pointer
    // unchecked.
    if (!client) return {};
    return {
        .configureApplication =
            [client](UIKit::UIApplication& application, const AppEvents::LaunchOptions& launchOptions) {
                client->handleLaunch(application, launchOptions);
            },
        .activateApp = [client] { client->activateApp(); },
        .logEvent =
            [client](const AppEvents::EventName& name, std::optional<double> valueToSum,
                     const AppEvents::Parameters& parameters) {
                client->logEvent(name, valueToSum, parameters, std::nullopt);
            },
    };
}

}  // namespace

FacebookAppEventsService::FacebookAppEventsService()
    : FacebookAppEventsService(VurizEnvironment::StorefrontResolver::currentMarket(),
                               AppEvents::AppEventsClient::shared()) {}

FacebookAppEventsService::FacebookAppEventsService(VurizEnvironment::Market market,
                                                   std::shared_ptr<AppEvents::AppEventsClient> client)
    : FacebookAppEventsService(market, clientHandlers(std::move(client))) {}

FacebookAppEventsService::FacebookAppEventsService(VurizEnvironment::Market market, Handlers handlers) {
    // For the china market the handlers are dropped, which turns off all three calls whichever
    // constructor was used.
    if (market != VurizEnvironment::Market::china) handlers_ = std::move(handlers);
}

void FacebookAppEventsService::configureApplication(UIKit::UIApplication& application,
                                                    const AppEvents::LaunchOptions& launchOptions) const {
    if (handlers_.configureApplication) handlers_.configureApplication(application, launchOptions);
}

void FacebookAppEventsService::activateApp() const {
    if (handlers_.activateApp) handlers_.activateApp();
}

void FacebookAppEventsService::logEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                                        const OptionalAnalyticsParameters& parameters,
                                        const std::optional<AppEvents::Parameters>& eventParameters) const {
    AppEvents::Parameters merged;
    if (parameters) {
        for (const auto& [key, value] : *parameters) merged.insert_or_assign(AppEvents::ParameterName(key), value);
    }
    if (eventParameters) {
        // The event's own parameters go in second and win: "a" = 1 above and "a" = 2 here leave
        // "a" = 2.
        for (const auto& [key, value] : *eventParameters) merged.insert_or_assign(key, value);
    }
    if (handlers_.logEvent) handlers_.logEvent(name, valueToSum, merged);
}

}  // namespace VurizAnalytics
