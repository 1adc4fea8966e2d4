/*
 * Holds arbitrary JSON as a typed value tree and uses it to keep union cases whose discriminator
 * is not known. Decoding goes through Foundation's AnyValue and is converted recursively; encoding
 * and hashing walk the stored variant the same way. An unknown case has two JSON forms: a flat
 * one, where the discriminator sits among the data members, and a nested one with separate
 * "discriminator" and "data" keys. Each form must be read back by its own counterpart, since the
 * layouts differ.
 */
#include "SharedModels/DiscriminatedUnion.hpp"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Foundation/AnyValue.h"
#include "Foundation/Hashing.h"

namespace SharedModels {
namespace {

using JSONValue = DiscriminatedUnionJSONValue;

// Converts a decoded JSON value; none for a value JSON cannot hold (an absent one). Nesting is
// bounded by the decoder's depth limit, so the recursion is too.
std::optional<JSONValue> fromAnyValue(const Foundation::AnyValue& value) {
    using Kind = Foundation::AnyValue::Kind;
    switch (value.kind()) {
        case Kind::null:
            return JSONValue::null();
        case Kind::boolean:
            return JSONValue::boolean(*value.asBool());
        // Integers and reals share one number case stored as a double, so 1 and 1.0 end up as the
        // same value, and integers beyond 2^53 may be rounded.
        case Kind::integer:
        case Kind::real:
            return JSONValue::number(*value.numberValue());
        case Kind::string:
            return JSONValue::string(*value.asString());
        case Kind::dictionary: {
            JSONValue::Object object;
            for (const auto& [key, member] : *value.asDictionary()) {
                auto converted = fromAnyValue(member);
                // One member that cannot be converted makes the whole object none, so no partly
                // filled object gets out; arrays below follow the same rule.
                if (!converted) return std::nullopt;
                object.emplace(key, std::move(*converted));
            }
            return JSONValue::object(std::move(object));
        }
        case Kind::array: {
            JSONValue::Array array;
            array.reserve(value.asArray()->size());
            for (const auto& element : *value.asArray()) {
                auto converted = fromAnyValue(element);
                if (!converted) return std::nullopt;
                array.push_back(std::move(*converted));
            }
            return JSONValue::array(std::move(array));
        }
        case Kind::absent:
            break;
    }
    return std::nullopt;
}

}  // namespace

namespace detail {
void throwInvalidDiscriminator(const Foundation::KeyedDecodingContainer& object, const std::string& value) {
    throw object.dataCorruptedError("Invalid discriminator value: " + value);
}
}  // namespace detail

DiscriminatedUnionJSONValue DiscriminatedUnionJSONValue::decode(const Foundation::Decoder& decoder) {
    // A none from any depth of the tree ends up here and is reported as corrupted data at this
    // decoder.
    if (auto value = fromAnyValue(decoder.decodeAnyValue())) return std::move(*value);
    throw decoder.dataCorruptedError("Unsupported JSON value");
}

// The branches are picked at compile time for each stored type, and the last one takes arrays.
// Members and elements are handed back to the encoder, which recurses into this method for nested
// values.
void DiscriminatedUnionJSONValue::encode(Foundation::Encoder& encoder) const {
    std::visit(
        [&encoder](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Null>) {
                encoder.encodeNil();
            } else if constexpr (std::is_same_v<T, std::string>) {
                encoder.encodeString(payload);
            } else if constexpr (std::is_same_v<T, double>) {
                encoder.encodeDouble(payload);
            } else if constexpr (std::is_same_v<T, bool>) {
                encoder.encodeBool(payload);
            } else if constexpr (std::is_same_v<T, Object>) {
                // The container is requested before the loop, so an object without members still
                // asks for one.
                Foundation::KeyedEncodingContainer members = encoder.container();
                for (const auto& [key, member] : payload) members.encode(key, member);
            } else {
                Foundation::UnkeyedEncodingContainer elements = encoder.unkeyedContainer();
                for (const auto& element : payload) elements.encode(element);
            }
        },
        storage_);
}

std::size_t DiscriminatedUnionJSONValue::hashValue() const {
    // Starting from the index of the stored type keeps kinds apart: an empty array and an empty
    // object mix in nothing further, so the index alone tells them apart.
    std::size_t seed = storage_.index();
    std::visit(
        [&seed](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Null>) {
                Foundation::hashCombine(seed, 0);
            } else if constexpr (std::is_same_v<T, double>) {
                // 0 and -0 are equal, so they hash alike.
                Foundation::hashCombine(seed, std::hash<double>{}(payload == 0.0 ? 0.0 : payload));
            } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
                Foundation::hashCombine(seed, std::hash<T>{}(payload));
            } else if constexpr (std::is_same_v<T, Object>) {
                for (const auto& [key, member] : payload) {
                    Foundation::hashCombine(seed, std::hash<std::string>{}(key));
                    Foundation::hashCombine(seed, member.hashValue());
                }
            } else {
                for (const auto& element : payload) Foundation::hashCombine(seed, element.hashValue());
            }
        },
        storage_);
    return seed;
}

// Reads the whole object again and takes the discriminator out of the data, because it is stored
// in its own field. With the key "type", {"type": "x", "a": 1} gives discriminator "x" and data
// {"a": 1}. An object without that key is kept as it is.
DiscriminatedUnionUnknownCase DiscriminatedUnionUnknownCase::fromFlatObject(std::string discriminator,
                                                                            std::string_view discriminatorKey,
                                                                            const Foundation::Decoder& decoder) {
    auto data = decoder.decode<DiscriminatedUnionJSONValue::Object>();
    if (const auto found = data.find(discriminatorKey); found != data.end()) data.erase(found);
    return DiscriminatedUnionUnknownCase{.discriminator = std::move(discriminator), .data = std::move(data)};
}

// Reverses fromFlatObject on a copy, leaving the stored data untouched. If the data holds a member
// under the discriminator's key, the discriminator replaces it.
DiscriminatedUnionJSONValue::Object DiscriminatedUnionUnknownCase::flatObject(std::string_view discriminatorKey) const {
    DiscriminatedUnionJSONValue::Object object = data;
    object.insert_or_assign(std::string(discriminatorKey), DiscriminatedUnionJSONValue::string(discriminator));
    return object;
}

void DiscriminatedUnionUnknownCase::encodeFlat(Foundation::Encoder& encoder, std::string_view discriminatorKey) const {
    encoder.encode(flatObject(discriminatorKey));
}

// Reads the nested form; both keys are required, and "data" must be an object.
DiscriminatedUnionUnknownCase DiscriminatedUnionUnknownCase::decode(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer object = decoder.container();
    auto discriminator = object.decode<std::string>("discriminator");
    return DiscriminatedUnionUnknownCase{.discriminator = std::move(discriminator),
                                         .data = object.decode<DiscriminatedUnionJSONValue::Object>("data")};
}

void DiscriminatedUnionUnknownCase::encode(Foundation::Encoder& encoder) const {
    Foundation::KeyedEncodingContainer object = encoder.container();
    object.encode("discriminator", discriminator);
    object.encode("data", data);
}

// Mixes the discriminator first, then each key followed by its value's hash, so the members count
// as well as the discriminator.
std::size_t DiscriminatedUnionUnknownCase::hashValue() const {
    std::size_t seed = std::hash<std::string>{}(discriminator);
    for (const auto& [key, member] : data) {
        Foundation::hashCombine(seed, std::hash<std::string>{}(key));
        Foundation::hashCombine(seed, member.hashValue());
    }
    return seed;
}

}  // namespace SharedModels
