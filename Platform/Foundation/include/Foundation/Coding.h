// Coding: the Codable-like layer that maps model types to and from JSON.
//
// A model adopts decoding / encoding in one of three ways (the first that applies is used):
//   1. members:      `static T decode(const Foundation::Decoder&)` and `void encode(Foundation::Encoder&) const`;
//   2. free functions in the model's namespace, found by ADL (for enums and types you do not own):
//                    `T decode(Foundation::DecodeTag<T>, const Foundation::Decoder&)` and
//                    `void encode(Foundation::Encoder&, const T&)`;
//   3. a field list: `static constexpr auto codingFields() { return std::tuple{Foundation::field("id", &T::id), …}; }`
//                    (T must be default-constructible; std::optional fields are read and written "if present").
// Built in: bool, integers, float/double, std::string, Date (by the decoder's date strategy), AnyValue,
// std::optional, std::vector, std::map / std::unordered_map with string keys, and enums with a
// raw-value table (RawValue.h; unknown text fails as dataCorrupted).
//
// Rules: an integer decodes from a whole JSON number in range (3 and 3.0, not 3.5 nor 2^63); a Bool
// never from a number; a missing or null optional is absent (`decodeIfPresent`, or `decode` of a
// std::optional); unknown keys are ignored; encoding omits absent optionals. Errors are
// `DecodingError` with the coding path of the failing value.
//
// A Decoder / Encoder and its containers are handles into a JSONDecoder / JSONEncoder run: use them
// only inside the decode / encode call that gave them.
//
//   static Lesson decode(const Foundation::Decoder& decoder) {
//       auto c = decoder.container();
//       return Lesson{.id = c.decode<std::int64_t>("id"), .title = c.decodeIfPresent<std::string>("title")};
//   }
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/Date.h"
#include "Foundation/DecodingError.h"
#include "Foundation/RawValue.h"

namespace Foundation {

class Decoder;
class Encoder;
class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class KeyedEncodingContainer;
class UnkeyedEncodingContainer;

// The tag through which a free `decode` function for T is found by argument-dependent lookup.
template <typename T>
struct DecodeTag {};

// One stored field of a model in a field list: its JSON key and its member pointer.
template <typename T, typename M>
struct CodingField {
    std::string_view key;
    M T::* member;
};

// Returns the field entry for `key` and `member` (use inside `codingFields()`).
template <typename T, typename M>
constexpr CodingField<T, M> field(std::string_view key, M T::* member) {
    return CodingField<T, M>{key, member};
}

namespace detail {

struct PathLink;     // one link of a coding path (private)
struct DecodingRun;  // options and state of one JSONDecoder run (private)
struct EncodingRun;  // options and state of one JSONEncoder run (private)

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename V, typename C, typename A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <typename V, typename H, typename E, typename A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

template <typename T>
concept MemberDecodable = requires(const Decoder& decoder) {
    { T::decode(decoder) } -> std::same_as<T>;
};
template <typename T>
concept MemberEncodable = requires(const T& value, Encoder& encoder) { value.encode(encoder); };
template <typename T>
concept FieldListCodable = requires { T::codingFields(); };

// Returns the unqualified C++ name of a type, for error texts ("LessonType").
std::string typeName(const std::type_info& type);

template <typename T>
T decodeValue(const Decoder& decoder);
template <typename T>
void encodeValue(Encoder& encoder, const T& value);

}  // namespace detail

// A position in the JSON being decoded: decode a single value here, or open the object or array
// found here as a container.
class Decoder {
public:
    // Returns the keys from the root to this position.
    CodingPath codingPath() const;

    // Returns the object here as a keyed container; throws typeMismatch / valueNotFound otherwise.
    KeyedDecodingContainer container() const;
    // Returns the array here as an unkeyed container; throws typeMismatch / valueNotFound otherwise.
    UnkeyedDecodingContainer unkeyedContainer() const;
    // Returns this decoder, through which the single value here is read (`decode<T>()`).
    const Decoder& singleValueContainer() const { return *this; }

    // Returns whether the value here is null.
    bool decodeNil() const;
    // Decodes a T from the value here (a model's decoding, or a built-in type).
    template <typename T>
    T decode() const {
        return detail::decodeValue<T>(*this);
    }

    // Returns a dataCorrupted error at this position (to throw from custom decoding).
    DecodingError dataCorruptedError(std::string debugDescription) const;
    // Returns a typeMismatch error at this position for the expected type `type`.
    DecodingError typeMismatchError(std::string type) const;

