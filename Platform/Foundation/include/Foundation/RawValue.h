// Raw values of payload-free enumerations.
//
// An enumeration with raw values declares, in its own namespace, one constexpr table of
// (case, raw value) pairs and a lookup function found by argument-dependent lookup:
//
//   inline constexpr Foundation::RawValueEntry<Fruit> kFruitRawValues[] = {{Fruit::apple, "apple"}};
//   constexpr std::span<const Foundation::RawValueEntry<Fruit>> rawValueTable(Fruit) { return kFruitRawValues; }
//
// Then `Foundation::rawValue(Fruit::apple)` gives "apple" and `Foundation::fromRawValue<Fruit>("apple")`
// gives the case. Matching is exact and case-sensitive; the first entry in table order wins.
#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string_view>

namespace Foundation {

// One case of an enumeration and its raw value.
template <typename E>
struct RawValueEntry {
    E value;
    std::string_view rawValue;
};

// Satisfied by enumerations that declare a `rawValueTable(E)` found by argument-dependent lookup.
template <typename E>
concept HasRawValues = requires(E e) {
    { rawValueTable(e) } -> std::convertible_to<std::span<const RawValueEntry<E>>>;
};

// Returns the raw value of `e`; the empty view when the table has no entry for it.
template <HasRawValues E>
constexpr std::string_view rawValue(E e) {
    for (const auto& entry : rawValueTable(e)) {
        if (entry.value == e) return entry.rawValue;
    }
    return {};
}

// Returns the first case (in table order) whose raw value equals `text` exactly, or nothing.
template <HasRawValues E>
constexpr std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& entry : rawValueTable(E{})) {
        if (entry.rawValue == text) return entry.value;
    }
    return std::nullopt;
}

// Returns every case of `E` in table order.
template <HasRawValues E>
constexpr std::span<const RawValueEntry<E>> allRawValueEntries() {
    return rawValueTable(E{});
}

}  // namespace Foundation
