#pragma once
// PathMonitor: watches the machine's network path (is there a route, over which interfaces).
//
// `Path` is one reading: its status, the interface kinds in use, and whether the route is expensive
// (a mobile-broadband link) or constrained (never set on Linux: there is no low-data mode). The
// Linux reading (`readPath`) is pure file parsing: a path is satisfied when the routing tables in
// /proc/net (route, ipv6_route) hold a default route whose interface is up in /sys/class/net, else
// unsatisfied. Interfaces are classified from sysfs: a "wireless" or "phy80211" entry means wifi, a
// "wwan" device type means cellular, loopback by its flag, other Ethernet-type links are wired.
// `SystemPathMonitor` re-reads every few seconds on its queue's scheduler and reports the first
// reading and every change to the handler on that queue. Thread-safe.
//
//     auto monitor = std::make_shared<Network::SystemPathMonitor>();
//     monitor->start(queue, [](const Network::Path& path) { ... });

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Dispatch/Queue.h"

namespace Network {

// PathStatus: whether the path can carry traffic.
enum class PathStatus {
    satisfied,           // a usable route exists
    unsatisfied,         // no route
    requiresConnection,  // a route would exist once a connection is set up
};

// InterfaceType: the kind of a network interface.
enum class InterfaceType {
    wifi,
    cellular,
    wiredEthernet,
    loopback,
    other,
};

struct Path {
    PathStatus status = PathStatus::unsatisfied;
    std::vector<InterfaceType> availableInterfaceTypes;  // kinds of the interfaces the route uses
    bool isExpensive = false;
    bool isConstrained = false;

    // Returns whether the path uses an interface of `type`.
    bool usesInterfaceType(InterfaceType type) const;
    friend bool operator==(const Path&, const Path&) = default;
};

// readPath
// Reads the current path from the routing tables and interfaces under `root` ("/" on a live system;
// tests pass a folder laid out like it).
Path readPath(const std::string& root = "/");

class PathMonitor {
public:
    virtual ~PathMonitor() = default;
    // Starts watching; `onUpdate` runs on `queue` with the first reading and every change.
    virtual void start(std::shared_ptr<Dispatch::Queue> queue, std::function<void(const Path&)> onUpdate) = 0;
    // Stops watching; no update is delivered afterwards.
    virtual void cancel() = 0;
};

class SystemPathMonitor final : public PathMonitor, public std::enable_shared_from_this<SystemPathMonitor> {
public:
    // Reads under `root` every `interval`.
    explicit SystemPathMonitor(std::string root = "/", Dispatch::Duration interval = std::chrono::seconds(2));
    ~SystemPathMonitor() override;

    void start(std::shared_ptr<Dispatch::Queue> queue, std::function<void(const Path&)> onUpdate) override;
    void cancel() override;

private:
    void poll();

    const std::string root_;
    const Dispatch::Duration interval_;
    std::mutex mutex_;
    std::shared_ptr<Dispatch::Queue> queue_;
    std::function<void(const Path&)> onUpdate_;
    std::shared_ptr<Dispatch::WorkItem> next_;
    std::optional<Path> last_;
    bool running_ = false;
};

}  // namespace Network
