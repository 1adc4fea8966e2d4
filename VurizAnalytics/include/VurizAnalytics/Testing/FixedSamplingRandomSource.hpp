// FixedSamplingRandomSource: a sampling source for tests that answers a chosen draw and counts how
// often it was asked.
//
//   auto source = std::make_shared<VurizAnalytics::testing::FixedSamplingRandomSource>(
//       VurizAnalytics::SamplingRandomSource::stepCount / 2);   // every draw is 0.5
#pragma once

#include <cstdint>

#include "VurizAnalytics/AnalyticsSampling.hpp"

namespace VurizAnalytics::testing {

class FixedSamplingRandomSource final : public SamplingRandomSource {
public:
    explicit FixedSamplingRandomSource(std::uint64_t step) : step(step) {}

    std::uint64_t step;  // the answer of every draw, from 0 to `stepCount`
    int draws = 0;       // how many draws were made

    std::uint64_t drawStep() override {
        ++draws;
        return step;
    }
};

}  // namespace VurizAnalytics::testing
