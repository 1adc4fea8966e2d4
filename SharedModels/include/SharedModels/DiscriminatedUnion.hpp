// DiscriminatedUnion: flat tagged unions in JSON, and the JSON values that carry variants a
// receiver does not know.
//
// A tagged union is one JSON object whose string member "type" (the discriminator) names the
// variant and whose other members are the variant's payload, side by side with it (no nested
// payload object). A conformer declares its `Case` enumeration (one case per variant, in
// declaration order), `caseList()` with every case in that order, `discriminatorValue(Case)` and
// `CodingKeys::type`; `decodeDiscriminator` reads and matches the discriminator (first case in
// order, exact and case-sensitive) and fails with dataCorrupted "Invalid discriminator value: X"
// at the object's path; `encodeDiscriminator` adds it after the payload was written.
// `DiscriminatedUnionJSONValue` is any JSON value (numbers as doubles, so 0 equals -0, and a Bool
// is never a number); `DiscriminatedUnionUnknownCase` keeps a variant nobody recognised. Nesting
// is bounded by the JSON decoder's depth limit. Plain values; thread-safe to share.
//
//   const auto which = decodeDiscriminator<SegmentedTarget>(decoder);   // then decode its payload
#pragma once

#include <concepts>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/Coding.h"

namespace SharedModels {

// The coding directions a tagged union offers.
enum class DiscriminatedUnionMode {
    decodable,  // decoding only
    encodable,  // encoding only
    codable,    // decoding and encoding
};

// What a flat tagged union provides: its cases in declaration order, the discriminator of each,
// and the discriminator's JSON key.
template <typename U>
concept DiscriminatedUnion = requires(typename U::Case value) {
    { U::caseList() } -> std::convertible_to<std::span<const typename U::Case>>;
    { U::discriminatorValue(value) } -> std::convertible_to<std::string_view>;
    { U::CodingKeys::type } -> std::convertible_to<std::string_view>;
};

namespace detail {
// Throws the dataCorrupted error "Invalid discriminator value: <value>" at `object`'s path.
[[noreturn]] void throwInvalidDiscriminator(const Foundation::KeyedDecodingContainer& object, const std::string& value);
}  // namespace detail

// Reads the discriminator of the object at `decoder` and returns the first case (in declaration
// order) whose discriminator equals it exactly. Throws the decoder's keyNotFound / valueNotFound /
// typeMismatch for a missing or non-string discriminator, and dataCorrupted "Invalid
// discriminator value: <value>" (path: the object's) when no case matches.
template <DiscriminatedUnion U>
typename U::Case decodeDiscriminator(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer object = decoder.container();
    const std::string value = object.decode<std::string>(U::CodingKeys::type);
    for (const typename U::Case candidate : U::caseList()) {
        if (U::discriminatorValue(candidate) == value) return candidate;
    }
    detail::throwInvalidDiscriminator(object, value);
}

// Adds the discriminator of `which` to the object at `encoder` (call after the payload wrote its
// members there).
template <DiscriminatedUnion U>
void encodeDiscriminator(Foundation::Encoder& encoder, typename U::Case which) {
    encoder.container().encode(U::CodingKeys::type, std::string_view(U::discriminatorValue(which)));
}

// Any JSON value: string, number (a double), Boolean, object, array or null.
class DiscriminatedUnionJSONValue {
public:
    using Object = std::map<std::string, DiscriminatedUnionJSONValue, std::less<>>;
    using Array = std::vector<DiscriminatedUnionJSONValue>;
    struct Null {
        friend bool operator==(Null, Null) = default;
    };

