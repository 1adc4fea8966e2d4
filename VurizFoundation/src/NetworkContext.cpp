/*
 * Tracks network connectivity by turning system path updates into snapshots and publishing them to
 * callbacks. A monitor receives paths on a background queue, converts them there and passes the
 * snapshots to the main queue, where the provider stores them and notifies its listeners. Each
 * start gets a fresh run number, and updates carrying another number are dropped, since some may
 * still be queued after a stop.
 */
#include "VurizFoundation/NetworkContext.h"

#include <atomic>

#include "Dispatch/ConcurrentQueue.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/Clock.h"
#include "Network/PathMonitor.h"

namespace VurizFoundation {

namespace {

NetworkContextSnapshot snapshotOf(const Network::Path& path, Foundation::Date capturedAt) {
    using Interface = NetworkContextSnapshot::Interface;
    using Connectivity = NetworkContextSnapshot::Connectivity;
    Interface interface = Interface::other;
    // The order is a priority: a path using both wifi and cellular is reported as wifi. With no
    // match, the interface stays other.
    const std::pair<Network::InterfaceType, Interface> order[] = {
        {Network::InterfaceType::wifi, Interface::wifi},
        {Network::InterfaceType::cellular, Interface::cellular},
        {Network::InterfaceType::wiredEthernet, Interface::wiredEthernet},
        {Network::InterfaceType::loopback, Interface::loopback},
    };
    for (const auto& [type, mapped] : order) {
        if (path.usesInterfaceType(type)) {
            interface = mapped;
            break;
        }
    }
    switch (path.status) {
        case Network::PathStatus::satisfied:
            return {Connectivity::satisfied({interface, path.isExpensive, path.isConstrained}), capturedAt};
        case Network::PathStatus::unsatisfied:
            return {Connectivity::unsatisfied(), capturedAt};
        case Network::PathStatus::requiresConnection:
            return {Connectivity::requiresConnection(), capturedAt};
    }
    return {Connectivity::unknown(), capturedAt};
}

std::uint64_t newRunID() {
    // Shared across all providers and atomic, so no two runs in the process get the same number.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

}  // namespace

SystemNetworkPathMonitor::SystemNetworkPathMonitor()
    : SystemNetworkPathMonitor(std::make_shared<Network::SystemPathMonitor>()) {}

SystemNetworkPathMonitor::SystemNetworkPathMonitor(std::shared_ptr<Network::PathMonitor> monitor)
    : monitor_(std::move(monitor)) {}

SystemNetworkPathMonitor::~SystemNetworkPathMonitor() { cancel(); }

void SystemNetworkPathMonitor::start(std::function<void(const NetworkContextSnapshot&)> onUpdate) {
    monitor_->start(Dispatch::globalQueue(), [onUpdate = std::move(onUpdate)](const Network::Path& path) {
        // The time is taken as the path arrives, before the hop to the main queue, so waiting
        // there does not shift it.
        const auto snapshot = snapshotOf(path, Foundation::Clock::system().now());
        Dispatch::MainQueue::shared()->async([onUpdate, snapshot] { onUpdate(snapshot); });
    });
}

void SystemNetworkPathMonitor::cancel() { monitor_->cancel(); }

NetworkContextProvider::NetworkContextProvider(MonitorFactory makeMonitor) : makeMonitor_(std::move(makeMonitor)) {
    if (!makeMonitor_) {
        makeMonitor_ = [] { return std::make_shared<SystemNetworkPathMonitor>(); };
    }
}

// Shared ownership is required: starting takes a weak pointer to the provider, which would be
// empty for an object not held by a shared pointer, and its updates would be lost.
std::shared_ptr<NetworkContextProvider> NetworkContextProvider::create(MonitorFactory makeMonitor) {
    return std::make_shared<NetworkContextProvider>(std::move(makeMonitor));
}

void NetworkContextProvider::startMonitoring() {
    if (monitor_) return;
    const std::uint64_t runID = newRunID();
    // Set before the monitor starts, so even an update delivered during the start is accepted.
    monitoringID_ = runID;
    snapshot_ = NetworkContextSnapshot::initial();
    monitor_ = makeMonitor_();
    std::weak_ptr<NetworkContextProvider> weak = weak_from_this();
    // The provider owns the monitor, which may hold this callback, so a strong pointer here could
    // form a cycle and keep both alive.
    monitor_->start([weak, runID](const NetworkContextSnapshot& snapshot) {
        if (auto self = weak.lock()) self->update(snapshot, runID);
    });
}

void NetworkContextProvider::stopMonitoring() {
    // Clearing the run number first makes updates already on their way fail the check when they
    // arrive.
    monitoringID_.reset();
    if (auto monitor = std::move(monitor_)) monitor->cancel();
    monitor_.reset();
}

void NetworkContextProvider::update(const NetworkContextSnapshot& snapshot, std::uint64_t runID) {
    // After a stop and restart, a late update from run 1 meets run 2 and is ignored.
    if (monitoringID_ != runID) return;
    snapshot_ = snapshot;
    if (onConnectivityUpdate_) {
        // Runs a copy, so the callback may replace or clear the stored one while it executes.
        auto callback = onConnectivityUpdate_;
        callback(snapshot.connectivity);
    }
    // The callback may have stopped or restarted monitoring, so the run is checked again before
    // the second notification.
    if (monitoringID_ != runID) return;
    // Fires on each unsatisfied update, not only on the change from reachable.
    if (snapshot.connectivity.isUnsatisfied() && onUnreachable) {
        auto callback = onUnreachable;
        callback();
    }
}

}  // namespace VurizFoundation
