// ASCII-only comparisons, for protocol words (URL schemes, "yes"/"no") that are not localised text.
#pragma once

#include <cstddef>
#include <string_view>

namespace Foundation::detail {

// Returns whether `lhs` and `rhs` are equal when ASCII letters are compared without case.
inline bool equalsIgnoringASCIICase(std::string_view lhs, std::string_view rhs) {
    if (lhs.size() != rhs.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (lower(lhs[i]) != lower(rhs[i])) return false;
    }
    return true;
}

}  // namespace Foundation::detail