    // Makes a value of each kind.
    static DiscriminatedUnionJSONValue string(std::string value) {
        return DiscriminatedUnionJSONValue(std::move(value));
    }
    static DiscriminatedUnionJSONValue number(double value) { return DiscriminatedUnionJSONValue(value); }
    static DiscriminatedUnionJSONValue boolean(bool value) { return DiscriminatedUnionJSONValue(value); }
    static DiscriminatedUnionJSONValue object(Object value) { return DiscriminatedUnionJSONValue(std::move(value)); }
    static DiscriminatedUnionJSONValue array(Array value) { return DiscriminatedUnionJSONValue(std::move(value)); }
    static DiscriminatedUnionJSONValue null() { return DiscriminatedUnionJSONValue(Null{}); }

    bool isString() const { return std::holds_alternative<std::string>(storage_); }
    bool isNumber() const { return std::holds_alternative<double>(storage_); }
    bool isBool() const { return std::holds_alternative<bool>(storage_); }
    bool isObject() const { return std::holds_alternative<Object>(storage_); }
    bool isArray() const { return std::holds_alternative<Array>(storage_); }
    bool isNull() const { return std::holds_alternative<Null>(storage_); }
    // Returns the payload of that kind, or null when the value is of another kind.
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const double* asNumber() const { return std::get_if<double>(&storage_); }
    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const Object* asObject() const { return std::get_if<Object>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }

    // Calls `visitor` with the payload (a Null for null).
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), storage_);
    }

    // Decodes the single JSON value at `decoder`: null, then Bool, number, string, object, array.
    // Throws dataCorrupted "Unsupported JSON value" for anything else.
    static DiscriminatedUnionJSONValue decode(const Foundation::Decoder& decoder);
    // Writes the value as one JSON value (null as JSON null). Throws EncodingError for a
    // non-finite number.
    void encode(Foundation::Encoder& encoder) const;

    // Same kind and equal payloads; numbers compare as doubles (0 == -0), objects by key set and
    // values, arrays element by element.
    friend bool operator==(const DiscriminatedUnionJSONValue&, const DiscriminatedUnionJSONValue&) = default;

    // Returns a hash that agrees with ==.
    std::size_t hashValue() const;

private:
    template <typename T>
    explicit DiscriminatedUnionJSONValue(T value) : storage_(std::move(value)) {}

    std::variant<std::string, double, bool, Object, Array, Null> storage_;
};

// A variant whose discriminator the receiver does not recognise: the discriminator as received and
// the rest of its object. Codes itself as {"discriminator": …, "data": {…}}.
struct DiscriminatedUnionUnknownCase {
    std::string discriminator;
    DiscriminatedUnionJSONValue::Object data;

    // Builds the record from the flat object at `decoder`: every member but `discriminatorKey`
    // becomes `data`. Throws the decoder's error when the value is not an object of JSON values.
    static DiscriminatedUnionUnknownCase fromFlatObject(std::string discriminator, std::string_view discriminatorKey,
                                                        const Foundation::Decoder& decoder);
    // Returns `data` with `discriminatorKey` set to the discriminator (replacing any such member).
    DiscriminatedUnionJSONValue::Object flatObject(std::string_view discriminatorKey) const;
    // Writes `flatObject(discriminatorKey)` as one JSON object at `encoder`.
    void encodeFlat(Foundation::Encoder& encoder, std::string_view discriminatorKey) const;

    static DiscriminatedUnionUnknownCase decode(const Foundation::Decoder& decoder);
    void encode(Foundation::Encoder& encoder) const;

    friend bool operator==(const DiscriminatedUnionUnknownCase&, const DiscriminatedUnionUnknownCase&) = default;
    // Returns a hash that agrees with ==.
    std::size_t hashValue() const;
};

}  // namespace SharedModels

template <>
struct std::hash<SharedModels::DiscriminatedUnionJSONValue> {
    std::size_t operator()(const SharedModels::DiscriminatedUnionJSONValue& value) const noexcept {
        return value.hashValue();
    }
};

template <>
struct std::hash<SharedModels::DiscriminatedUnionUnknownCase> {
    std::size_t operator()(const SharedModels::DiscriminatedUnionUnknownCase& value) const noexcept {
        return value.hashValue();
    }
};
