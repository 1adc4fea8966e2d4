/*
 * Tests the steps that connect install attribution with the event pipeline and the host's
 * delegate. Two plugins write identifiers into an event's device context. The multicast delegate
 * waits for settings with a complete account, configures the destination once and passes callbacks
 * on to its recipients. The gate holds user activities from arm() until open(). In the multicast
 * tests one client is shared by the destination and the multicast, so both compete for its single
 * delegate slot.
 */
#include "VurizAnalytics/InstallAttributionSteps.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "AdSupport/ASIdentifierManager.h"

namespace VurizAnalytics {
namespace {

using EventPipeline::Event;
using EventPipeline::Settings;
using EventPipeline::UpdateType;
using Foundation::AnyValue;
using InstallAttribution::AttributionClient;
using InstallAttribution::AttributionData;
using InstallAttribution::AttributionDestination;

// Takes any value as the device section, so that a test can also supply one that is not a
// dictionary. The EXPECT reports a rejected context here, before it could surface as a confusing
// mismatch in the caller.
Event eventWithDevice(AnyValue device) {
    Event event;
    EXPECT_TRUE(event.setContext({{"device", std::move(device)}}));
    return event;
}

TEST(AdvertisingIdPlugin, WritesTheIdentifierOnlyWhenTrackingIsAllowed) {
    struct Case {
        const char* name;
        std::optional<std::string> identifier;
        AnyValue device;  // the device section afterwards
    };
    // Starts with an old identifier so that the table can tell the outcomes apart: replaced with
    // the flag true, kept with the flag false, or the whole section untouched when the source
    // returns nullopt.
    const AnyValue::Dictionary existing{{"model", "x86"}, {"advertisingId", "old"}};
    const std::vector<Case> cases{
        {"allowed", "6D92078A-8246-4BA4-AE5B-76104861E7DC",
         AnyValue::Dictionary{
             {"model", "x86"}, {"advertisingId", "6D92078A-8246-4BA4-AE5B-76104861E7DC"}, {"adTrackingEnabled", true}}},
        {"zeros", std::string(AdSupport::zeroAdvertisingIdentifier),
         AnyValue::Dictionary{{"model", "x86"}, {"advertisingId", "old"}, {"adTrackingEnabled", false}}},
        {"empty", "", AnyValue::Dictionary{{"model", "x86"}, {"advertisingId", "old"}, {"adTrackingEnabled", false}}},
        {"none", std::nullopt, existing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdvertisingIdPlugin step([&] { return c.identifier; });
        // The event is built anew for each case, so nothing written by one case carries over to
        // the next.
        EXPECT_EQ(step.execute(eventWithDevice(existing))->context["device"], c.device);
    }
    AdvertisingIdPlugin step([] { return std::optional<std::string>(""); });
    // A device section that is not a dictionary is replaced by a new one holding just the flag.
    EXPECT_EQ(step.execute(eventWithDevice("a string"))->context["device"],
              AnyValue(AnyValue::Dictionary{{"adTrackingEnabled", false}}));
    // An absent event must come out absent; the step may not create one.
    EXPECT_EQ(step.execute(std::nullopt), std::nullopt);
}

TEST(AppsFlyerIdPlugin, AsksUntilTheFirstNonEmptyIdThenNeverAgain) {
    int calls = 0;
    // Calls 1 and 2 return an empty string and call 3 returns "af-id".
    AppsFlyerIdPlugin step([&]() -> std::optional<std::string> { return ++calls < 3 ? "" : "af-id"; });
    const Event plain = eventWithDevice(AnyValue::Dictionary{});
    // These two runs use up the empty answers. The event must come back equal to its input,
    // without an empty appsFlyerId entry.
    EXPECT_EQ(step.execute(plain), plain);
    EXPECT_EQ(step.execute(plain), plain);
    // The first pass makes call 3 and gets the id; the other two reuse it, which is why calls ends
    // at 3 and not 5.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step.execute(plain)->context["device"]["appsFlyerId"], AnyValue("af-id"));
    EXPECT_EQ(calls, 3);
}

// A host delegate that implements only the required callbacks.
struct HostDelegate : InstallAttribution::ConversionDelegate {
    std::vector<AttributionData> conversions;
    int failures = 0;
    void onConversionDataSuccess(const AttributionData& data) override { conversions.push_back(data); }
    void onConversionDataFail(const std::shared_ptr<const Foundation::Error>&) override { ++failures; }
};

// The extra base class is what makes a host eligible for app-open callbacks. Success and failure
// share one counter, so one of each gives 2.
struct HostDelegateWithAppOpens : HostDelegate, InstallAttribution::AppOpenAttributionHandling {
    int appOpens = 0;
    void onAppOpenAttribution(const AttributionData&) override { ++appOpens; }
    void onAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>&) override { ++appOpens; }
};

// Nests the account as integrations, then the destination's key, then the two credentials. Both
// are arguments so that a test can blank either one.
Settings settingsWithAccount(std::string devKey, std::string appId) {
    AnyValue::Dictionary entry{{"appsFlyerDevKey", std::move(devKey)}, {"appleAppID", std::move(appId)}};
    return Settings{{{"integrations", AnyValue::Dictionary{{AttributionDestination::destinationKey, entry}}}}};
}

// Builds the client first and gives it to the destination, which relies on members being
// initialized in declaration order. Reordering them would hand the destination a null client.
class MulticastFixture : public ::testing::Test {
protected:
    std::shared_ptr<AttributionClient> client = std::make_shared<AttributionClient>();
    std::shared_ptr<AttributionDestination> destination =
        std::make_shared<AttributionDestination>(AttributionDestination::Options{.client = client});
    int configured = 0;
    // Returns a multicast that is not yet configured. Its callback increments the fixture's
    // counter, so the multicast may not be configured after the fixture is gone.
    std::shared_ptr<AppsFlyerMulticastDelegate> make(
        const std::shared_ptr<InstallAttribution::ConversionDelegate>& host) {
        return std::make_shared<AppsFlyerMulticastDelegate>(host, destination, [this] { ++configured; }, client);
    }
};

TEST_F(MulticastFixture, ARefreshWithACompleteAccountConfiguresOnceAndForwardsToTheDestination) {
    auto host = std::make_shared<HostDelegate>();
    auto multicast = make(host);
    // Turned on beforehand so that the isDebug() check below proves that configuring switches it
    // off.
    client->setDebug(true);
    multicast->update(Settings{}, UpdateType::initial);
    EXPECT_FALSE(multicast->isConfigured());

    multicast->update(settingsWithAccount("dev-key", "123456789"), UpdateType::refresh);
    EXPECT_TRUE(multicast->isConfigured());
    EXPECT_EQ(destination->configurationCount(), 1);  // handed on as an initial update
    EXPECT_TRUE(multicast->forwardsToDestination());  // the destination had made itself the delegate
    // Although the destination claimed the delegate slot while being configured, the multicast
    // must end up in it; otherwise the host would get no callbacks.
    EXPECT_EQ(client->delegate(), multicast);
    EXPECT_FALSE(client->isDebug());
    EXPECT_EQ(configured, 1);

    // A second refresh with the same account must change nothing, so both counts stay at 1.
    multicast->update(settingsWithAccount("dev-key", "123456789"), UpdateType::refresh);
    EXPECT_EQ(destination->configurationCount(), 1);
    EXPECT_EQ(configured, 1);

    // One delivery enters through the client's delegate and must reach the host and the
    // destination once each.
    client->deliverConversionData({{"af_status", "Organic"}});
    EXPECT_EQ(host->conversions.size(), 1u);
    EXPECT_EQ(destination->conversions().size(), 1u);
}

// Leaves out one credential at a time, under both update types, since either gap alone has to
// block configuration.
TEST_F(MulticastFixture, AnIncompleteAccountLeavesItUnconfigured) {
    auto multicast = make(std::make_shared<HostDelegate>());
    multicast->update(settingsWithAccount("dev-key", ""), UpdateType::initial);
    multicast->update(settingsWithAccount("", "123"), UpdateType::refresh);
    EXPECT_FALSE(multicast->isConfigured());
    EXPECT_EQ(configured, 0);
}

TEST_F(MulticastFixture, ConcurrentUpdatesConfigureOnce) {
    // A single round could miss the overlap of the two threads, so the race is repeated with a new
    // multicast each time.
    for (int round = 0; round < 50; ++round) {
        configured = 0;
        auto multicast = make(std::make_shared<HostDelegate>());
        const auto settings = settingsWithAccount("dev-key", "123");
        std::thread a([&] { multicast->configureIfNeeded(settings, UpdateType::initial); });
        std::thread b([&] { multicast->configureIfNeeded(settings, UpdateType::initial); });
        a.join();
        b.join();
        // The counter is a plain int, so it is read only after both joins.
        EXPECT_EQ(configured, 1);
    }
}

TEST_F(MulticastFixture, AppOpenCallbacksReachOnlyRecipientsThatTakeThem) {
    auto plain = std::make_shared<HostDelegate>();
    auto multicast = make(plain);
    multicast->configureIfNeeded(settingsWithAccount("k", "1"), UpdateType::initial);
    // This host lacks the app-open interface, so the call must pass it by without failing.
    multicast->onAppOpenAttribution({});
    // A null error still counts as a failure and has to be delivered.
    multicast->onConversionDataFail(nullptr);
    EXPECT_EQ(plain->failures, 1);

    auto withAppOpens = std::make_shared<HostDelegateWithAppOpens>();
    auto second = make(withAppOpens);
    second->configureIfNeeded(settingsWithAccount("k", "1"), UpdateType::initial);
    second->onAppOpenAttribution({});
    second->onAppOpenAttributionFailure(nullptr);
    EXPECT_EQ(withAppOpens->appOpens, 2);

    // The multicast must not keep the host alive: dropping this reference removes it from the
    // recipients. Zero also means that the destination is not a recipient of this second
    // multicast.
    withAppOpens.reset();  // a host delegate that is gone is skipped
    EXPECT_EQ(second->currentRecipients().size(), 0u);
}

// Walks the gate through its one-way path from inactive through waiting to ready.
TEST(AppsFlyerUserActivityGate, HoldsWhileWaitingAndHandsBackInArrivalOrder) {
    AppsFlyerUserActivityGate gate;
    auto first = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
    auto second = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
    // False tells the caller that the activity was not held and is still the caller's to handle.
    EXPECT_FALSE(gate.holdIfWaiting(first));
    // Opening before arm() returns nothing and leaves the gate inactive, so that arming it
    // afterwards still works.
    EXPECT_TRUE(gate.open().empty());
    EXPECT_EQ(gate.state(), AppsFlyerUserActivityGate::State::inactive);

    gate.arm();
    EXPECT_TRUE(gate.holdIfWaiting(first));
    EXPECT_TRUE(gate.holdIfWaiting(second));
    // Shared pointers compare by address, so the order is really checked even though both
    // activities have the same type.
    EXPECT_EQ(gate.open(), (std::vector<AppsFlyerUserActivityGate::Activity>{first, second}));
    EXPECT_EQ(gate.state(), AppsFlyerUserActivityGate::State::ready);
    EXPECT_FALSE(gate.holdIfWaiting(first));
    EXPECT_TRUE(gate.open().empty());
    // Arming again after opening has no effect; a gate that went back to waiting would hold
    // activities once more.
    gate.arm();
    EXPECT_EQ(gate.state(), AppsFlyerUserActivityGate::State::ready);
}

}  // namespace
}  // namespace VurizAnalytics
