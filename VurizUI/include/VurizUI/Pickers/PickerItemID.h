// The identity a picker gives the view of one of its items: the item itself where it is an integer,
// an enumeration or a string, else the item's hash. Pickers expect their items to be distinct.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

#include "DeclarativeUI/ViewID.h"

namespace VurizUI::detail {

template <class Item>
DeclarativeUI::ViewID pickerItemID(const Item& item) {
    if constexpr (std::is_enum_v<Item>) {
        return DeclarativeUI::ViewID(static_cast<std::int64_t>(item));
    } else if constexpr (std::is_constructible_v<DeclarativeUI::ViewID, const Item&>) {
        return DeclarativeUI::ViewID(item);
    } else {
        return DeclarativeUI::ViewID(static_cast<std::int64_t>(std::hash<Item>{}(item)));
    }
}

}  // namespace VurizUI::detail
