// JSONEncoder: writes a model (anything Coding.h can encode) as UTF-8 JSON.
//
// Keys appear in the order they are encoded unless `sortedKeys` is asked for; absent optionals are
// left out; a whole Double is written without fraction ("2"), as the platform does; NaN and
// infinities fail with EncodingError. Pretty printing indents by two spaces and writes
// `"key" : value`. Dates are written as seconds since 2001-01-01 UTC unless
// `dateEncodingStrategy` is set. `encode` is const and may be called from several threads at once.
//
//   Foundation::JSONEncoder encoder;
//   encoder.outputFormatting = JSONEncoder::OutputFormatting::sortedKeys;
//   std::string text = encoder.encodeToString(lesson);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Coding.h"

namespace Foundation {

class JSONEncoder {
public:
    // Output options; combine with `|`.
    enum class OutputFormatting : unsigned {
        none = 0,           // compact, keys in encoding order
        prettyPrinted = 1,  // newlines and two-space indentation
        sortedKeys = 2,     // object keys in byte order
    };

    // Writes a Date at the encoder's position (e.g. as a string). It must not encode a Date itself.
    using DateEncodingStrategy = std::function<void(Date date, Encoder& encoder)>;

    OutputFormatting outputFormatting = OutputFormatting::none;
    // How dates are written; empty = seconds since 2001-01-01 00:00:00 UTC as a JSON number.
    DateEncodingStrategy dateEncodingStrategy;

    // Encodes `value` as JSON bytes. Throws EncodingError.
    template <typename T>
    std::vector<std::uint8_t> encode(const T& value) const {
        const std::string text = encodeToString(value);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    // Encodes `value` as JSON text. Throws EncodingError.
    template <typename T>
    std::string encodeToString(const T& value) const {
        return encodeRoot([&value](Encoder& encoder) { encoder.encode(value); });
    }

    // Calls `body` with an encoder at the root and returns the text written. Throws EncodingError.
    std::string encodeRoot(const std::function<void(Encoder&)>& body) const;
};

constexpr JSONEncoder::OutputFormatting operator|(JSONEncoder::OutputFormatting a, JSONEncoder::OutputFormatting b) {
    return static_cast<JSONEncoder::OutputFormatting>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(JSONEncoder::OutputFormatting set, JSONEncoder::OutputFormatting option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

}  // namespace Foundation
