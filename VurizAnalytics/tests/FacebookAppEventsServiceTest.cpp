/*
 * Exercises FacebookAppEventsService through a recording client and through handlers supplied by
 * the test. The service merges the text-keyed and vendor-keyed parameters into one map and passes
 * the result on, and the tests read back what arrived at the far end. The market given at
 * construction decides whether anything arrives: under Market::china neither the client nor the
 * supplied handlers are called.
 */
#include "VurizAnalytics/FacebookAppEventsService.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "AppEvents/Testing/RecordingAppEventsClient.h"

using AppEvents::EventName;
using AppEvents::ParameterName;
using AppEvents::testing::RecordingAppEventsClient;
using Foundation::AnyValue;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::FacebookAppEventsService;
using VurizEnvironment::Market;

namespace {

// Provides a UIApplication reference to pass along without constructing an application. The
// storage is static, so repeated calls return the same address, and that address is the only thing
// a test may use.
UIKit::UIApplication& someApplication() {
    alignas(std::max_align_t) static unsigned char storage[16];
    return *reinterpret_cast<UIKit::UIApplication*>(storage);
}

// One row of the merge table. The two inputs have different key types, plain text and
// ParameterName, and either may be absent; merged is the single map the client should receive.
struct MergeCase {
    const char* name;
    VurizAnalytics::OptionalAnalyticsParameters parameters;
    std::optional<AppEvents::Parameters> eventParameters;
    AppEvents::Parameters merged;
};

}  // namespace

TEST(FacebookAppEventsService, MergesTextKeysThenVendorKeys) {
    const std::vector<MergeCase> cases{
        {"BothAbsentGiveAnEmptyMap", std::nullopt, std::nullopt, {}},
        {"TextKeysBecomeParameterNames",
         AnalyticsParameters{{"plan", "yearly"}, {"trial", true}},
         std::nullopt,
         {{ParameterName("plan"), "yearly"}, {ParameterName("trial"), true}}},
        {"VendorKeysAlone",
         std::nullopt,
         AppEvents::Parameters{{ParameterName("fb_currency"), "EUR"}},
         {{ParameterName("fb_currency"), "EUR"}}},
        {"VendorKeyWinsOverTheSameText",
         AnalyticsParameters{{"currency", "USD"}, {"plan", "monthly"}},
         AppEvents::Parameters{{ParameterName("currency"), "EUR"}},
         {{ParameterName("currency"), "EUR"}, {ParameterName("plan"), "monthly"}}},
        {"AbsentValuesPassThrough",
         AnalyticsParameters{{"coupon", AnyValue()}},
         std::nullopt,
         {{ParameterName("coupon"), AnyValue()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case keeps the count below at exactly one event.
        const auto client = std::make_shared<RecordingAppEventsClient>();
        // The service is a temporary that is gone after this statement; the record outlives it
        // because the test holds the client too.
        FacebookAppEventsService(Market::global, client)
            .logEvent(EventName("Subscribed"), 9.99, c.parameters, c.eventParameters);
        ASSERT_EQ(client->loggedEvents().size(), 1u);
        // On a key clash the vendor value wins: "currency" is "USD" in the text map and "EUR" in
        // the vendor map, so "EUR" is expected, while "plan" is kept. The last nullopt is the
        // access token.
        EXPECT_EQ(client->loggedEvents()[0],
                  (RecordingAppEventsClient::LoggedEvent{EventName("Subscribed"), 9.99, c.merged, std::nullopt}));
    }
}

TEST(FacebookAppEventsService, DefaultHandlersReachTheClient) {
    const auto client = std::make_shared<RecordingAppEventsClient>();
    const FacebookAppEventsService service(Market::global, client);
    const Foundation::AnyValue::Dictionary options{{"url", "vuriz://home"}};
    service.configureApplication(someApplication(), options);
    service.activateApp();
    service.logEvent(EventName("Opened"), std::nullopt, std::nullopt, std::nullopt);

    ASSERT_EQ(client->launches().size(), 1u);
    // Compares addresses, which shows that the same object was handed through.
    EXPECT_EQ(client->launches()[0].application, &someApplication());
    EXPECT_EQ(client->launches()[0].launchOptions, options);
    EXPECT_EQ(client->activations(), 1);
    ASSERT_EQ(client->loggedEvents().size(), 1u);
    // An absent value must stay absent and not turn into 0, which would be a real amount.
    EXPECT_EQ(client->loggedEvents()[0].valueToSum, std::nullopt);
    EXPECT_EQ(client->loggedEvents()[0].accessToken, std::nullopt);
}

// Covers both ways of building the service, from a client and from handlers, since the market has
// to win over either one.
TEST(FacebookAppEventsService, ChinaMarketDropsEveryHandler) {
    const auto client = std::make_shared<RecordingAppEventsClient>();
    int calls = 0;
    const FacebookAppEventsService withClient(Market::china, client);
    // The three handlers share one counter, so a single zero at the end proves that none of them
    // ran.
    const FacebookAppEventsService withHandlers(
        Market::china,
        FacebookAppEventsService::Handlers{
            .configureApplication = [&](UIKit::UIApplication&, const AppEvents::LaunchOptions&) { ++calls; },
            .activateApp = [&] { ++calls; },
            .logEvent = [&](const EventName&, std::optional<double>, const AppEvents::Parameters&) { ++calls; },
        });
    // Iterates over pointers, so the two services are used in place and not copied into the list.
    for (const auto* service : {&withClient, &withHandlers}) {
        service->configureApplication(someApplication(), std::nullopt);
        service->activateApp();
        service->logEvent(EventName("Opened"), 1.0, AnalyticsParameters{{"a", 1}}, std::nullopt);
    }
    EXPECT_EQ(client->callCount(), 0u);
    EXPECT_EQ(calls, 0);
}

// Only logEvent is supplied here, so the test also covers a Handlers value with the other members
// left out.
TEST(FacebookAppEventsService, GivenHandlersAreKeptOutsideChina) {
    std::vector<AppEvents::Parameters> logged;
    const FacebookAppEventsService service(
        Market::global,
        FacebookAppEventsService::Handlers{.logEvent = [&](const EventName&, std::optional<double>,
                                                           const AppEvents::Parameters& p) { logged.push_back(p); }});
    service.logEvent(EventName("Opened"), std::nullopt, AnalyticsParameters{{"a", 1}}, std::nullopt);
    service.activateApp();  // no handler given: nothing happens
    ASSERT_EQ(logged.size(), 1u);
    // The handler receives the merged map: the text key "a" has already become ParameterName("a")
    // by the time it is called.
    EXPECT_EQ(logged[0], (AppEvents::Parameters{{ParameterName("a"), 1}}));
}