    // Built-in single values; prefer `decode<T>()`.
    bool decodeBool() const;
    std::int64_t decodeInteger(std::int64_t min, std::int64_t max, std::string_view type) const;
    std::uint64_t decodeUnsigned(std::uint64_t max, std::string_view type) const;
    double decodeDouble() const;
    float decodeFloat() const;
    std::string decodeString() const;
    Date decodeDate() const;
    AnyValue decodeAnyValue() const;

private:
    friend class KeyedDecodingContainer;
    friend class UnkeyedDecodingContainer;
    friend class JSONDecoder;

    Decoder(const void* node, const detail::DecodingRun* run, std::shared_ptr<const detail::PathLink> path);
    const void* node_;  // the JSON value here, owned by the JSONDecoder run
    const detail::DecodingRun* run_;
    std::shared_ptr<const detail::PathLink> path_;
};

// A JSON object being decoded, field by field.
class KeyedDecodingContainer {
public:
    // Returns the keys from the root to this object.
    CodingPath codingPath() const { return decoder_.codingPath(); }
    // Returns whether the object has `key` (even when its value is null).
    bool contains(std::string_view key) const;
    // Returns every key of the object, sorted.
    std::vector<std::string> allKeys() const;

    // Decodes the value under `key`. Throws keyNotFound when it is missing; for a std::optional T
    // a missing or null value gives an empty optional instead.
    template <typename T>
    T decode(std::string_view key) const {
        if constexpr (detail::IsOptional<T>::value) {
            return decodeIfPresent<typename T::value_type>(key);
        } else {
            return detail::decodeValue<T>(superDecoder(key));
        }
    }
    // Decodes the value under `key`; none when the key is missing or its value is null. A value of
    // the wrong type still fails.
    template <typename T>
    std::optional<T> decodeIfPresent(std::string_view key) const {
        const auto child = childIfPresent(key);
        if (!child || child->decodeNil()) return std::nullopt;
        return detail::decodeValue<T>(*child);
    }
    // Returns whether the value under `key` is null; throws keyNotFound when it is missing.
    bool decodeNil(std::string_view key) const { return superDecoder(key).decodeNil(); }

    // Returns a decoder at the value under `key` (keyNotFound when missing).
    Decoder superDecoder(std::string_view key) const;
    // Returns the object / array under `key` as a container.
    KeyedDecodingContainer nestedContainer(std::string_view key) const { return superDecoder(key).container(); }
    UnkeyedDecodingContainer nestedUnkeyedContainer(std::string_view key) const;

    // Returns a dataCorrupted error at the value under `key` / at this object.
    DecodingError dataCorruptedError(std::string_view key, std::string debugDescription) const;
    DecodingError dataCorruptedError(std::string debugDescription) const {
        return decoder_.dataCorruptedError(std::move(debugDescription));
    }

private:
    friend class Decoder;
    explicit KeyedDecodingContainer(Decoder decoder) : decoder_(std::move(decoder)) {}
    std::optional<Decoder> childIfPresent(std::string_view key) const;

    Decoder decoder_;
};

// A JSON array being decoded, element by element from the first.
class UnkeyedDecodingContainer {
public:
    // Returns the keys from the root to this array.
    CodingPath codingPath() const { return decoder_.codingPath(); }
    // Returns the number of elements.
    std::size_t count() const;
    // Returns whether every element has been decoded.
    bool isAtEnd() const { return currentIndex_ >= count(); }
    // Returns the position of the next element.
    std::size_t currentIndex() const { return currentIndex_; }

    // Decodes the next element and moves past it (only when decoding succeeds). Throws
    // valueNotFound when the array is at its end.
    template <typename T>
    T decode() {
        T value = detail::decodeValue<T>(currentDecoder());
        ++currentIndex_;
        return value;
    }
    // Returns whether the next element is null, and moves past it when it is.
    bool decodeNil();
    // Returns a decoder at the next element and moves past it.
    Decoder superDecoder();

private:
    friend class Decoder;
    explicit UnkeyedDecodingContainer(Decoder decoder) : decoder_(std::move(decoder)) {}
    Decoder currentDecoder() const;

    Decoder decoder_;
    std::size_t currentIndex_ = 0;
};

// A position in the JSON being written: encode a single value here, or make an object or an array.
class Encoder {
public:
    // Returns the keys from the root to this position.
    CodingPath codingPath() const;

