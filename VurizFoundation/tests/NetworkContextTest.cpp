/*
 * Drives a network monitoring provider with a fake monitor and a main queue that the test runs by
 * hand. A report is queued with its callback, and nothing reaches the provider until
 * `runUntilIdle`, which lets a test stop, restart or release the provider in between. The harness
 * collects the monitors the provider asks for and logs its two callbacks in order, so most checks
 * compare that log.
 */
#include "VurizFoundation/NetworkContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace {

using VurizFoundation::NetworkContextProvider;
using VurizFoundation::NetworkContextSnapshot;
using Connectivity = NetworkContextSnapshot::Connectivity;
using Interface = NetworkContextSnapshot::Interface;

// A monitor driven by the test: `report` hands a snapshot to the provider as main-queue work, as the
// system monitor does.
class FakeMonitor final : public VurizFoundation::NetworkPathMonitoring {
public:
    void start(std::function<void(const NetworkContextSnapshot&)> onUpdate) override {
        onUpdate_ = std::move(onUpdate);
    }
    void cancel() override {
        cancelled = true;
        // Later reports become no-ops, but work already queued holds its own copy of the callback
        // and still runs.
        onUpdate_ = nullptr;
    }
    void report(Connectivity connectivity) {
        if (!onUpdate_) return;
        // The fixed capture time of 100 seconds differs from the initial snapshot's 0, so a test
        // can tell that the reported time was kept.
        const NetworkContextSnapshot snapshot{connectivity, Foundation::Date::withTimeIntervalSince1970(100)};
        // The callback is copied into the queued work instead of being read from the member later.
        // That copy is what lets a report outlive `cancel` and arrive late.
        Dispatch::MainQueue::shared()->async([callback = onUpdate_, snapshot] { callback(snapshot); });
    }
    bool cancelled = false;

private:
    std::function<void(const NetworkContextSnapshot&)> onUpdate_;
};

// Member order matters: `scope` is built before the provider and destroyed after it, and the
// factory lambda writes to `monitors`, which must already exist. The lambdas capture `this`, so a
// harness must stay where it was constructed.
struct Harness {
    Dispatch::MainQueueTestScope scope;
    std::vector<std::shared_ptr<FakeMonitor>> monitors;
    std::vector<std::string> log;
    std::shared_ptr<NetworkContextProvider> provider = NetworkContextProvider::create([this] {
        // One monitor is added for each call of the factory, so `monitors[1]` belongs to the
        // second session and the size tells how many sessions were started.
        monitors.push_back(std::make_shared<FakeMonitor>());
        return monitors.back();
    });
    Harness() {
        provider->setOnConnectivityUpdate([this](const Connectivity& c) {
            log.push_back(c.isSatisfied()     ? "update satisfied"
                          : c.isUnsatisfied() ? "update unsatisfied"
                                              : "update other");
        });
        provider->onUnreachable = [this] { log.push_back("unreachable"); };
    }
};

const Connectivity kWifi = Connectivity::satisfied({Interface::wifi, false, false});

TEST(NetworkContextSnapshot, InitialValue) {
    const auto initial = NetworkContextSnapshot::initial();
    EXPECT_TRUE(initial.connectivity.isUnknown());
    EXPECT_EQ(initial.capturedAt.timeIntervalSince1970(), 0.0);
    EXPECT_EQ(NetworkContextProvider::create()->snapshot(), initial);
}

TEST(NetworkContextSnapshot, InterfaceRawValues) {
    struct Case {
        const char* text;
        std::optional<Interface> expected;
    };
    const Case cases[] = {
        {"wifi", Interface::wifi},
        {"cellular", Interface::cellular},
        {"wiredEthernet", Interface::wiredEthernet},
        {"loopback", Interface::loopback},
        {"other", Interface::other},
        {"WiFi", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Foundation::fromRawValue<Interface>(c.text), c.expected);
    }
    EXPECT_EQ(Foundation::rawValue(Interface::wiredEthernet), "wiredEthernet");
}

// The connectivity update comes before the unreachable callback, and a satisfied path triggers no
// unreachable call.
TEST(NetworkContextProvider, OfflineThenBackOnline) {
    Harness h;
    h.provider->startMonitoring();
    h.monitors[0]->report(Connectivity::unsatisfied());
    h.monitors[0]->report(kWifi);
    h.scope.queue().runUntilIdle();
    EXPECT_EQ(h.log, (std::vector<std::string>{"update unsatisfied", "unreachable", "update satisfied"}));
    EXPECT_EQ(h.provider->snapshot().connectivity, kWifi);
    EXPECT_EQ(h.provider->snapshot().capturedAt.timeIntervalSince1970(), 100.0);
}

// Monitoring is running again when the old report arrives, so checking only whether the provider
// is monitoring would let it through. The provider has to tell the first session's updates from
// the second's.
TEST(NetworkContextProvider, StaleUpdateIgnoredAfterStopAndStart) {
    Harness h;
    h.provider->startMonitoring();
    h.monitors[0]->report(kWifi);  // queued, not yet run
    h.provider->stopMonitoring();
    EXPECT_TRUE(h.monitors[0]->cancelled);
    h.provider->startMonitoring();
    h.scope.queue().runUntilIdle();
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(h.provider->snapshot(), NetworkContextSnapshot::initial());
    ASSERT_EQ(h.monitors.size(), 2u);
    h.monitors[1]->report(Connectivity::unsatisfied());
    h.scope.queue().runUntilIdle();
    EXPECT_EQ(h.log, (std::vector<std::string>{"update unsatisfied", "unreachable"}));
}

TEST(NetworkContextProvider, CallbackThatStopsMonitoringSuppressesUnreachable) {
    Harness h;
    // Replaces the callback set by the harness, so the log holds "update" without a state.
    h.provider->setOnConnectivityUpdate([&](const Connectivity&) {
        h.log.push_back("update");
        h.provider->stopMonitoring();
    });
    h.provider->startMonitoring();
    h.monitors[0]->report(Connectivity::unsatisfied());
    h.scope.queue().runUntilIdle();
    // An unsatisfied report would normally log "unreachable" next, so the provider must check
    // again after the first callback returns.
    EXPECT_EQ(h.log, (std::vector<std::string>{"update"}));
}

TEST(NetworkContextProvider, StartWhileRunningAndStopWhileIdleChangeNothing) {
    Harness h;
    h.provider->stopMonitoring();
    h.provider->startMonitoring();
    h.provider->startMonitoring();
    EXPECT_EQ(h.monitors.size(), 1u);
    h.monitors[0]->report(kWifi);
    h.scope.queue().runUntilIdle();
    h.provider->stopMonitoring();
    EXPECT_EQ(h.provider->snapshot().connectivity, kWifi);  // kept after stop
    EXPECT_FALSE(h.provider->isMonitoring());
}

TEST(NetworkContextProvider, ReleasedProviderIgnoresUpdates) {
    Harness h;
    h.provider->startMonitoring();
    auto monitor = h.monitors[0];
    monitor->report(kWifi);
    // Drops the harness's reference while a report is still queued; the callback then has to cope
    // with a provider that is gone.
    h.provider.reset();
    h.scope.queue().runUntilIdle();
    EXPECT_TRUE(h.log.empty());
}

}  // namespace
