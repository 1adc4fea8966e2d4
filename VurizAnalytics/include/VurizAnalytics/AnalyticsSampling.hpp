// Sampling: whether one occurrence of an event with a given sampling rate is sent.
//
// A rate of 1 or more sends at once, without a draw. Otherwise one number u is drawn uniformly from
// [0, 1] in steps of 2^-53 (an integer k from 0 to 2^53 inclusive, u = k / 2^53) and the event is sent
// only when u < rate: a rate of 0 or below never sends, nor does NaN. The rate-1 shortcut also keeps
// u = 1 from dropping an event that must always go. The draw comes from an injected
// `SamplingRandomSource`; the system's one is cryptographically secure.
//
//   if (shouldSend(event.sampleRate(), *SamplingRandomSource::system())) send(event);
#pragma once

#include <cstdint>
#include <memory>

namespace VurizAnalytics {

// The random source of the sampling draw.
class SamplingRandomSource {
public:
    // The number of steps in [0, 1]: a draw k stands for k / stepCount.
    static constexpr std::uint64_t stepCount = std::uint64_t{1} << 53;

    virtual ~SamplingRandomSource() = default;

    // Returns an integer drawn uniformly from 0 to `stepCount` inclusive.
    virtual std::uint64_t drawStep() = 0;

    // Returns the system's source: the kernel's cryptographically secure generator, reduced to the
    // range without modulo bias. Thread-safe.
    static std::shared_ptr<SamplingRandomSource> system();
};

// Returns whether an occurrence of an event with `sampleRate` is sent; draws from `source` only when
// the rate is below 1.
bool shouldSend(double sampleRate, SamplingRandomSource& source);

}  // namespace VurizAnalytics
