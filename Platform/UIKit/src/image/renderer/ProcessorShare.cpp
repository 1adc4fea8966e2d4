#include "image/renderer/ProcessorShare.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>

namespace UIKit::image::renderer {
namespace {

// The most read of /proc/self/cgroup (a line for each v1 hierarchy) and of a quota's file.
constexpr std::size_t kMostGroupsBytes = 64 * 1024;
constexpr std::size_t kMostQuotaBytes = 256;

// How long the quotas read are taken for: a renderer is asked for many times a second (icons in a
// list), and a program's quota seldom changes while it runs.
constexpr std::chrono::seconds kQuotaKeptFor{5};

// Returns the start of the file at `path`, at most `most` bytes; none when it cannot be read.
std::optional<std::string> readStart(const std::string& path, std::size_t most) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char chunk[4096];
    while (text.size() < most) {
        const ssize_t read = ::read(fd, chunk, std::min(sizeof chunk, most - text.size()));
        if (read <= 0) break;
        text.append(chunk, static_cast<std::size_t>(read));
    }
    close(fd);
    return text;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

std::optional<long long> numberOf(std::string_view text) {
    text = trimmed(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The fewest processors the quotas of the group at `folder` beneath `root`, and of those above it,
// are worth; `quotaOf` reads one group's.
template <typename QuotaOf>
std::optional<unsigned> fewestAbove(const std::string& root, std::string folder, QuotaOf quotaOf) {
    std::optional<unsigned> fewest;
    for (;;) {
        if (const auto processors = quotaOf(root + folder))
            fewest = std::min(fewest.value_or(*processors), *processors);
        if (folder.empty() || folder == "/") return fewest;
        folder.erase(std::min(folder.find_last_of('/'), folder.size()));
    }
}

}  // namespace

std::optional<unsigned> processorsOfQuota(std::string_view quota, std::string_view period) {
    const auto microseconds = numberOf(quota), each = numberOf(period);
    if (!microseconds || !each || *microseconds <= 0 || *each <= 0) return std::nullopt;
    const long long processors = (*microseconds + *each - 1) / *each;
    return static_cast<unsigned>(std::clamp<long long>(processors, 1, 1 << 20));
}

std::optional<unsigned> processorsOfCpuMax(std::string_view cpuMax) {
    cpuMax = trimmed(cpuMax);
    const auto space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    return processorsOfQuota(cpuMax.substr(0, space), cpuMax.substr(space + 1));
}

ControlGroups controlGroupsOf(std::string_view procSelfCgroup) {
    ControlGroups groups;
    while (!procSelfCgroup.empty()) {
        const auto lineEnd = std::min(procSelfCgroup.find('\n'), procSelfCgroup.size());
        const std::string_view line = procSelfCgroup.substr(0, lineEnd);
        procSelfCgroup.remove_prefix(std::min(lineEnd + 1, procSelfCgroup.size()));
        // ID:CONTROLLERS:PATH, the path itself may hold colons.
        const auto first = line.find(':');
        const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        if (line.substr(0, first) == "0" && controllers.empty()) {
            groups.unified = path;
            continue;
        }
        for (std::string_view rest = controllers; !rest.empty();) {
            const auto comma = std::min(rest.find(','), rest.size());
            if (rest.substr(0, comma) == "cpu") {
                groups.cpu = path;
                groups.cpuControllers = std::string(controllers);
                break;
            }
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    }
    return groups;
}

// Returns the processors the program's control groups' quotas are worth; none without a quota.
std::optional<unsigned> processorsOfQuotas() {
    const auto text = readStart("/proc/self/cgroup", kMostGroupsBytes);
    if (!text) return std::nullopt;
    const ControlGroups groups = controlGroupsOf(*text);
    std::optional<unsigned> quota;
    const auto fewer = [&](std::optional<unsigned> more) {
        if (more) quota = std::min(quota.value_or(*more), *more);
    };
    if (groups.unified) {
        // Mounted alone, or beside the v1 hierarchies.
        const std::string root =
            access("/sys/fs/cgroup/cgroup.controllers", F_OK) == 0 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/unified";
        fewer(fewestAbove(root, *groups.unified, [](const std::string& folder) {
            const auto cpuMax = readStart(folder + "/cpu.max", kMostQuotaBytes);
            return cpuMax ? processorsOfCpuMax(*cpuMax) : std::nullopt;
        }));
    }
    if (groups.cpu) {
        const std::string named = "/sys/fs/cgroup/" + groups.cpuControllers;
        const std::string root = access(named.c_str(), F_OK) == 0 ? named : "/sys/fs/cgroup/cpu";
        fewer(fewestAbove(root, *groups.cpu, [](const std::string& folder) -> std::optional<unsigned> {
            const auto quota = readStart(folder + "/cpu.cfs_quota_us", kMostQuotaBytes);
            const auto period = readStart(folder + "/cpu.cfs_period_us", kMostQuotaBytes);
            if (!quota || !period) return std::nullopt;
            return processorsOfQuota(*quota, *period);
        }));
    }
    return quota;
}

unsigned processorsThisThreadMayUse() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A machine of more processors than the set holds says nothing here; it has more than the most.
    unsigned processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                              ? static_cast<unsigned>(CPU_COUNT(&allowed))
                              : std::thread::hardware_concurrency();
    processors = std::max(processors, 1U);
    static std::mutex mutex;
    static std::optional<unsigned> quota;
    static std::optional<std::chrono::steady_clock::time_point> readAt;
    const std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    if (!readAt || now - *readAt >= kQuotaKeptFor) {
        quota = processorsOfQuotas();
        readAt = now;
    }
    return std::min(processors, quota.value_or(processors));
}

}  // namespace UIKit::image::renderer
