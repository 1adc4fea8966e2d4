/*
 * Checks how process information reads environment variables and works out the operating system
 * version, which comes from a test override first, then a variable, then a default. Both sources
 * are process-wide state, so the tests change them through scoped guards that put the earlier
 * value back when their block ends.
 */
#include "Foundation/ProcessInfo.h"

#include <gtest/gtest.h>

using namespace Foundation;

namespace {
constexpr const char* kVariable = "VURIZ_PROCESS_INFO_TEST_VARIABLE";
}

TEST(ProcessInfo, ReadsTheEnvironmentAfreshOnEveryCall) {
    ProcessInfo& info = ProcessInfo::processInfo();
    // Unsets the variable first, so the result does not depend on the environment the test run
    // inherited.
    ScopedEnvironmentVariable unset(kVariable, std::nullopt);
    EXPECT_EQ(info.environmentValue(kVariable), std::nullopt);
    {
        ScopedEnvironmentVariable set(kVariable, "1");
        EXPECT_EQ(info.environmentValue(kVariable), "1");
        EXPECT_EQ(info.environment().at(kVariable), "1");
        {
            // A variable set to nothing is still set: it reads as an empty string, not as nullopt.
            ScopedEnvironmentVariable empty(kVariable, "");
            EXPECT_EQ(info.environmentValue(kVariable), "");
        }
        EXPECT_EQ(info.environmentValue(kVariable), "1");
    }
    EXPECT_EQ(info.environmentValue(kVariable), std::nullopt);
}

TEST(ProcessInfo, OperatingSystemVersionFromEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        OperatingSystemVersion expected;
    };
    // Only one to three dotted numbers are accepted, with missing parts taken as 0, so 17.4 gives
    // 17.4.0. Other text falls back as a whole: the trailing dot in 17.4. gives 26.0.0, not
    // 17.4.0.
    const Case cases[] = {
        {"unset", std::nullopt, {26, 0, 0}},
        {"majorMinor", "17.4", {17, 4, 0}},
        {"withPatch", "18.2.1", {18, 2, 1}},
        {"majorOnly", "17", {17, 0, 0}},
        {"garbage", "seventeen", {26, 0, 0}},
        {"trailingDot", "17.4.", {26, 0, 0}},
        {"fourParts", "1.2.3.4", {26, 0, 0}},
        {"negative", "-1.0", {26, 0, 0}},
        {"empty", "", {26, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironmentVariable guard(std::string(ProcessInfo::operatingSystemVersionVariable), c.variable);
        EXPECT_EQ(ProcessInfo::processInfo().operatingSystemVersion(), c.expected);
    }
}

TEST(ProcessInfo, TestOverrideWinsOverTheEnvironmentAndDrivesTheGuard) {
    ProcessInfo& info = ProcessInfo::processInfo();
    ScopedEnvironmentVariable variable(std::string(ProcessInfo::operatingSystemVersionVariable), "18.0");
    EXPECT_TRUE(info.isOperatingSystemAtLeast(18, 0, 0));
    EXPECT_FALSE(info.isOperatingSystemAtLeast(18, 0, 1));
    {
        ScopedOperatingSystemVersion version({17, 4, 0});
        EXPECT_EQ(info.operatingSystemVersionString(), "17.4");
        EXPECT_TRUE(info.isOperatingSystemAtLeast(17, 4));
        // Parts compare from the major down, so 17.4.0 passes 16.99.99 although its minor and
        // patch are smaller.
        EXPECT_TRUE(info.isOperatingSystemAtLeast(16, 99, 99));
        EXPECT_FALSE(info.isOperatingSystemAtLeast(17, 5));
        EXPECT_FALSE(info.isOperatingSystemAtLeast(18));
    }
    // With the override gone, the variable's 18.0 counts again.
    EXPECT_EQ(info.operatingSystemVersion(), (OperatingSystemVersion{18, 0, 0}));
}

TEST(ProcessInfo, CountsProcessors) {
    EXPECT_GE(ProcessInfo::processInfo().processorCount(), 1);
    EXPECT_GE(ProcessInfo::processInfo().activeProcessorCount(), 1);
}
