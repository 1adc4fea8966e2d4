// The JSON conversions the networker applies to a caller's values: an encodable value to a
// parameter dictionary or to text, and bytes, a dictionary or text to a decodable value.
//
// Each throws: the encoder's `Foundation::EncodingError`, the JSON reader's or writer's
// `Foundation::JSONSerializationError`, the decoder's `Foundation::DecodingError`, or a
// `DataTransformationError` (as `VurizLogging::ErrorValue`): `unableToConvertToJsonDictionary` when
// a value does not encode as an object, `unableToConvertDataToString` when bytes are not valid in
// the requested text encoding, `unableToConvertStringToData` when text cannot be written in it.
// Pure functions; thread-safe when the coders are.
//
//   auto parameters = jsonDictionary(body, encoder,
//   Foundation::JSONSerialization::ReadingOptions::fragmentsAllowed);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "Foundation/JSONSerialization.h"

namespace VurizNetworking {

// A text encoding of the conversions.
enum class StringEncoding {
    utf8,   // UTF-8
    ascii,  // 7-bit ASCII only
};

namespace detail {

// Parses `bytes` and returns the object; throws the reader's error or unableToConvertToJsonDictionary.
Foundation::AnyValue::Dictionary dictionaryFromJSON(std::span<const std::uint8_t> bytes,
                                                    Foundation::JSONSerialization::ReadingOptions options);
// Returns `bytes` as text in `encoding`; throws unableToConvertDataToString.
std::string textFromBytes(std::span<const std::uint8_t> bytes, StringEncoding encoding);
// Returns `text` as bytes in `encoding`; throws unableToConvertStringToData.
std::vector<std::uint8_t> bytesFromText(std::string_view text, StringEncoding encoding);

}  // namespace detail

// Encodes `value` and returns it as a parameter dictionary.
template <typename T>
Foundation::AnyValue::Dictionary jsonDictionary(const T& value, const Foundation::JSONEncoder& encoder,
                                                Foundation::JSONSerialization::ReadingOptions options) {
    return detail::dictionaryFromJSON(encoder.encode(value), options);
}

// Encodes `value` and returns the JSON as text in `encoding`.
template <typename T>
std::string jsonString(const T& value, const Foundation::JSONEncoder& encoder,
                       StringEncoding encoding = StringEncoding::utf8) {
    return detail::textFromBytes(encoder.encode(value), encoding);
}

// Decodes a T from JSON bytes.
template <typename T>
T decoded(std::span<const std::uint8_t> data, const Foundation::JSONDecoder& decoder) {
    return decoder.decode<T>(data);
}

// Writes `dictionary` as JSON and decodes a T from it.
template <typename T>
T decodedFromDictionary(const Foundation::AnyValue::Dictionary& dictionary, const Foundation::JSONDecoder& decoder) {
    const auto bytes = Foundation::JSONSerialization::data(Foundation::AnyValue(dictionary));
    return decoder.decode<T>(std::span<const std::uint8_t>(bytes));
}

// Converts `text` to bytes in `encoding` (never lossily) and decodes a T from them.
template <typename T>
T decodedFromJSONString(std::string_view text, StringEncoding encoding, const Foundation::JSONDecoder& decoder) {
    const auto bytes = detail::bytesFromText(text, encoding);
    return decoder.decode<T>(std::span<const std::uint8_t>(bytes));
}

}  // namespace VurizNetworking
