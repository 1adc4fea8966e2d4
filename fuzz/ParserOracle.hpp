// What the differential fuzz targets share: a measure of what a parser cost, even when it then gave
// up and freed what it built. A bound on outside input holds only if what the parser really
// allocates and the time it really takes keep to it; most inputs past a bound make the parser give
// up after building, so its tree is never seen. Allocations are seen: while a measure runs, every
// allocation and release (malloc, operator new, and those of C libraries alike) is counted in
// blocks and in bytes, the most bytes held at once is kept, and so are the deepest stack position
// at any of them (the parsers recurse once a level, allocating at each) and the time taken.
//
//   const auto cost = VurizFuzz::measureAllocations([&] { parse(bytes); });
//   if (cost.peakLiveBytes > limit) VurizFuzz::fail("the parser built past the bound", describe(cost));
#pragma once

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace VurizFuzz {

struct AllocationMeasure {
    std::size_t countedSize = 0;       // the size of the blocks `counted` counts (0: none)
    std::int64_t counted = 0;          // blocks of `countedSize` bytes allocated
    std::int64_t live = 0;             // blocks allocated and not yet released
    std::int64_t peakLive = 0;         // the most blocks held at once
    std::int64_t liveBytes = 0;        // bytes allocated and not yet released
    std::int64_t peakLiveBytes = 0;    // the most bytes held at once
    std::uint64_t allocatedBytes = 0;  // every byte allocated, released or not
    double seconds = 0;                // the time the work took
    std::uintptr_t start = 0;
    std::uintptr_t deepest = 0;  // the lowest stack address seen, the stack growing down
};

// Per thread: the hooks run on every thread, and only the measuring thread's allocations are its
// work (a logger's own thread frees its blocks while and after a measure runs).
inline thread_local AllocationMeasure* activeMeasure = nullptr;

// Notes the stack position of a hook's frame, which lies as deep for either hook whatever each
// keeps in its own frame.
inline void noteStack(AllocationMeasure& measure, const void* frame) {
    measure.deepest = std::min(measure.deepest, reinterpret_cast<std::uintptr_t>(frame));
}

inline void measuredAllocation(const volatile void*, std::size_t size) {
    if (AllocationMeasure* measure = activeMeasure) {
        if (measure->countedSize != 0 && size == measure->countedSize) ++measure->counted;
        measure->peakLive = std::max(measure->peakLive, ++measure->live);
        measure->liveBytes += static_cast<std::int64_t>(size);
        measure->peakLiveBytes = std::max(measure->peakLiveBytes, measure->liveBytes);
        measure->allocatedBytes += size;
        noteStack(*measure, __builtin_frame_address(0));
    }
}

inline void measuredRelease(const volatile void* block) {
    if (AllocationMeasure* measure = activeMeasure) {
        --measure->live;
        // The block is still the allocator's to describe while its release is announced. Releasing
        // a block allocated before the measure began makes the live figures undercount.
        if (block)
            measure->liveBytes -=
                static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(block)));
        noteStack(*measure, __builtin_frame_address(0));
    }
}

// Runs `work` and returns what it allocated (blocks and bytes, in all and at most at once), how many
// blocks of `countedSize` bytes it allocated, how deep the stack went below here, and its time.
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
    const auto began = std::chrono::steady_clock::now();
    activeMeasure = &measure;
    work();
    activeMeasure = nullptr;
    measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return measure;
}

// Runs `work` and returns what it allocated, how deep the stack went and how long it took.
template <typename Work>
AllocationMeasure measureAllocations(Work&& work) {
    return measureAllocations(0, std::forward<Work>(work));
}

inline std::uint64_t stackBytes(const AllocationMeasure& measure) { return measure.start - measure.deepest; }

// Returns a one-line account of `measure` for a finding's report.
inline std::string describe(const AllocationMeasure& measure) {
    return "allocated " + std::to_string(measure.allocatedBytes) + " bytes in all, at most " +
           std::to_string(measure.peakLiveBytes) + " bytes (" + std::to_string(measure.peakLive) +
           " blocks) at once, " + std::to_string(stackBytes(measure)) + " bytes of stack, in " +
           std::to_string(measure.seconds) + " s";
}

}  // namespace VurizFuzz