    // Makes the value here an object (keeping keys already written) and returns it as a container.
    KeyedEncodingContainer container();
    // Makes the value here an array (keeping elements already written) and returns it as a container.
    UnkeyedEncodingContainer unkeyedContainer();
    // Returns this encoder, through which a single value is written (`encode(value)`).
    Encoder& singleValueContainer() { return *this; }

    // Writes null here.
    void encodeNil();
    // Writes `value` here (a model's encoding, or a built-in type; an empty optional writes null).
    template <typename T>
    void encode(const T& value) {
        detail::encodeValue(*this, value);
    }

    // Built-in single values; prefer `encode(value)`.
    void encodeBool(bool value);
    void encodeInteger(std::int64_t value);
    void encodeUnsigned(std::uint64_t value);
    // Throws EncodingError for NaN and infinities, which JSON cannot hold.
    void encodeDouble(double value);
    void encodeString(std::string_view value);
    void encodeDate(Date value);
    void encodeAnyValue(const AnyValue& value);

private:
    friend class KeyedEncodingContainer;
    friend class UnkeyedEncodingContainer;
    friend class JSONEncoder;

    Encoder(void* node, const detail::EncodingRun* run, std::shared_ptr<const detail::PathLink> path);
    void* node_;
    const detail::EncodingRun* run_;
    std::shared_ptr<const detail::PathLink> path_;
};

// A JSON object being written. Keys keep the order in which they are first written.
class KeyedEncodingContainer {
public:
    CodingPath codingPath() const { return encoder_.codingPath(); }

    // Writes `value` under `key`; an empty std::optional writes nothing.
    template <typename T>
    void encode(std::string_view key, const T& value) {
        if constexpr (detail::IsOptional<T>::value) {
            encodeIfPresent(key, value);
        } else {
            Encoder child = superEncoder(key);
            detail::encodeValue(child, value);
        }
    }
    // Writes the value under `key` when there is one; nothing otherwise.
    template <typename T>
    void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) encode(key, *value);
    }
    // Writes null under `key`.
    void encodeNil(std::string_view key) { superEncoder(key).encodeNil(); }

    // Returns an encoder for the value under `key`.
    Encoder superEncoder(std::string_view key);
    KeyedEncodingContainer nestedContainer(std::string_view key) { return superEncoder(key).container(); }
    UnkeyedEncodingContainer nestedUnkeyedContainer(std::string_view key);

private:
    friend class Encoder;
    explicit KeyedEncodingContainer(Encoder encoder) : encoder_(std::move(encoder)) {}
    Encoder encoder_;
};

// A JSON array being written, element after element.
class UnkeyedEncodingContainer {
public:
    CodingPath codingPath() const { return encoder_.codingPath(); }
    // Returns the number of elements written so far.
    std::size_t count() const;

    // Appends `value` (an empty optional appends null).
    template <typename T>
    void encode(const T& value) {
        Encoder child = superEncoder();
        detail::encodeValue(child, value);
    }
    // Appends null.
    void encodeNil() { superEncoder().encodeNil(); }
    // Appends a slot and returns an encoder for it (it holds null until written).
    Encoder superEncoder();

private:
    friend class Encoder;
    explicit UnkeyedEncodingContainer(Encoder encoder) : encoder_(std::move(encoder)) {}
    Encoder encoder_;
};

