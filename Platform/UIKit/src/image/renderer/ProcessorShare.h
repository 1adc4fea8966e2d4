// The processors a renderer may use, as the program that starts it may: those its CPU affinity names,
// within the CPU time its control groups' quotas give it each period (cgroup v2's cpu.max, or v1's
// cpu.cfs_quota_us over cpu.cfs_period_us, of its own group and of those above it). More threads
// than that share what there is, and the time they spend yielding it to each other is charged to
// the document a renderer draws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace UIKit::image::renderer {

// Returns the processors a quota of `quota` microseconds per `period` is worth, rounded up; none when
// there is no quota ("max", or v1's -1) or the texts do not say one.
std::optional<unsigned> processorsOfQuota(std::string_view quota, std::string_view period);
// The same of cgroup v2's cpu.max ("QUOTA PERIOD").
std::optional<unsigned> processorsOfCpuMax(std::string_view cpuMax);

// The program's own control groups, as /proc/self/cgroup names them: the unified hierarchy's, and
// the v1 hierarchy's that holds the cpu controller (with the controllers it is mounted by).
struct ControlGroups {
    std::optional<std::string> unified;
    std::optional<std::string> cpu;
    std::string cpuControllers;  // "cpu,cpuacct"
};
ControlGroups controlGroupsOf(std::string_view procSelfCgroup);

// Returns the processors the running thread may use: its CPU affinity, within its control groups'
// quotas (read again once they are a few seconds old); at least one.
unsigned processorsThisThreadMayUse();

}  // namespace UIKit::image::renderer
