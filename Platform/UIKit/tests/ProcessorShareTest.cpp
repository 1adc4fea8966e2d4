// The processors a renderer may use, read from the control groups' files as the kernel writes them.
#include "image/renderer/ProcessorShare.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace UIKit::image::renderer {
namespace {

// A quota counts as quota divided by period, rounded up: 150000 over 100000 gives 2, and 250000
// over 1000000 gives 1. Both numbers must be above zero and in plain digits with nothing after
// them, though the final newline may be missing.
TEST(ProcessorShare, AQuotaIsWorthTheProcessorsItCoversRoundedUp) {
    const struct {
        const char* cpuMax;
        // Empty for "max" and for text that cannot be read alike, so a caller cannot tell the two
        // apart; zero is never expected.
        std::optional<unsigned> processors;
    } cases[] = {
        {"max 100000\n", std::nullopt},  // no quota
        {"100000 100000\n", 1},          // systemd's CPUQuota=100%, docker --cpus=1
        {"50000 100000\n", 1},           // half a processor is one thread's
        {"150000 100000\n", 2},
        {"400000 100000", 4},
        {"1000 1000\n", 1},
        {"250000 1000000\n", 1},
        {"", std::nullopt},
        {"max", std::nullopt},
        {"0 100000\n", std::nullopt},
        {"100000 0\n", std::nullopt},
        {"-1 100000\n", std::nullopt},
        {"1e5 100000\n", std::nullopt},
        {"100000 100000 7\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cpuMax);
        EXPECT_EQ(processorsOfCpuMax(c.cpuMax), c.processors);
    }
    // cgroup v1: the quota and the period in files of their own, -1 for none.
    EXPECT_EQ(processorsOfQuota("-1\n", "100000\n"), std::nullopt);
    // 2.5 periods' worth rounds up to 3, as it would from a single cpu.max line.
    EXPECT_EQ(processorsOfQuota("250000\n", "100000\n"), 3U);
    // An empty quota gives no count even beside a valid period.
    EXPECT_EQ(processorsOfQuota("", "100000\n"), std::nullopt);
}

// Each line reads id:controllers:path. Controllers are matched as whole names in the
// comma-separated list, so cpuset and cpuacct do not pass for cpu, and the path is all that
// follows the second colon, which keeps "a:b.service" whole.
TEST(ProcessorShare, TheProgramsGroupsAreFoundInEachLayout) {
    const struct {
        const char* name;
        const char* text;
        // No value means no such line was found, which differs from "/", the root group.
        std::optional<std::string> unified, cpu;
        // The matched line's whole list, such as "cpu,cpuacct", and empty where cpu has no value.
        std::string cpuControllers;
    } cases[] = {
        {"the unified hierarchy alone", "0::/user.slice/user-1000.slice/session-2.scope\n",
         "/user.slice/user-1000.slice/session-2.scope", std::nullopt, ""},
        {"a container's own namespace", "0::/\n", "/", std::nullopt, ""},
        {"v1 beside the unified hierarchy",
         "9:name=systemd:/\n8:pids:/\n3:cpuset:/\n2:cpuacct:/\n1:cpu:/docker/abc\n0::/\n", "/", "/docker/abc", "cpu"},
        {"v1 with cpu and cpuacct mounted together", "4:cpu,cpuacct:/system.slice/a:b.service\n3:cpuset:/x\n",
         std::nullopt, "/system.slice/a:b.service", "cpu,cpuacct"},
        {"no cpu controller (cpuset is another)", "3:cpuset:/x\n2:cpuacct:/y", std::nullopt, std::nullopt, ""},
        {"nothing", "", std::nullopt, std::nullopt, ""},
        {"not the file", "garbage\n::\n", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlGroups groups = controlGroupsOf(c.text);
        EXPECT_EQ(groups.unified, c.unified);
        EXPECT_EQ(groups.cpu, c.cpu);
        EXPECT_EQ(groups.cpuControllers, c.cpuControllers);
    }
}

}  // namespace
}  // namespace UIKit::image::renderer
