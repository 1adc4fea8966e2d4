// CustomerIONotificationService: the notification service's only contact with the
// customer-messaging client. It holds the client's three calls in three closures: set the client up
// for a notification service extension, offer it a request (true: the client handles it and calls
// the content handler itself), and tell it that time is running out.
//
// Set-up uses the push-messaging API key of the current environment (the dev key for dev, the other
// key for staging and production; both are settings, see VurizEnvironment/EnvVal.hpp) with
// automatic device-token fetch, automatic push-event tracking and foreground presentation on. It
// runs again before every request offered. No state besides the closures; the closures run on the
// caller's thread.
//
//   auto service = std::make_shared<CustomerIONotificationService>();
//   if (service->didReceive(request, handler)) return;   // the client delivers
#pragma once

#include <functional>
#include <memory>

#include "CustomerMessaging/MessagingPush.h"
#include "UserNotifications/UNNotificationServiceExtension.h"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace VurizCustomerIONotificationExtension {

class CustomerIONotificationService {
public:
    using InitializeHandler = std::function<void()>;
    using DidReceiveHandler = std::function<bool(const std::shared_ptr<const UserNotifications::UNNotificationRequest>&,
                                                 UserNotifications::ContentHandler)>;
    using TimeWillExpireHandler = std::function<void()>;

    // Fills the closures with the customer-messaging client's calls.
    CustomerIONotificationService();
    // Uses the given closures (tests).
    CustomerIONotificationService(InitializeHandler initializeHandler, DidReceiveHandler didReceiveHandler,
                                  TimeWillExpireHandler serviceExtensionTimeWillExpireHandler);

    // Runs the set-up, then returns the client's answer for `request`.
    bool didReceive(const std::shared_ptr<const UserNotifications::UNNotificationRequest>& request,
                    UserNotifications::ContentHandler contentHandler) const;
    // Tells the client that time is running out.
    void serviceExtensionTimeWillExpire() const;

    const InitializeHandler initializeHandler;
    const DidReceiveHandler didReceiveHandler;
    const TimeWillExpireHandler serviceExtensionTimeWillExpireHandler;

    // Returns the client configuration the set-up uses in `environment`.
    static CustomerMessaging::PushConfiguration pushConfiguration(VurizEnvironment::Environment environment);
};

}  // namespace VurizCustomerIONotificationExtension
