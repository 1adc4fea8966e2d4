/*
 * Tests sampling in three parts: the comparison of rate and draw, the range of the system random
 * source, and the reduction of 64-bit words to a smaller range. The decision test uses a source
 * with a fixed step that counts its draws, and the reduction test feeds a chosen list of words, so
 * both are repeatable. The system source test works on real random draws and therefore allows a
 * tolerance.
 */
#include "VurizAnalytics/AnalyticsSampling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "VurizAnalytics/Testing/FixedSamplingRandomSource.hpp"
#include "sampling/UniformBelow.hpp"

using VurizAnalytics::SamplingRandomSource;
using VurizAnalytics::shouldSend;
using VurizAnalytics::testing::FixedSamplingRandomSource;

namespace {

constexpr std::uint64_t steps = SamplingRandomSource::stepCount;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct SamplingCase {
    const char* name;
    double sampleRate;
    std::uint64_t drawnStep;
    bool sent;
    int draws;
};

// An event is sent when drawnStep / steps lies below the rate. At 0.5 the step steps/2 - 1 sends
// and steps/2 itself drops. Rates from 1.0 up skip the draw, because the top step divides to
// exactly 1.0 and would otherwise drop. For 1 - 2^-53 the limit is step 2^53 - 1, so steps - 2
// sends.
const SamplingCase samplingCases[] = {
    {"RateOneSendsWithoutADrawEvenAtTheTopOfTheRange", 1.0, steps, true, 0},
    {"RateAboveOneSendsWithoutADraw", 2.5, steps, true, 0},
    {"InfiniteRateSendsWithoutADraw", std::numeric_limits<double>::infinity(), steps, true, 0},
    {"RateZeroNeverSendsEvenAtZero", 0.0, 0, false, 1},
    {"NegativeRateNeverSends", -0.5, 0, false, 1},
    {"NaNRateNeverSends", nan, 0, false, 1},
    {"HalfSendsJustBelowTheRate", 0.5, steps / 2 - 1, true, 1},
    {"HalfDropsAtTheRate", 0.5, steps / 2, false, 1},
    {"HalfDropsAtTheTop", 0.5, steps, false, 1},
    {"SmallRateSendsAtZero", 1e-9, 0, true, 1},
    {"RateJustBelowOneDropsAtTheTop", 1.0 - 0x1p-53, steps, false, 1},
    {"RateJustBelowOneSendsOneStepBelow", 1.0 - 0x1p-53, steps - 2, true, 1},
};

}  // namespace

TEST(AnalyticsSampling, DecidesByRateAndDraw) {
    for (const auto& c : samplingCases) {
        SCOPED_TRACE(c.name);
        FixedSamplingRandomSource source(c.drawnStep);
        EXPECT_EQ(shouldSend(c.sampleRate, source), c.sent);
        EXPECT_EQ(source.draws, c.draws);
    }
}

TEST(AnalyticsSampling, SystemSourceStaysInRange) {
    const auto source = SamplingRandomSource::system();
    ASSERT_EQ(source, SamplingRandomSource::system());
    std::uint64_t sum = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t step = source->drawStep();
        ASSERT_LE(step, steps);
        // Dropping 20 bits keeps the sum below 2^43, which a double holds exactly.
        sum += step >> 20;
    }
    // The mean of 1000 uniform draws lies within a few percent of the middle.
    const double mean = static_cast<double>(sum) / 1000.0 / static_cast<double>(steps >> 20);
    EXPECT_NEAR(mean, 0.5, 0.1);
}

TEST(AnalyticsSampling, ReductionRejectsTheWordsThatWouldBias) {
    // With bound 3, 2^64 mod 3 = 1 low word is rejected: the product of word 0 has low word 0 < 1.
    std::vector<std::uint64_t> words{0, std::numeric_limits<std::uint64_t>::max()};
    std::size_t next = 0;
    int calls = 0;
    const auto word = [&] {
        ++calls;
        return words[next++];
    };
    // The second word gives 3 * (2^64 - 1), whose high word is 2.
    EXPECT_EQ(VurizAnalytics::detail::uniformBelow(3, word), 2u);
    EXPECT_EQ(calls, 2);

    // The range of the draw (bound 2^53 + 1, where only the word 0 is rejected): the smallest
    // accepted word gives 0, the largest gives 2^53.
    std::vector<std::uint64_t> draws{0, 1, std::numeric_limits<std::uint64_t>::max()};
    next = 0;
    const auto drawWord = [&] { return draws[next++]; };
    EXPECT_EQ(VurizAnalytics::detail::uniformBelow(steps + 1, drawWord), 0u);
    EXPECT_EQ(next, 2u);
    // next carries on from 2, so this call takes the largest word.
    EXPECT_EQ(VurizAnalytics::detail::uniformBelow(steps + 1, drawWord), steps);
}
