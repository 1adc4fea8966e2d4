// ExpectedType: the answer type a caller of the networking interface asks for, erased so that the
// interface's operations can be virtual: its unqualified name, how to decode it from JSON bytes, and
// the value standing for "absent" when the type is an optional.
//
// `unqualifiedTypeName` gives the names the networking layer shows in its messages: "String",
// "Int", "Double", "Bool", "Data" for bytes, "Optional<Any>" for an absent value, and the plain
// class name (namespaces and template arguments removed) for anything else; an expected optional is
// named "Optional<" + its wrapped type's name + ">" ("Optional<Int>"). A present value of the
// wrapped type counts as a value of the optional. Pure; thread-safe.
//
//   auto expected = ExpectedType::of<Lesson>();   // expected.name == "Lesson"
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "Foundation/JSONDecoder.h"

namespace VurizNetworking {

// Returns the name of `type` as the messages show it (see the file comment).
std::string unqualifiedTypeName(const std::type_info& type);
// Returns the name of the value `value` holds; "Optional<Any>" when it holds nothing.
std::string unqualifiedTypeName(const std::any& value);

namespace detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

struct ExpectedType {
    std::type_index type = typeid(void);
    std::string name;
    // Decodes the type from bytes with `decoder` (throws what the decoder throws).
    std::function<std::any(std::span<const std::uint8_t>, const Foundation::JSONDecoder&)> decode;
    // The absent value of an optional type; empty for every other type.
    std::function<std::any()> absentValue;
    // For an optional type: `value` as the optional when it holds the wrapped type, else nothing.
    std::function<std::optional<std::any>(const std::any& value)> wrappingValue;

    template <typename T>
    static ExpectedType of() {
        ExpectedType expected;
        expected.type = typeid(T);
        expected.name = unqualifiedTypeName(typeid(T));
        if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            expected.decode = [](std::span<const std::uint8_t> bytes, const Foundation::JSONDecoder&) {
                return std::any(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            };
        } else {
            expected.decode = [](std::span<const std::uint8_t> bytes, const Foundation::JSONDecoder& decoder) {
                return std::any(decoder.decode<T>(bytes));
            };
        }
        if constexpr (detail::IsOptional<T>::value) {
            using Wrapped = typename T::value_type;
            expected.name = "Optional<" + unqualifiedTypeName(typeid(Wrapped)) + ">";
            expected.absentValue = [] { return std::any(T{}); };
            expected.wrappingValue = [](const std::any& value) -> std::optional<std::any> {
                if (const auto* wrapped = std::any_cast<Wrapped>(&value)) return std::any(T{*wrapped});
                return std::nullopt;
            };
        }
        return expected;
    }
};

}  // namespace VurizNetworking
