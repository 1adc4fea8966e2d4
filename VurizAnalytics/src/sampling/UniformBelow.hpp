// Unbiased reduction of uniform 64-bit words to a smaller range.
#pragma once

#include <cstdint>

namespace VurizAnalytics::detail {

__extension__ using UInt128 = unsigned __int128;

// Returns an integer uniform in [0, bound) from uniform 64-bit words: multiply a word by `bound` and
// keep the high word, rejecting the few products whose low word would bias the result. `bound` must
// not be 0.
template <typename NextWord>
std::uint64_t uniformBelow(std::uint64_t bound, NextWord&& nextWord) {
    UInt128 product = static_cast<UInt128>(nextWord()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<UInt128>(nextWord()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

}  // namespace VurizAnalytics::detail
