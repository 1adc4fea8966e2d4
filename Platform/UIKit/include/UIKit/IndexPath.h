// IndexPath: the position of an item in a sectioned list (section, then item), ordered and hashable.
//   UIKit::IndexPath p = UIKit::IndexPath::forItem(3, 0);   // item 3 of section 0
#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace UIKit {

struct IndexPath {
    int section = 0;
    int item = 0;

    // Returns the path of `item` in `section`.
    static constexpr IndexPath forItem(int item, int section) { return {section, item}; }
    // Returns the path of `row` in `section` (tables name items rows).
    static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
    constexpr int row() const { return item; }
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace UIKit

template <>
struct std::hash<UIKit::IndexPath> {
    std::size_t operator()(const UIKit::IndexPath& p) const noexcept {
        return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^ static_cast<unsigned>(p.item));
    }
};
