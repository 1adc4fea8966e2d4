#pragma once
// Network context: an always-available picture of the device's network path, and the types by which
// errors state a reachability failure.
//
// `NetworkContextProvider` watches a path monitor (`NetworkPathMonitoring`; the system one by default,
// a fake in tests), keeps the latest `NetworkContextSnapshot`, and tells its owner about every change
// (`onConnectivityUpdate`) and, separately, about losing the route (`onUnreachable`). Every start opens
// a new run with a fresh identifier and resets the snapshot; updates carry the run they belong to and
// updates of an older run are dropped. The provider is used on the main thread only (monitors deliver
// there); it is held by std::shared_ptr so monitor callbacks can hold it weakly.
//
//     auto provider = VurizFoundation::NetworkContextProvider::create();
//     provider->onConnectivityUpdate = [](const auto& connectivity) { ... };
//     provider->startMonitoring();

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "Foundation/Date.h"
#include "Foundation/NSError.h"
#include "Foundation/RawValue.h"

namespace Network {
class PathMonitor;
}

namespace VurizFoundation {

struct NetworkContextSnapshot {
    // Interface: the kind of interface a path uses.
    enum class Interface {
        wifi,
        cellular,
        wiredEthernet,
        loopback,
        other,
    };

    struct Path {
        Interface interface = Interface::other;
        bool isExpensive = false;    // cellular or a personal hotspot
        bool isConstrained = false;  // low-data mode
        friend bool operator==(const Path&, const Path&) = default;
    };

    // Connectivity: what the path allows.
    class Connectivity {
    public:
        enum class Kind {
            satisfied,           // a route exists (with its path)
            unknown,             // nothing known yet, or a status this type does not name
            unsatisfied,         // no route
            requiresConnection,  // a route would exist once a connection is set up
        };
        static Connectivity satisfied(Path path) { return Connectivity(Kind::satisfied, path); }
        static Connectivity unknown() { return Connectivity(Kind::unknown, std::nullopt); }
        static Connectivity unsatisfied() { return Connectivity(Kind::unsatisfied, std::nullopt); }
        static Connectivity requiresConnection() { return Connectivity(Kind::requiresConnection, std::nullopt); }

        Kind kind() const noexcept { return kind_; }
        bool isSatisfied() const noexcept { return kind_ == Kind::satisfied; }
        bool isUnknown() const noexcept { return kind_ == Kind::unknown; }
        bool isUnsatisfied() const noexcept { return kind_ == Kind::unsatisfied; }
        bool isRequiresConnection() const noexcept { return kind_ == Kind::requiresConnection; }
        // Returns the path of `satisfied`, null otherwise.
        const Path* asSatisfied() const noexcept { return path_ ? &*path_ : nullptr; }
        friend bool operator==(const Connectivity&, const Connectivity&) = default;

    private:
        Connectivity(Kind kind, std::optional<Path> path) : kind_(kind), path_(path) {}
        Kind kind_;
        std::optional<Path> path_;
    };

    Connectivity connectivity = Connectivity::unknown();
    Foundation::Date capturedAt;

