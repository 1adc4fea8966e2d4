/*
 * Checks the hand-off to the customer-messaging client at three levels: the order of calls through
 * injected closures, the configuration chosen for each environment, and the default closures
 * against the real client. The first test needs no client, because recording closures stand in for
 * it. The last one goes through the client's shared object, so it ends by resetting it.
 */
#include "VurizCustomerIONotificationExtension/CustomerIONotificationService.h"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"
#include "VurizEnvironment/EnvVal.hpp"

namespace VurizCustomerIONotificationExtension {
namespace {

using VurizEnvironment::Environment;

// The closures capture `calls` and `answer` by reference, so changing `answer` between offers
// changes what the same service returns. Null request and handler are fine here because the
// recording closure ignores both.
TEST(CustomerIONotificationService, SetUpRunsBeforeEveryOfferAndTheAnswerIsKept) {
    std::vector<std::string> calls;
    bool answer = true;
    CustomerIONotificationService service(
        [&] { calls.push_back("initialize"); },
        [&](const std::shared_ptr<const UserNotifications::UNNotificationRequest>&, UserNotifications::ContentHandler) {
            calls.push_back("didReceive");
            return answer;
        },
        [&] { calls.push_back("expire"); });
    EXPECT_TRUE(service.didReceive(nullptr, nullptr));
    answer = false;
    EXPECT_FALSE(service.didReceive(nullptr, nullptr));
    service.serviceExtensionTimeWillExpire();
    // Two offers add a pair each and the expiry adds one entry, five in all. A set-up run only
    // once, or one run before the expiry, would break the match.
    EXPECT_EQ(calls, (std::vector<std::string>{"initialize", "didReceive", "initialize", "didReceive", "expire"}));
}

TEST(CustomerIONotificationService, ApiKeyFollowsTheEnvironment) {
    // The keys are read once and kept: read them again with these variables set, and again once
    // they are gone, so neither this test nor a later one sees the other's keys.
    struct ReloadedKeys {
        ReloadedKeys() { VurizEnvironment::EnvVal::detail::reloadServiceKeysForTesting(); }
        ~ReloadedKeys() { VurizEnvironment::EnvVal::detail::reloadServiceKeysForTesting(); }
    };
    Foundation::ScopedEnvironmentVariable dev("VURIZ_SERVICE_KEY_pushMessagingApiKeyDev", "dev0000000000000000a");
    Foundation::ScopedEnvironmentVariable other("VURIZ_SERVICE_KEY_pushMessagingApiKey", "prod000000000000000b");
    const ReloadedKeys reloaded;
    // The two keys differ, so a swapped choice fails; staging is listed apart from production to
    // pin that it takes the non-dev key.
    const struct {
        Environment environment;
        const char* key;
    } cases[] = {
        {Environment::dev, "dev0000000000000000a"},
        {Environment::staging, "prod000000000000000b"},
        {Environment::production, "prod000000000000000b"},
    };
    for (const auto& c : cases) {
        const auto configuration = CustomerIONotificationService::pushConfiguration(c.environment);
        EXPECT_EQ(configuration.apiKey, c.key);
        EXPECT_TRUE(configuration.autoFetchDeviceToken);
        EXPECT_TRUE(configuration.autoTrackPushEvents);
        EXPECT_TRUE(configuration.showPushAppInForeground);
    }
}

TEST(CustomerIONotificationService, DefaultServiceDeclinesPushesThatAreNotTheClients) {
    CustomerIONotificationService service;
    auto content = std::make_shared<UserNotifications::UNMutableNotificationContent>();
    content->setUserInfo({{"type", "chat"}});
    const auto request = std::make_shared<UserNotifications::UNNotificationRequest>("r", content);
    // Declining must also leave the handler alone: if the client called it, `FAIL()` would fail
    // the test even with a false answer.
    EXPECT_FALSE(
        service.didReceive(request, [](std::shared_ptr<UserNotifications::UNNotificationContent>) { FAIL(); }));
    EXPECT_TRUE(CustomerMessaging::MessagingPush::shared().configuration());  // set up by the offer
    // Must follow the configuration check. The service doesn't own the client, so destroying it
    // would not undo the set-up.
    CustomerMessaging::MessagingPush::resetForTesting();
}

}  // namespace
}  // namespace VurizCustomerIONotificationExtension
