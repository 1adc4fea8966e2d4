// PeakMemory: how much the peak resident memory of this process grew since a mark, so a test can
// show that a step never read a large file into memory (a sparse file of 1 GiB costs no disk).
//
//   const auto mark = PeakMemory::mark();
//   startQueue();
//   EXPECT_LT(PeakMemory::growthSince(mark), 64u << 20);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace EventPipelineTesting::PeakMemory {

// Returns the peak resident set in bytes ("VmHWM").
inline std::uint64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            std::uint64_t kibibytes = 0;
            std::istringstream(line.substr(6)) >> kibibytes;
            return kibibytes * 1024;
        }
    }
    return 0;
}

// Says, as a skip of the test once its other checks are made, that this kernel cannot tell the
// growth: one without the peak in /proc/self/status, or without its lowering through
// /proc/self/clear_refs (a peak that stays where an earlier test put it hides what a step holds).
inline void cannotTellTheGrowth() {
    GTEST_SKIP() << "this kernel cannot lower a process's peak resident memory to a mark (VmHWM in "
                    "/proc/self/status, /proc/self/clear_refs): what a step holds is not checked";
}

// Lowers the peak to what the process holds now and returns it.
inline std::uint64_t mark() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5" << std::flush;
    const std::uint64_t peak = peakResidentBytes();
    if (!clearRefs || peak == 0) cannotTellTheGrowth();
    return peak;
}

// Returns how far the peak rose above `mark`.
inline std::uint64_t growthSince(std::uint64_t mark) {
    const std::uint64_t peak = peakResidentBytes();
    return peak > mark ? peak - mark : 0;
}

}  // namespace EventPipelineTesting::PeakMemory
