#include "VurizAnalytics/AnalyticsSampling.hpp"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "sampling/UniformBelow.hpp"

namespace VurizAnalytics {
namespace {

// Returns 64 bits from the kernel's generator; falls back to the library's random device should the
// call be unavailable.
std::uint64_t secureWord() {
    std::uint64_t word = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&word);
    std::size_t filled = 0;
    while (filled < sizeof word) {
        const ssize_t got = getrandom(bytes + filled, sizeof word - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            thread_local std::random_device device;
            return (std::uint64_t{device()} << 32) | device();
        }
    }
    return word;
}

class SystemSamplingRandomSource final : public SamplingRandomSource {
public:
    std::uint64_t drawStep() override { return detail::uniformBelow(stepCount + 1, secureWord); }
};

}  // namespace

std::shared_ptr<SamplingRandomSource> SamplingRandomSource::system() {
    static const auto source = std::make_shared<SystemSamplingRandomSource>();
    return source;
}

bool shouldSend(double sampleRate, SamplingRandomSource& source) {
    if (sampleRate >= 1.0) return true;
    const double draw = static_cast<double>(source.drawStep()) / static_cast<double>(SamplingRandomSource::stepCount);
    return draw < sampleRate;
}

}  // namespace VurizAnalytics
