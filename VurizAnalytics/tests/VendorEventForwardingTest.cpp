/*
 * Checks that vendor events reach the client in the global market and are dropped in the China
 * market. The fixture hands the forwarding a closure that reads a changeable market and counts its
 * reads, so a test can switch markets between two events. The recording client then shows what was
 * logged and whether anything else was called.
 */
#include "VurizAnalytics/VendorEventForwarding.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "AppEvents/Testing/RecordingAppEventsClient.h"

using AppEvents::EventName;
using AppEvents::ParameterName;
using AppEvents::testing::RecordingAppEventsClient;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::VendorEventForwarding;
using VurizEnvironment::Market;

namespace {

// The closure in forwarding captures this fixture by pointer, so the fixture must stay where it
// was built and not be copied or moved. The forwarding is declared last because its initializer
// uses client, which must exist by then.
struct Fixture {
    Market market = Market::global;
    int marketReads = 0;
    std::shared_ptr<RecordingAppEventsClient> client = std::make_shared<RecordingAppEventsClient>();
    VendorEventForwarding forwarding{{.currentMarket =
                                          [this] {
                                              ++marketReads;
                                              return market;
                                          },
                                      .client = client}};
};

}  // namespace

TEST(VendorEventForwarding, GlobalMarketLogsThroughTheClientOnly) {
    Fixture f;
    f.forwarding.trackVendorEvent(EventName("Completed Tutorial"), 2.0, AnalyticsParameters{{"level", 3}},
                                  AppEvents::Parameters{{ParameterName("fb_content_id"), "unit-1"}});
    ASSERT_EQ(f.client->loggedEvents().size(), 1u);
    // Both parameter sets end up in one: "level" from the analytics parameters joins
    // "fb_content_id", with its key turned into a ParameterName.
    EXPECT_EQ(f.client->loggedEvents()[0],
              (RecordingAppEventsClient::LoggedEvent{
                  EventName("Completed Tutorial"),
                  2.0,
                  {{ParameterName("fb_content_id"), "unit-1"}, {ParameterName("level"), 3}},
                  std::nullopt}));
    // Logging an event must not launch or activate the client as a side effect.
    EXPECT_TRUE(f.client->launches().empty());
    EXPECT_EQ(f.client->activations(), 0);
}

TEST(VendorEventForwarding, ChinaMarketMakesNoClientCall) {
    Fixture f;
    f.market = Market::china;
    f.forwarding.trackVendorEvent(EventName("Completed Tutorial"));
    // A value and parameters make no difference: the market alone decides, so the total below
    // stays at zero.
    f.forwarding.trackVendorEvent(EventName("Purchased"), 4.99, AnalyticsParameters{{"a", 1}}, std::nullopt);
    EXPECT_EQ(f.client->callCount(), 0u);
}

TEST(VendorEventForwarding, ReadsTheMarketOnEveryEventAndQueuesNothing) {
    Fixture f;
    f.market = Market::china;
    f.forwarding.trackVendorEvent(EventName("First"));
    f.market = Market::global;
    f.forwarding.trackVendorEvent(EventName("Second"));
    // Two events, two reads: a market remembered from the first event would have dropped the
    // second as well.
    EXPECT_EQ(f.marketReads, 2);
    // The event of the China market is gone for good, not delivered once the market changes.
    ASSERT_EQ(f.client->loggedEvents().size(), 1u);
    // What the caller leaves out arrives as no value and an empty set of parameters.
    EXPECT_EQ(f.client->loggedEvents()[0],
              (RecordingAppEventsClient::LoggedEvent{EventName("Second"), std::nullopt, {}, std::nullopt}));
}
