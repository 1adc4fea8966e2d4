// PeakMemory: how much the peak resident memory of this process grew since a mark, so a test can
// show that a step never read a large file into memory (a sparse file of 1 GiB costs no disk).
//
//   const auto mark = PeakMemory::mark();
//   startQueue();
//   EXPECT_LT(PeakMemory::growthSince(mark), 64u << 20);
#pragma once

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

// Lowers the peak to what the process holds now and returns it.
inline std::uint64_t mark() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return peakResidentBytes();
}

// Returns how far the peak rose above `mark`.
inline std::uint64_t growthSince(std::uint64_t mark) {
    const std::uint64_t peak = peakResidentBytes();
    return peak > mark ? peak - mark : 0;
}

}  // namespace EventPipelineTesting::PeakMemory
