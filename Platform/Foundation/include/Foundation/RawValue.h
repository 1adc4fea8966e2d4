// Raw values of payload-free enumerations: one generic pair of helpers for every enum.
//
// An enum opts in by specialising `RawValueTable<E>` with a member `rawValues`, a `std::array` of
// `std::string_view` holding the raw value of each case, indexed by the case's underlying value
// (cases numbered 0..N-1 in declaration order). The table may be `static constexpr` in the header
// or declared `static const` there and defined in a .cpp (long generated catalogues).
// Matching is exact and case-sensitive: no trimming, no folding. Thread-safe (read-only data).
//
//   template <> struct Foundation::RawValueTable<Fruit> {
//       static constexpr std::array<std::string_view, 2> rawValues{"apple", "pear"};
//   };
//   Foundation::rawValue(Fruit::pear);            // "pear"
//   Foundation::fromRawValue<Fruit>("Pear");      // std::nullopt
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Foundation {

// Specialise for each enum that has raw values (see the file comment).
template <class E>
struct RawValueTable;

template <class E>
concept RawRepresentableEnum = std::is_enum_v<E> && requires {
    { RawValueTable<E>::rawValues.size() } -> std::convertible_to<std::size_t>;
    { RawValueTable<E>::rawValues[0] } -> std::convertible_to<std::string_view>;
};

// Returns the number of cases of `E`.
template <RawRepresentableEnum E>
constexpr std::size_t caseCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(RawValueTable<E>::rawValues)>>;
}

// Returns the raw value of `value`; the empty text for a value outside the declared cases.
template <RawRepresentableEnum E>
std::string_view rawValue(E value) {
    const auto index = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(value));
    const auto& table = RawValueTable<E>::rawValues;
    return index < table.size() ? std::string_view(table[index]) : std::string_view();
}

// Returns the case whose raw value equals `text` exactly, or no value.
template <RawRepresentableEnum E>
std::optional<E> fromRawValue(std::string_view text) {
    const auto& table = RawValueTable<E>::rawValues;
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (std::string_view(table[index]) == text) {
            return static_cast<E>(static_cast<std::underlying_type_t<E>>(index));
        }
    }
    return std::nullopt;
}

// Returns every case of `E` in declaration order.
template <RawRepresentableEnum E>
std::array<E, caseCount<E>()> allCases() {
    std::array<E, caseCount<E>()> cases{};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        cases[index] = static_cast<E>(static_cast<std::underlying_type_t<E>>(index));
    }
    return cases;
}

}  // namespace Foundation
