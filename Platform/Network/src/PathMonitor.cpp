/*
 * Reads the network path from Linux's proc and sysfs files and polls it for changes. A reading
 * collects the interfaces that carry a default route, drops those that are not up, and classifies
 * the rest. The monitor runs each poll on the caller's queue, compares the result with the last
 * one, calls the handler if it differs, and then schedules the next poll. The mutex guards the
 * monitor's changing state, but is not held while files are read or the handler runs.
 */
#include "Network/PathMonitor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace Network {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    // A file that is missing or empty gives nullopt. getline strips the newline, so callers can
    // compare whole values.
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

// Interfaces that carry a default route, from /proc/net/route and /proc/net/ipv6_route.
std::vector<std::string> defaultRouteInterfaces(const fs::path& root) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    {
        std::ifstream in(root / "proc/net/route");
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, destination, gateway, flags, refCount, use, metric, mask;
            if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
            const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
            // The mask matters as well as the destination: a route covering half the address space
            // also has destination 00000000, but its mask is not zero. Flags are hexadecimal, and
            // bit 0x1 marks a route that is up, so 0003 passes.
            if (destination == "00000000" && mask == "00000000" && (flagBits & 0x1) != 0) add(name);
        }
    }
    {
        std::ifstream in(root / "proc/net/ipv6_route");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, name;
            if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
                  flags >> name)) {
                continue;
            }
            const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
            const bool isDefault = destination == std::string(32, '0') && prefix == "00";
            // Loopback is skipped because its "unknown" state would pass isUp and make a machine
            // without a real route look satisfied.
            if (isDefault && (flagBits & 0x1) != 0 && name != "lo") add(name);
        }
    }
    return names;
}

bool isUp(const fs::path& device) {
    const auto state = readLine(device / "operstate");
    // "unknown" is what many virtual and point-to-point links report while working.
    return state && (*state == "up" || *state == "unknown");
}

// Wireless and cellular markers are tested before the type number, since such links can also
// report type 1 and would otherwise count as wired.
InterfaceType classify(const fs::path& device) {
    std::error_code error;
    if (fs::exists(device / "wireless", error) || fs::exists(device / "phy80211", error)) return InterfaceType::wifi;
    {
        std::ifstream in(device / "uevent");
        std::string line;
        while (std::getline(in, line)) {
            if (line == "DEVTYPE=wwan") return InterfaceType::cellular;
        }
    }
    const auto type = readLine(device / "type");
    // An unreadable type is nullopt, equals neither literal, and ends as other.
    if (type == "772") return InterfaceType::loopback;
    if (type == "1") return InterfaceType::wiredEthernet;
    return InterfaceType::other;
}

}  // namespace

bool Path::usesInterfaceType(InterfaceType type) const {
    return std::find(availableInterfaceTypes.begin(), availableInterfaceTypes.end(), type) !=
           availableInterfaceTypes.end();
}

Path readPath(const std::string& root) {
    const fs::path base(root);
    Path path;
    for (const auto& name : defaultRouteInterfaces(base)) {
        // The name becomes a path component, so anything that could step outside sys/class/net is
        // skipped.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        const fs::path device = base / "sys/class/net" / name;
        if (!isUp(device)) continue;
        const InterfaceType type = classify(device);
        // Kinds are listed once, in route order: eth0 and eth1 both up give a single
        // wiredEthernet.
        if (!path.usesInterfaceType(type)) path.availableInterfaceTypes.push_back(type);
        if (type == InterfaceType::cellular) path.isExpensive = true;
    }
    path.status = path.availableInterfaceTypes.empty() ? PathStatus::unsatisfied : PathStatus::satisfied;
    return path;
}

SystemPathMonitor::SystemPathMonitor(std::string root, Dispatch::Duration interval)
    : root_(std::move(root)), interval_(interval) {}

SystemPathMonitor::~SystemPathMonitor() { cancel(); }

void SystemPathMonitor::start(std::shared_ptr<Dispatch::Queue> queue, std::function<void(const Path&)> onUpdate) {
    {
        std::lock_guard lock(mutex_);
        if (running_ || !queue) return;
        running_ = true;
        queue_ = queue;
        onUpdate_ = std::move(onUpdate);
        // Forgetting the last reading makes the first poll after a restart report even if nothing
        // changed.
        last_.reset();
    }
    // The queued work holds only a weak reference, so polling doesn't keep the monitor alive. The
    // monitor must be owned by a shared_ptr, or no poll runs.
    std::weak_ptr<SystemPathMonitor> weak = weak_from_this();
    queue->async([weak] {
        if (auto self = weak.lock()) self->poll();
    });
}

void SystemPathMonitor::cancel() {
    std::shared_ptr<Dispatch::WorkItem> next;
    std::function<void(const Path&)> released;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        next = std::move(next_);
        // The handler is moved out so that whatever it captured is destroyed after the mutex is
        // released.
        released = std::move(onUpdate_);
        onUpdate_ = nullptr;
        queue_.reset();
    }
    if (next) next->cancel();
}

void SystemPathMonitor::poll() {
    const Path path = readPath(root_);
    std::function<void(const Path&)> handler;
    std::shared_ptr<Dispatch::Queue> queue;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        if (!last_ || *last_ != path) {
            last_ = path;
            handler = onUpdate_;
        }
        // A local copy keeps the queue usable below even if the handler calls cancel(), which
        // resets the member.
        queue = queue_;
    }
    if (handler) handler(path);
    std::weak_ptr<SystemPathMonitor> weak = weak_from_this();
    auto next = queue->asyncAfter(interval_, [weak] {
        if (auto self = weak.lock()) self->poll();
    });
    std::lock_guard lock(mutex_);
    // A cancel() during the handler or the scheduling could not see this new item, so it is
    // cancelled here instead of being stored.
    if (running_) {
        next_ = std::move(next);
    } else {
        next->cancel();
    }
}

}  // namespace Network