namespace detail {

// Keeps the ADL call below from finding member functions named decode.
void decode() = delete;
void encode() = delete;

template <typename T>
concept FreeDecodable = requires(const Decoder& decoder) {
    { decode(DecodeTag<T>{}, decoder) } -> std::same_as<T>;
};
template <typename T>
concept FreeEncodable = requires(Encoder& encoder, const T& value) { encode(encoder, value); };

template <typename T>
inline constexpr bool alwaysFalse = false;

template <typename T>
T decodeValue(const Decoder& decoder) {
    if constexpr (MemberDecodable<T>) {
        return T::decode(decoder);
    } else if constexpr (FreeDecodable<T>) {
        return decode(DecodeTag<T>{}, decoder);
    } else if constexpr (std::same_as<T, bool>) {
        return decoder.decodeBool();
    } else if constexpr (std::integral<T> && std::is_signed_v<T>) {
        return static_cast<T>(decoder.decodeInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                                    sizeof(T) == 8   ? "Int64"
                                                    : sizeof(T) == 4 ? "Int32"
                                                    : sizeof(T) == 2 ? "Int16"
                                                                     : "Int8"));
    } else if constexpr (std::integral<T>) {
        return static_cast<T>(decoder.decodeUnsigned(std::numeric_limits<T>::max(), sizeof(T) == 8   ? "UInt64"
                                                                                    : sizeof(T) == 4 ? "UInt32"
                                                                                    : sizeof(T) == 2 ? "UInt16"
                                                                                                     : "UInt8"));
    } else if constexpr (std::same_as<T, double>) {
        return decoder.decodeDouble();
    } else if constexpr (std::same_as<T, float>) {
        return decoder.decodeFloat();
    } else if constexpr (std::same_as<T, std::string>) {
        return decoder.decodeString();
    } else if constexpr (std::same_as<T, Date>) {
        return decoder.decodeDate();
    } else if constexpr (std::same_as<T, AnyValue>) {
        return decoder.decodeAnyValue();
    } else if constexpr (IsOptional<T>::value) {
        if (decoder.decodeNil()) return T();
        return T(decodeValue<typename T::value_type>(decoder));
    } else if constexpr (IsVector<T>::value) {
        UnkeyedDecodingContainer elements = decoder.unkeyedContainer();
        T values;
        values.reserve(elements.count());
        while (!elements.isAtEnd()) values.push_back(elements.decode<typename T::value_type>());
        return values;
    } else if constexpr (IsStringMap<T>::value) {
        const KeyedDecodingContainer entries = decoder.container();
        T values;
        for (std::string& key : entries.allKeys()) {
            auto value = entries.decode<typename T::mapped_type>(key);
            values.emplace(std::move(key), std::move(value));
        }
        return values;
    } else if constexpr (HasRawValues<T>) {
        const std::string text = decoder.decodeString();
        if (const auto value = fromRawValue<T>(text)) return *value;
        throw decoder.dataCorruptedError("Cannot initialize " + typeName(typeid(T)) + " from invalid String value " +
                                         text);
    } else if constexpr (FieldListCodable<T>) {
        const KeyedDecodingContainer fields = decoder.container();
        T value{};
        std::apply(
            [&](const auto&... entry) {
                ((value.*(entry.member) =
                      fields.template decode<std::remove_cvref_t<decltype(value.*(entry.member))>>(entry.key)),
                 ...);
            },
            T::codingFields());
        return value;
    } else {
        static_assert(alwaysFalse<T>,
                      "T is not decodable: give it `static T decode(const Foundation::Decoder&)`, a free "
                      "`T decode(Foundation::DecodeTag<T>, const Foundation::Decoder&)` or `codingFields()`");
    }
}

template <typename T>
void encodeValue(Encoder& encoder, const T& value) {
    if constexpr (MemberEncodable<T>) {
        value.encode(encoder);
    } else if constexpr (FreeEncodable<T>) {
        encode(encoder, value);
    } else if constexpr (std::same_as<T, bool>) {
        encoder.encodeBool(value);
    } else if constexpr (std::integral<T> && std::is_signed_v<T>) {
        encoder.encodeInteger(value);
    } else if constexpr (std::integral<T>) {
        encoder.encodeUnsigned(value);
    } else if constexpr (std::floating_point<T>) {
        encoder.encodeDouble(static_cast<double>(value));
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        encoder.encodeString(value);
    } else if constexpr (std::same_as<T, Date>) {
        encoder.encodeDate(value);
    } else if constexpr (std::same_as<T, AnyValue>) {
        encoder.encodeAnyValue(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            encodeValue(encoder, *value);
        } else {
            encoder.encodeNil();
        }
    } else if constexpr (IsVector<T>::value) {
        UnkeyedEncodingContainer elements = encoder.unkeyedContainer();
        for (const auto& element : value) elements.encode(element);
    } else if constexpr (IsStringMap<T>::value) {
        KeyedEncodingContainer entries = encoder.container();
        for (const auto& [key, element] : value) entries.encode(key, element);
    } else if constexpr (HasRawValues<T>) {
        encoder.encodeString(rawValue(value));
    } else if constexpr (FieldListCodable<T>) {
        KeyedEncodingContainer fields = encoder.container();
        std::apply([&](const auto&... entry) { (fields.encode(entry.key, value.*(entry.member)), ...); },
                   T::codingFields());
    } else {
        static_assert(alwaysFalse<T>,
                      "T is not encodable: give it `void encode(Foundation::Encoder&) const`, a free "
                      "`void encode(Foundation::Encoder&, const T&)` or `codingFields()`");
    }
}

}  // namespace detail
}  // namespace Foundation
