#pragma once
// Grouping of consecutive items by a group identifier, for sectioned lists.
//
// An item type takes part by having a `groupID()` member returning a string, or by being an
// enumeration with string raw values (its raw value is the group). `ItemsGroup<T>::groups(items)`
// walks the items in order and starts a new group whenever the identifier changes; identical
// identifiers that are not adjacent form separate groups.
//
//     auto sections = VurizFoundation::ItemsGroup<Lesson>::groups(lessons);

#include <concepts>
#include <string>
#include <vector>

#include "Foundation/RawValue.h"

namespace VurizFoundation {

template <class T>
concept GroupableItem = requires(const T& item) {
    { item.groupID() } -> std::convertible_to<std::string>;
} || Foundation::HasRawValues<T>;

// Returns the group identifier of `item`.
template <GroupableItem T>
std::string groupIDOf(const T& item) {
    if constexpr (requires { item.groupID(); }) {
        return std::string(item.groupID());
    } else {
        return std::string(Foundation::rawValue(item));
    }
}

template <GroupableItem T>
struct ItemsGroup {
    std::string groupID;
    std::vector<T> items;

    // Returns the runs of consecutive items with equal identifiers, in order.
    static std::vector<ItemsGroup> groups(const std::vector<T>& from) {
        std::vector<ItemsGroup> result;
        for (const auto& item : from) {
            std::string id = groupIDOf(item);
            if (result.empty() || result.back().groupID != id) { result.push_back(ItemsGroup{std::move(id), {}}); }
            result.back().items.push_back(item);
        }
        return result;
    }

    friend bool operator==(const ItemsGroup&, const ItemsGroup&) = default;
};

}  // namespace VurizFoundation
