// AnyValue: a JSON-like value for untyped data ("Any" properties, notification user info).
//
// Keeps apart what JSON-ish code easily mixes up: a Boolean is never a number, an integer (int64)
// is never a double (1 != 1.0), null (an explicit "no value" object) is not absent (a missing
// optional, described as "nil"). Arrays and dictionaries nest; dictionaries keep keys sorted so
// output is stable. A plain value type: copy freely; not synchronised.
//
//   AnyValue props = AnyValue::Dictionary{{"count", 3}, {"name", "Zoë"}, {"ratio", 0.5}};
//   if (const std::int64_t* n = props["count"].asInteger()) ...
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Foundation {

class AnyValue {
public:
    using Array = std::vector<AnyValue>;
    using Dictionary = std::map<std::string, AnyValue, std::less<>>;

    // What an AnyValue holds.
    enum class Kind {
        absent,      // no value at all (a missing optional); described as "nil"
        null,        // an explicit null object (JSON null); described as "<null>"
        boolean,     // true / false, never a number
        integer,     // a signed 64-bit integer
        real,        // a double
        string,      // UTF-8 text
        array,       // an ordered list of values
        dictionary,  // string keys to values, sorted by key
    };

    // Tag type whose only value, `AnyValue::null`, makes an explicit null: AnyValue(AnyValue::null).
    struct Null {
        friend bool operator==(Null, Null) = default;
    };
    static constexpr Null null{};

    // Makes an absent value.
    AnyValue() = default;
    AnyValue(std::nullopt_t) {}
    AnyValue(Null) : storage_(Null{}) {}
    AnyValue(std::nullptr_t) : storage_(Null{}) {}
    AnyValue(bool value) : storage_(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    AnyValue(I value) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            // Values past int64 cannot stay exact integers: keep them as doubles.
            if (value > static_cast<std::uint64_t>(INT64_MAX)) {
                storage_ = static_cast<double>(value);
                return;
            }
        }
        storage_ = static_cast<std::int64_t>(value);
    }
    AnyValue(double value) : storage_(value) {}
    AnyValue(float value) : storage_(static_cast<double>(value)) {}
    AnyValue(const char* value) : storage_(std::string(value)) {}
    AnyValue(std::string_view value) : storage_(std::string(value)) {}
    AnyValue(std::string value) : storage_(std::move(value)) {}
    AnyValue(Array value) : storage_(std::move(value)) {}
    AnyValue(Dictionary value) : storage_(std::move(value)) {}
    // Makes the wrapped value, or absent when `value` is empty.
    template <typename T>
    AnyValue(const std::optional<T>& value) {
        if (value) *this = AnyValue(*value);
    }

    // Returns what this value holds.
    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isAbsent() const { return kind() == Kind::absent; }
    bool isNull() const { return kind() == Kind::null; }

    // Returns the held value of that kind, or null when this value is of another kind.
    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
    const double* asDouble() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }
    Array* asArray() { return std::get_if<Array>(&storage_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&storage_); }

    // Returns an integer or a double as a double; none for every other kind (Booleans included).
    std::optional<double> numberValue() const;

    // Returns the value under `key` of a dictionary; an absent value when missing or not a dictionary.
    const AnyValue& operator[](std::string_view key) const;
    // Returns the element at `index` of an array; an absent value when out of range or not an array.
    const AnyValue& operator[](std::size_t index) const;

    // Integers and doubles never compare equal to each other (1 != 1.0), as they are kept apart.
    friend bool operator==(const AnyValue&, const AnyValue&) = default;

private:
    struct Absent {
        friend bool operator==(Absent, Absent) = default;
    };
    // Order matches `Kind`.
    std::variant<Absent, Null, bool, std::int64_t, double, std::string, Array, Dictionary> storage_;
};

}  // namespace Foundation
