// Splitting link text at one separator character.
#pragma once

#include <string_view>
#include <vector>

namespace AppLinkPaths::detail {

// Returns the pieces of `text` between occurrences of `separator`, in order, without empty pieces.
inline std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace AppLinkPaths::detail
