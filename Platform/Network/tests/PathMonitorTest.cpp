/*
 * Checks path reading and change reporting against a temporary folder that imitates the proc and
 * sysfs files. The first test runs a table of route sets over one fixed group of interfaces and
 * compares the whole reading. The second drives a monitor through a test scheduler, so its
 * two-second polls happen when the test advances time, and changes the route files between polls.
 */
#include "Network/PathMonitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Network::InterfaceType;
using Network::PathStatus;

// A folder laid out like /proc/net and /sys/class/net.
class FakeSystem {
public:
    FakeSystem() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/vuriz-netroot-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "proc/net");
        fs::create_directories(root_ / "sys/class/net");
        // Writes both route files without any default route, so a new system starts out
        // unsatisfied.
        setRoutes({}, {});
    }
    ~FakeSystem() { fs::remove_all(root_); }

    void addInterface(const std::string& name, const std::string& type, const std::string& state,
                      const std::string& extra = "") {
        const fs::path device = root_ / "sys/class/net" / name;
        fs::create_directories(device);
        write(device / "type", type + "\n");
        write(device / "operstate", state + "\n");
        write(device / "uevent", "INTERFACE=" + name + "\n");
        if (extra == "wireless") fs::create_directories(device / "wireless");
        // Replaces the uevent file written above. The type file is untouched, so a cellular link
        // can still carry type 1 and must be recognised by its DEVTYPE line.
        if (extra == "wwan") write(device / "uevent", "DEVTYPE=wwan\nINTERFACE=" + name + "\n");
    }
    // Default IPv4 routes through `v4` and IPv6 default routes through `v6`.
    void setRoutes(const std::vector<std::string>& v4, const std::vector<std::string>& v6) {
        std::string route = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        // This loopback route is always present and has a nonzero destination, so the reader must
        // not take it for a default route.
        route += "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
        for (const auto& name : v4) route += name + "\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
        write(root_ / "proc/net/route", route);
        std::string route6;
        for (const auto& name : v6) {
            route6 += std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 fe800000000000000000000000000001 " +
                      "00000400 00000001 00000000 00000003 " + name + "\n";
        }
        write(root_ / "proc/net/ipv6_route", route6);
    }
    std::string root() const { return root_.string(); }

private:
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    fs::path root_;
};

TEST(PathMonitor, ReadsTheDefaultRoutesInterfaces) {
    struct Case {
        const char* name;
        std::vector<std::string> v4;
        std::vector<std::string> v6;
        PathStatus status;
        std::vector<InterfaceType> interfaces;
        bool expensive;
    };
    // Interface kinds are compared in order, so wlan0 before wwan0 must give wifi before cellular.
    // The eth1 case has a route but a link that is down, and so stays unsatisfied.
    const std::vector<Case> cases = {
        {"no_route", {}, {}, PathStatus::unsatisfied, {}, false},
        {"wired", {"eth0"}, {}, PathStatus::satisfied, {InterfaceType::wiredEthernet}, false},
        {"wifi_over_ipv6_only", {}, {"wlan0"}, PathStatus::satisfied, {InterfaceType::wifi}, false},
        {"cellular_is_expensive", {"wwan0"}, {}, PathStatus::satisfied, {InterfaceType::cellular}, true},
        {"route_through_a_down_link", {"eth1"}, {}, PathStatus::unsatisfied, {}, false},
        {"wifi_and_cellular",
         {"wlan0", "wwan0"},
         {},
         PathStatus::satisfied,
         {InterfaceType::wifi, InterfaceType::cellular},
         true},
        {"tunnel_is_other", {"tun0"}, {}, PathStatus::satisfied, {InterfaceType::other}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder with the same interfaces; only the routes differ, so an
        // interface without a default route must not show up in the reading.
        FakeSystem system;
        system.addInterface("lo", "772", "unknown");
        system.addInterface("eth0", "1", "up");
        system.addInterface("eth1", "1", "down");
        system.addInterface("wlan0", "1", "up", "wireless");
        system.addInterface("wwan0", "1", "up", "wwan");
        // Type 65534 matches no known kind and gives other, while the "unknown" state still counts
        // as up.
        system.addInterface("tun0", "65534", "unknown");
        system.setRoutes(c.v4, c.v6);
        const auto path = Network::readPath(system.root());
        EXPECT_EQ(path.status, c.status);
        EXPECT_EQ(path.availableInterfaceTypes, c.interfaces);
        EXPECT_EQ(path.isExpensive, c.expensive);
        EXPECT_FALSE(path.isConstrained);
    }
}

TEST(PathMonitor, ReportsTheFirstReadingAndChangesOnly) {
    Dispatch::MainQueueTestScope scope;
    FakeSystem system;
    system.addInterface("eth0", "1", "up");
    // The queue shares the scope's scheduler, which lets the test trigger delayed polls without
    // really waiting.
    auto queue = Dispatch::SerialQueue::create("path", scope.schedulerPointer(), Dispatch::mainQueue());
    auto monitor = std::make_shared<Network::SystemPathMonitor>(system.root(), 2s);
    std::vector<PathStatus> seen;
    monitor->start(queue, [&](const Network::Path& path) { seen.push_back(path.status); });
    scope.queue().runUntilIdle();
    // eth0 is up but no default route uses it yet, so the first reading is unsatisfied.
    EXPECT_EQ(seen, (std::vector<PathStatus>{PathStatus::unsatisfied}));
    scope.scheduler().advance(2s);
    // The second poll reads the same path, so the handler is not called again.
    EXPECT_EQ(seen.size(), 1u);
    system.setRoutes({"eth0"}, {});
    scope.scheduler().advance(2s);
    EXPECT_EQ(seen, (std::vector<PathStatus>{PathStatus::unsatisfied, PathStatus::satisfied}));
    monitor->cancel();
    // Removing the route would be reported as a change if polling went on; ten seconds leave room
    // for several two-second polls.
    system.setRoutes({}, {});
    scope.scheduler().advance(10s);
    EXPECT_EQ(seen.size(), 2u);
    // Nothing may remain scheduled: cancel() has to withdraw the waiting poll as well as silence
    // the handler.
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);
}

}  // namespace
