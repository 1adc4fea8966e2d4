// Conveniences on raw bytes and on encodable values: text in an encoding, hexadecimal text, and
// the JSON helpers that networking uses to log bodies.
//
// Bytes are `std::span<const std::uint8_t>`. JSON failures throw `Foundation::JSONSerializationError`
// (the parser's or writer's error) where stated; `EncodableExt::dictionaryRepresentation` never fails.
//
//   DataExt::hexEncodedString(bytes);            // "00ff10"
//   DataExt::prettyPrintedJSONString(body);      // "{\n  \"a\" : 1\n}"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Foundation/AnyValue.h"
#include "Foundation/JSONEncoder.h"
#include "Foundation/JSONSerialization.h"

namespace VurizFoundation {

// Text encodings that bytes can be read in.
enum class StringEncoding {
    utf8,               // UTF-8, well-formed
    ascii,              // 7-bit ASCII
    isoLatin1,          // ISO 8859-1: every byte is the scalar of the same value
    utf16BigEndian,     // UTF-16, high byte first
    utf16LittleEndian,  // UTF-16, low byte first
};

namespace DataExt {

// Returns `data` read as text in `encoding`, as UTF-8; none when it is not valid in that encoding.
std::optional<std::string> string(std::span<const std::uint8_t> data, StringEncoding encoding);

// Returns two lower-case hexadecimal digits per byte, without separators.
std::string hexEncodedString(std::span<const std::uint8_t> data);

// Returns the JSON value of `data`. Throws Foundation::JSONSerializationError.
Foundation::AnyValue jsonObject(std::span<const std::uint8_t> data,
                                Foundation::JSONSerialization::ReadingOptions options);

// Returns `data` (a JSON object or array) written again pretty-printed, as UTF-8 text. Throws
// Foundation::JSONSerializationError when it is not JSON or its top level is a bare value.
std::optional<std::string> prettyPrintedJSONString(std::span<const std::uint8_t> data);

}  // namespace DataExt

namespace EncodableExt {

// Returns `value` encoded by a default JSON encoder and read back, when that gives a JSON object;
// an empty dictionary on any failure or any other top level.
template <typename T>
Foundation::AnyValue::Dictionary dictionaryRepresentation(const T& value) {
    try {
        const auto bytes = Foundation::JSONEncoder().encode(value);
        auto object = Foundation::JSONSerialization::jsonObject(std::span<const std::uint8_t>(bytes));
        if (auto* dictionary = object.asDictionary()) return std::move(*dictionary);
    } catch (...) {
        // Any failure of the encoder or the parser gives the empty dictionary.
    }
    return {};
}

}  // namespace EncodableExt

}  // namespace VurizFoundation
