// Description: the platform's standard text forms of values, where programs compare or show them.
//
// `description` is the plain form: a Double always shows a fraction ("2.0", "0.1", "1e-05"), a
// String is itself, an absent value is "nil", a null object is "<null>". `debugDescription` is
// the form used inside collections and optionals: Strings are quoted and escaped ("\"a\\n\"").
// Collections: `[1, "a"]`, `["key": 1]`, and the empty dictionary `[:]`. An optional shows as
// `Optional(<debug form>)` or `nil`. A number object (`numberDescription`) has no forced fraction
// ("42", "42.5", Booleans "1" / "0"). `typeDisplayName<T>()` is the platform's unqualified name of
// a value type ("String", "Int", "Data", "Optional<Any>"). Pure functions, thread-safe.
//
//   description(2.0) == "2.0";  optionalDescription(std::optional<std::string>("x")) == "Optional(\"x\")"
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Foundation/AnyValue.h"

namespace Foundation {

// Returns the shortest text that reads back as `value`, always with a fraction or an exponent:
// "2.0", "-0.0", "0.0001", "1e-05", "1e+17" (exponent form below 1e-4 and past 2^54), "inf", "nan".
std::string description(double value);
// Returns the same form at float precision ("0.1" for 0.1f).
std::string description(float value);
// Returns "true" / "false".
std::string description(bool value);
// Returns the decimal digits.
std::string description(std::int64_t value);
std::string description(std::uint64_t value);
template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char> && !std::same_as<I, std::int64_t> &&
             !std::same_as<I, std::uint64_t>)
std::string description(I value) {
    if constexpr (std::is_signed_v<I>) {
        return description(static_cast<std::int64_t>(value));
    } else {
        return description(static_cast<std::uint64_t>(value));
    }
}
// Returns the text itself.
inline std::string description(std::string_view value) { return std::string(value); }
inline std::string description(const char* value) { return std::string(value); }
inline std::string description(const std::string& value) { return value; }
// Returns the description of an untyped value ("nil" when absent, "<null>" when null).
std::string description(const AnyValue& value);

// Returns the text quoted, with \\ \" \' \n \r \t \0 escaped and other control characters as \u{hex}.
std::string debugDescription(std::string_view value);
inline std::string debugDescription(const char* value) { return debugDescription(std::string_view(value)); }
inline std::string debugDescription(const std::string& value) { return debugDescription(std::string_view(value)); }
// Returns the debug form of an untyped value: as `description`, but strings quoted.
std::string debugDescription(const AnyValue& value);

// Returns the text of a number object: integers in decimal, doubles in their shortest form without
// a forced fraction ("42" for 42.0, "42.5", "1e-05"), Booleans as "1" and "0"; none for any other value.
std::optional<std::string> numberDescription(const AnyValue& value);

namespace detail {
// Returns the unqualified C++ name of a type ("LessonType").
std::string typeName(const std::type_info& type);
}  // namespace detail

// Returns the platform's unqualified name of a value type: "Bool", "Int" (signed integers), "UInt"
// (unsigned), "Double", "Float", "String", "Data" (bytes), "Date", "Any" (an untyped value),
// "Optional<T>", "Array<T>", "Dictionary<String, T>"; any other type by its unqualified C++ name.
template <typename T>
std::string typeDisplayName();

// Returns "Optional(<debug form>)" or "nil".
template <typename T>
std::string optionalDescription(const std::optional<T>& value);
// Returns "[a, b]" with each element in its debug form.
template <typename T>
std::string arrayDescription(const std::vector<T>& values);
// Returns "[key: value, …]" with keys and values in their debug form, in the map's order;
// "[:]" when empty. An unordered map is listed sorted by key so the text is stable.
template <typename K, typename V, typename C>
std::string dictionaryDescription(const std::map<K, V, C>& values);
template <typename K, typename V>
std::string dictionaryDescription(const std::unordered_map<K, V>& values);

// The same forms through `description`, so that nested containers and optionals compose.
template <typename T>
std::string description(const std::optional<T>& value) {
    return optionalDescription(value);
}
template <typename T>
std::string description(const std::vector<T>& values) {
    return arrayDescription(values);
}
template <typename K, typename V, typename C>
std::string description(const std::map<K, V, C>& values) {
    return dictionaryDescription(values);
}
template <typename K, typename V>
std::string description(const std::unordered_map<K, V>& values) {
    return dictionaryDescription(values);
}

// Returns `description(value)` for every type whose debug form equals its plain form.
template <typename T>
    requires requires(const T& v) { description(v); }
std::string debugDescription(const T& value) {
    return description(value);
}

class Date;

namespace detail {
template <typename T>
struct TypeDisplayName {
    static std::string get() {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            return "Bool";
        } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            return "Int";
        } else if constexpr (std::is_integral_v<U>) {
            return "UInt";
        } else if constexpr (std::is_same_v<U, double>) {
            return "Double";
        } else if constexpr (std::is_same_v<U, float>) {
            return "Float";
        } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
            return "String";
        } else if constexpr (std::is_same_v<U, AnyValue>) {
            return "Any";
        } else if constexpr (std::is_same_v<U, Date>) {
            return "Date";
        } else {
            return typeName(typeid(U));
        }
    }
};
template <typename T>
struct TypeDisplayName<std::optional<T>> {
    static std::string get() { return "Optional<" + TypeDisplayName<T>::get() + ">"; }
};
template <>
struct TypeDisplayName<std::vector<std::uint8_t>> {
    static std::string get() { return "Data"; }
};
template <typename T, typename A>
struct TypeDisplayName<std::vector<T, A>> {
    static std::string get() { return "Array<" + TypeDisplayName<T>::get() + ">"; }
};
template <typename V, typename C, typename A>
struct TypeDisplayName<std::map<std::string, V, C, A>> {
    static std::string get() { return "Dictionary<String, " + TypeDisplayName<V>::get() + ">"; }
};
template <typename V, typename H, typename E, typename A>
struct TypeDisplayName<std::unordered_map<std::string, V, H, E, A>> {
    static std::string get() { return "Dictionary<String, " + TypeDisplayName<V>::get() + ">"; }
};
}  // namespace detail

template <typename T>
std::string typeDisplayName() {
    return detail::TypeDisplayName<T>::get();
}

template <typename T>
std::string optionalDescription(const std::optional<T>& value) {
    if (!value) return "nil";
    return "Optional(" + debugDescription(*value) + ")";
}

template <typename T>
std::string arrayDescription(const std::vector<T>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += debugDescription(values[i]);
    }
    return text + "]";
}

template <typename K, typename V, typename C>
std::string dictionaryDescription(const std::map<K, V, C>& values) {
    if (values.empty()) return "[:]";
    std::string text = "[";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) text += ", ";
        first = false;
        text += debugDescription(key) + ": " + debugDescription(value);
    }
    return text + "]";
}

template <typename K, typename V>
std::string dictionaryDescription(const std::unordered_map<K, V>& values) {
    std::map<K, V> sorted(values.begin(), values.end());
    return dictionaryDescription(sorted);
}

}  // namespace Foundation