    // The value before the first reading and after every start: unknown, captured at 1970-01-01.
    static NetworkContextSnapshot initial() {
        return {Connectivity::unknown(), Foundation::Date::withTimeIntervalSince1970(0)};
    }
    friend bool operator==(const NetworkContextSnapshot&, const NetworkContextSnapshot&) = default;
};

inline constexpr Foundation::RawValueEntry<NetworkContextSnapshot::Interface> kNetworkInterfaceRawValues[] = {
    {NetworkContextSnapshot::Interface::wifi, "wifi"},
    {NetworkContextSnapshot::Interface::cellular, "cellular"},
    {NetworkContextSnapshot::Interface::wiredEthernet, "wiredEthernet"},
    {NetworkContextSnapshot::Interface::loopback, "loopback"},
    {NetworkContextSnapshot::Interface::other, "other"},
};
constexpr std::span<const Foundation::RawValueEntry<NetworkContextSnapshot::Interface>> rawValueTable(
    NetworkContextSnapshot::Interface) {
    return kNetworkInterfaceRawValues;
}

// ServerReachabilityFailure: why a server could not be reached.
enum class ServerReachabilityFailure {
    offline,       // no route to any server
    hostNotFound,  // the server's name did not resolve
};

// ServerReachabilityError: errors that can say whether they mean "server unreachable".
class ServerReachabilityError : public virtual Foundation::Error {
public:
    // Returns the failure when the error means that the server is unreachable, otherwise none.
    virtual std::optional<ServerReachabilityFailure> serverReachabilityFailure() const = 0;
};

// NetworkPathMonitoring: a source of path snapshots.
class NetworkPathMonitoring {
public:
    virtual ~NetworkPathMonitoring() = default;
    // Begins watching; every path change reaches `onUpdate` as a snapshot, on the main thread.
    virtual void start(std::function<void(const NetworkContextSnapshot&)> onUpdate) = 0;
    // Stops watching; no callback afterwards.
    virtual void cancel() = 0;
};

// SystemNetworkPathMonitor: snapshots of the machine's path, read on a utility queue and handed to the
// callback as main-queue work. Cancelled when destroyed.
class SystemNetworkPathMonitor final : public NetworkPathMonitoring {
public:
    SystemNetworkPathMonitor();
    explicit SystemNetworkPathMonitor(std::shared_ptr<Network::PathMonitor> monitor);
    ~SystemNetworkPathMonitor() override;
    void start(std::function<void(const NetworkContextSnapshot&)> onUpdate) override;
    void cancel() override;

private:
    std::shared_ptr<Network::PathMonitor> monitor_;
};

// NetworkContextProviding: what code that needs network context depends on.
class NetworkContextProviding {
public:
    virtual ~NetworkContextProviding() = default;
    virtual NetworkContextSnapshot snapshot() const = 0;
    virtual void setOnConnectivityUpdate(std::function<void(const NetworkContextSnapshot::Connectivity&)> callback) = 0;
    virtual const std::function<void(const NetworkContextSnapshot::Connectivity&)>& onConnectivityUpdate() const = 0;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};

class NetworkContextProvider final : public NetworkContextProviding,
                                     public std::enable_shared_from_this<NetworkContextProvider> {
public:
    using MonitorFactory = std::function<std::shared_ptr<NetworkPathMonitoring>()>;

    // Returns an idle provider; `makeMonitor` defaults to making a SystemNetworkPathMonitor.
    static std::shared_ptr<NetworkContextProvider> create(MonitorFactory makeMonitor = nullptr);

    NetworkContextSnapshot snapshot() const override { return snapshot_; }
    void setSnapshot(NetworkContextSnapshot snapshot) { snapshot_ = std::move(snapshot); }
    void setOnConnectivityUpdate(std::function<void(const NetworkContextSnapshot::Connectivity&)> callback) override {
        onConnectivityUpdate_ = std::move(callback);
    }
    const std::function<void(const NetworkContextSnapshot::Connectivity&)>& onConnectivityUpdate() const override {
        return onConnectivityUpdate_;
    }
    // Called when an update reports `unsatisfied`.
    std::function<void()> onUnreachable;

    // Starts a new run unless one is running.
    void startMonitoring() override;
    // Ends the run; updates already queued are then ignored.
    void stopMonitoring() override;

    bool isMonitoring() const noexcept { return monitoringID_.has_value(); }

    explicit NetworkContextProvider(MonitorFactory makeMonitor);

private:
    void update(const NetworkContextSnapshot& snapshot, std::uint64_t runID);

    NetworkContextSnapshot snapshot_ = NetworkContextSnapshot::initial();
    std::function<void(const NetworkContextSnapshot::Connectivity&)> onConnectivityUpdate_;
    MonitorFactory makeMonitor_;
    std::shared_ptr<NetworkPathMonitoring> monitor_;
    std::optional<std::uint64_t> monitoringID_;
};

}  // namespace VurizFoundation
