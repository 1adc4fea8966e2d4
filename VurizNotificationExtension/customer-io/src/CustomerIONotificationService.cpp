// The customer-messaging hand-off.
#include "VurizCustomerIONotificationExtension/CustomerIONotificationService.h"

#include "VurizEnvironment/EnvVal.hpp"

namespace VurizCustomerIONotificationExtension {

// Pure function of `environment`: it touches neither the closures nor the client, so it can be
// called and checked without setting anything up.
CustomerMessaging::PushConfiguration CustomerIONotificationService::pushConfiguration(
    VurizEnvironment::Environment environment) {
    // Only `dev` is tested for, so a value later added to `Environment` would silently take the
    // non-dev key.
    const std::string apiKey = environment == VurizEnvironment::Environment::dev
                                   ? VurizEnvironment::EnvVal::pushMessagingApiKeyDev()
                                   : VurizEnvironment::EnvVal::pushMessagingApiKey();
    return CustomerMessaging::PushConfigBuilder(apiKey)
        .autoFetchDeviceToken(true)
        .autoTrackPushEvents(true)
        .showPushAppInForeground(true)
        .build();
}

// Delegates to the three-closure constructor, so building a service contacts no client. The
// environment is read inside the first closure, at each set-up, and the closures capture nothing.
CustomerIONotificationService::CustomerIONotificationService()
    : CustomerIONotificationService(
          [] {
              CustomerMessaging::MessagingPush::initializeForExtension(
                  pushConfiguration(VurizEnvironment::currentEnvironment()));
          },
          [](const std::shared_ptr<const UserNotifications::UNNotificationRequest>& request,
             UserNotifications::ContentHandler contentHandler) {
              // `shared()` is looked up at each call, so it is reached only after the set-up
              // closure that `didReceive` runs first.
              return CustomerMessaging::MessagingPush::shared().didReceive(request, std::move(contentHandler));
          },
          [] { CustomerMessaging::MessagingPush::shared().serviceExtensionTimeWillExpire(); }) {}

// In each initializer the name inside the parentheses is the parameter, which hides the member.
// The members are const, so a service's closures can't be replaced later.
CustomerIONotificationService::CustomerIONotificationService(
    InitializeHandler initializeHandler, DidReceiveHandler didReceiveHandler,
    TimeWillExpireHandler serviceExtensionTimeWillExpireHandler)
    : initializeHandler(std::move(initializeHandler)),
      didReceiveHandler(std::move(didReceiveHandler)),
      serviceExtensionTimeWillExpireHandler(std::move(serviceExtensionTimeWillExpireHandler)) {}

bool CustomerIONotificationService::didReceive(
    const std::shared_ptr<const UserNotifications::UNNotificationRequest>& request,
    UserNotifications::ContentHandler contentHandler) const {
    if (initializeHandler) initializeHandler();
    // Calling an empty `std::function` throws, hence the check. With no closure the answer is
    // false and `contentHandler` is dropped uncalled, leaving delivery to the caller.
    return didReceiveHandler ? didReceiveHandler(request, std::move(contentHandler)) : false;
}

void CustomerIONotificationService::serviceExtensionTimeWillExpire() const {
    // Runs no set-up first, unlike `didReceive`.
    if (serviceExtensionTimeWillExpireHandler) serviceExtensionTimeWillExpireHandler();
}

}  // namespace VurizCustomerIONotificationExtension
