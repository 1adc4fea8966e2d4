// What the differential fuzz targets share: a measure of what a parser built, even when it then gave
// up and freed it. A check in front of a parser must accept no input from which the parser builds
// more than the bounds allow; most such inputs make the parser give up after building, so its tree
// is never seen. Allocations are seen: while a measure runs, every allocation and release is
// counted, and the deepest stack position at any of them is kept (the parsers recurse once a level,
// allocating at each).
#pragma once

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace VurizFuzz {

struct AllocationMeasure {
    std::size_t countedSize = 0;  // the size of the blocks `counted` counts
    std::int64_t counted = 0;
    std::int64_t live = 0;
    std::int64_t peakLive = 0;
    std::uintptr_t start = 0;
    std::uintptr_t deepest = 0;  // the lowest stack address seen, the stack growing down
};

inline AllocationMeasure* activeMeasure = nullptr;

inline void noteStack(AllocationMeasure& measure) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    measure.deepest = std::min(measure.deepest, here);
}

inline void measuredAllocation(const volatile void*, std::size_t size) {
    if (AllocationMeasure* measure = activeMeasure) {
        if (size == measure->countedSize) ++measure->counted;
        measure->peakLive = std::max(measure->peakLive, ++measure->live);
        noteStack(*measure);
    }
}

inline void measuredRelease(const volatile void*) {
    if (AllocationMeasure* measure = activeMeasure) {
        --measure->live;
        noteStack(*measure);
    }
}

// Runs `work` and returns what it allocated at most at once, how many blocks of `countedSize` bytes
// it allocated, and how deep the stack went below here.
template <typename Work>
AllocationMeasure measureAllocations(std::size_t countedSize, Work&& work) {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(measuredAllocation, measuredRelease) != 0;
    if (!installed) {
        std::fprintf(stderr, "allocation hooks unavailable\n");
        std::abort();
    }
    AllocationMeasure measure;
    measure.countedSize = countedSize;
    measure.start = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    measure.deepest = measure.start;
    activeMeasure = &measure;
    work();
    activeMeasure = nullptr;
    return measure;
}

inline std::uint64_t stackBytes(const AllocationMeasure& measure) { return measure.start - measure.deepest; }

}  // namespace VurizFuzz
