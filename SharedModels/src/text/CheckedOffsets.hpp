// Offset arithmetic for ranges that arrive from the wire: sums that leave the 64-bit range are
// reported instead of wrapping (which would be undefined behaviour).
#pragma once

#include <cstdint>
#include <optional>

namespace SharedModels::detail {

// Returns a + b, or none when the sum does not fit in 64 bits.
inline std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

}  // namespace SharedModels::detail
