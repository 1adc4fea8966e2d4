/*
 * Tests random number helpers by replacing the source of randomness with fixed scripts, so each
 * expected result can be worked out by hand. Integer and float scripts are consumed separately,
 * and the range and element helpers turn one drawn number into a result. The system provider is
 * checked only for bounds and spread, and the death tests cover requests that must end the
 * process.
 */
#include "VurizFoundation/RandomNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace VurizFoundation;

// Integer and float calls alternate here to show that each script has its own position: two draws
// of each leave both indexes at 2.
TEST(ScriptedRandomNumberProvider, ReplaysEachScriptIndependently) {
    ScriptedRandomNumberProvider provider({0.25f, 0.75f}, {2, 0});
    EXPECT_EQ(provider.nextInt(3), 2);
    EXPECT_FLOAT_EQ(provider.nextFloat(), 0.25f);
    EXPECT_EQ(provider.nextInt(3), 0);
    EXPECT_FLOAT_EQ(provider.nextFloat(), 0.75f);
    EXPECT_EQ(provider.intIndex(), 2u);
    EXPECT_EQ(provider.floatIndex(), 2u);
}

TEST(RandomNumberProvider, HelpersOverTheScript) {
    {
        ScriptedRandomNumberProvider provider({}, {0});
        EXPECT_EQ(provider.randomInt(ClosedRange<std::int64_t>{5, 5}), 5);  // asks nextInt(1)
    }
    {
        ScriptedRandomNumberProvider provider({}, {3});
        // The range is 4 wide, so the scripted 3 is its largest valid offset: 10 + 3 = 13.
        EXPECT_EQ(provider.randomInt(Range<std::int64_t>{10, 14}), 13);
    }
    {
        ScriptedRandomNumberProvider provider({0.5f}, {});
        // The float scales the width: 10 + 0.5 * 10 = 15.
        EXPECT_FLOAT_EQ(provider.randomFloat(Range<float>{10.0f, 20.0f}), 15.0f);
    }
    {
        ScriptedRandomNumberProvider provider({}, {1});
        const std::vector<std::string> empty;
        EXPECT_EQ(provider.randomElement(empty), std::nullopt);
        EXPECT_EQ(provider.intIndex(), 0u);  // nothing consumed
        // The scripted 1 is still available because the empty vector above drew nothing, and it
        // picks index 1.
        EXPECT_EQ(provider.randomElement(std::vector<std::string>{"a", "b", "c"}), "b");
    }
}

// Ranges wider than 2^31 keep their 64-bit bounds and widths.
TEST(RandomNumberProvider, RangesWiderThanThirtyTwoBits) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* description;
        std::int64_t lower;
        std::int64_t upper;
        bool closed;
        std::int64_t scripted;
        std::int64_t expected;
    };
    // Each scripted number is an offset from `lower`. The closed row from -2^31 to 2^31 holds 2^32
    // + 1 values, so offset 2^32 is the last one and gives 2^31. In the row of width 2^63 - 1,
    // -2^62 + (2^63 - 2) = 2^62 - 2.
    const Case cases[] = {
        {"half-open 0..<2^32", 0, 4'294'967'296, false, 4'294'967'295, 4'294'967'295},
        {"closed -2^31...2^31", -2'147'483'648, 2'147'483'648, true, 4'294'967'296, 2'147'483'648},
        {"half-open of width 2^63 - 1", -(std::int64_t{1} << 62), (std::int64_t{1} << 62) - 1, false, kMax - 1,
         (std::int64_t{1} << 62) - 2},
        {"closed at the top", kMax - 1, kMax, true, 1, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ScriptedRandomNumberProvider provider({}, {c.scripted});
        EXPECT_EQ(c.closed ? provider.randomInt(ClosedRange<std::int64_t>{c.lower, c.upper})
                           : provider.randomInt(Range<std::int64_t>{c.lower, c.upper}),
                  c.expected);
    }
    SystemRandomNumberProvider system;
    for (int i = 0; i < 64; ++i) {
        // Both bounds lie outside 32 bits, so a narrowed bound or width could show up as a value
        // out of range.
        const std::int64_t value = system.randomInt(ClosedRange<std::int64_t>{-3'000'000'000, 3'000'000'000});
        ASSERT_GE(value, -3'000'000'000);
        ASSERT_LE(value, 3'000'000'000);
    }
}

TEST(SystemRandomNumberProvider, StaysInRange) {
    SystemRandomNumberProvider provider;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = provider.nextInt(4);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 4);
        seen.insert(value);
        const float f = provider.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    // With even draws, the chance that 200 of them miss one of the four values is below 1 in
    // 10^24, so this check does not fail by bad luck in practice.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(provider.nextInt(1), 0);
}

TEST(RandomNumberProviderDeathTest, BrokenContractsStopTheProcess) {
    EXPECT_DEATH(SystemRandomNumberProvider().nextInt(0), "upper bound 0 must be greater than 0");
    EXPECT_DEATH(ScriptedRandomNumberProvider({}, {}).nextInt(3), "the integer script is exhausted");
    EXPECT_DEATH(ScriptedRandomNumberProvider({}, {}).nextFloat(), "the float script is exhausted");
    EXPECT_DEATH(ScriptedRandomNumberProvider({}, {3}).nextInt(3), "scripted integer 3 is outside 0..<3");
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The width has to fit a signed 64-bit integer. This closed range holds 2^64 values, and the
    // half-open one below is 2^63 wide, just one more than `kMax`.
    EXPECT_DEATH(SystemRandomNumberProvider().randomInt(ClosedRange<std::int64_t>{kMin, kMax}),
                 "is wider than a 64-bit integer holds");
    EXPECT_DEATH(SystemRandomNumberProvider().randomInt(Range<std::int64_t>{-1, kMax}),
                 "is wider than a 64-bit integer holds");
}

}  // namespace
