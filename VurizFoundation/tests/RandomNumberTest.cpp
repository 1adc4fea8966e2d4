#include "VurizFoundation/RandomNumber.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace VurizFoundation;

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
        EXPECT_EQ(provider.randomInt(ClosedRange<int>{5, 5}), 5);  // asks nextInt(1)
    }
    {
        ScriptedRandomNumberProvider provider({}, {3});
        EXPECT_EQ(provider.randomInt(Range<int>{10, 14}), 13);
    }
    {
        ScriptedRandomNumberProvider provider({0.5f}, {});
        EXPECT_FLOAT_EQ(provider.randomFloat(Range<float>{10.0f, 20.0f}), 15.0f);
    }
    {
        ScriptedRandomNumberProvider provider({}, {1});
        const std::vector<std::string> empty;
        EXPECT_EQ(provider.randomElement(empty), std::nullopt);
        EXPECT_EQ(provider.intIndex(), 0u);  // nothing consumed
        EXPECT_EQ(provider.randomElement(std::vector<std::string>{"a", "b", "c"}), "b");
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
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(provider.nextInt(1), 0);
}

TEST(RandomNumberProviderDeathTest, BrokenContractsStopTheProcess) {
    EXPECT_DEATH(SystemRandomNumberProvider().nextInt(0), "upper bound 0 must be greater than 0");
    EXPECT_DEATH(ScriptedRandomNumberProvider({}, {}).nextInt(3), "the integer script is exhausted");
    EXPECT_DEATH(ScriptedRandomNumberProvider({}, {}).nextFloat(), "the float script is exhausted");
    EXPECT_DEATH(ScriptedRandomNumberProvider({}, {3}).nextInt(3), "scripted integer 3 is outside 0..<3");
}

}  // namespace
