/*
 * Works out, from a renderer's CPU and memory readings, the limits it starts with and those of
 * each document. The program's own hard limits are read first and cap the process allowance, which
 * in turn bounds what a document gets. Only that first reading asks the kernel; the rest depends
 * on arguments alone.
 */
#include "image/renderer/RendererBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace UIKit::image::renderer {
namespace {

std::optional<rlim_t> hardLimit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_max == RLIM_INFINITY) return std::nullopt;
    return limit.rlim_max;
}

long long wholeSecondsUp(CpuTime time) { return std::chrono::ceil<std::chrono::seconds>(time).count(); }

}  // namespace

InheritedLimits InheritedLimits::ofThisProcess() {
    InheritedLimits limits;
    if (const auto bytes = hardLimit(RLIMIT_AS)) {
        // rlim_t is unsigned, so a larger value would turn negative in the cast.
        limits.addressSpaceBytes = static_cast<std::int64_t>(std::min<rlim_t>(*bytes, INT64_MAX));
    }
    if (const auto seconds = hardLimit(RLIMIT_CPU)) {
        limits.cpuSeconds = static_cast<long long>(std::min<rlim_t>(*seconds, INT32_MAX));
    }
    return limits;
}

ProcessAllowance processAllowance(std::int64_t addressSpaceBytes, const InheritedLimits& inherited) {
    ProcessAllowance allowance{.addressSpaceBytes = addressSpaceBytes,
                               .mostAddressSpaceBytes = addressSpaceBytes + kMostGrowthAtRest,
                               .lifetimeCpuSeconds = kLifetimeCpuSeconds};
    if (inherited.addressSpaceBytes) {
        allowance.addressSpaceBytes = std::min(allowance.addressSpaceBytes, *inherited.addressSpaceBytes);
        // Under a low inherited limit both figures become equal, which leaves no room for growth
        // between documents.
        allowance.mostAddressSpaceBytes = std::min(allowance.mostAddressSpaceBytes, *inherited.addressSpaceBytes);
    }
    if (inherited.cpuSeconds) allowance.lifetimeCpuSeconds = std::min(kLifetimeCpuSeconds, *inherited.cpuSeconds);
    return allowance;
}

std::int64_t documentAddressSpace(const ProcessAllowance& allowance, std::int64_t whenReady, std::int64_t now) {
    const std::int64_t room = std::max<std::int64_t>(allowance.addressSpaceBytes - whenReady, 0);
    // With 512 MB allowed, 100 held when ready and 150 now, the room is 412 and the limit 562,
    // under the 640 hard limit.
    return std::min(allowance.mostAddressSpaceBytes, std::max(now, whenReady) + room);
}

std::optional<CpuTime> documentBudget(CpuTime wanted, CpuTime used, long long lifetimeCpuSeconds, bool fresh) {
    // With 28 of 30 seconds used, 1.75 are left: a wish for 2 gets none, or 1.75 in a fresh
    // renderer.
    const CpuTime left = std::chrono::seconds(lifetimeCpuSeconds) - used - kKernelMargin;
    if (wanted <= left) return wanted;
    if (fresh && left > CpuTime::zero()) return left;
    return std::nullopt;
}

long long documentCpuLimitSeconds(CpuTime used, CpuTime budget, long long lifetimeCpuSeconds) {
    // Rounded up, since 1.2 used plus 2 of budget and the margin is 3.45 seconds, and a limit of 3
    // would cut into the budget.
    return std::min(lifetimeCpuSeconds, wholeSecondsUp(used + budget + kKernelMargin));
}

CpuBudget::CpuBudget(CpuTime budget, CpuTime start, unsigned threads)
    : budget_(std::max(budget, CpuTime::zero())), start_(start), threads_(std::max(threads, 1U)) {}

std::chrono::nanoseconds CpuBudget::nextLook(CpuTime now) const {
    if (spent(now)) return std::chrono::nanoseconds::zero();
    const CpuTime left = budget_ - (now - start_);
    // With 400 ms left, 4 threads need at least 100 ms; 8 ms left gives 2, raised to 5. The
    // constructor's minimum of one thread keeps the divisor from zero.
    return std::max(kShortestLook, left / threads_);
}

}  // namespace UIKit::image::renderer
