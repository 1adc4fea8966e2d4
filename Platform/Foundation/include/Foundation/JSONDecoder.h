// JSONDecoder: reads a model (anything Coding.h can decode) from JSON text or bytes.
//
// Top-level fragments ("3", "\"text\"") are accepted. Invalid JSON, invalid UTF-8 and nesting deeper
// than `maximumDepth` arrays/objects fail with `DecodingError` of kind dataCorrupted at the root,
// so hostile input cannot exhaust the stack. Dates are read as seconds since 2001-01-01 UTC (a
// number) unless `dateDecodingStrategy` is set. A decoder is cheap; `decode` is const and may be
// called from several threads at once.
//
//   Foundation::JSONDecoder decoder;
//   auto lesson = decoder.decode<Lesson>(R"({"id": 3})");
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "Foundation/Coding.h"

namespace Foundation {

class JSONDecoder {
public:
    // Reads a Date from the decoder at its position (e.g. parse a string). It must not decode a
    // Date itself. Throw `decoder.dataCorruptedError(…)` for bad input.
    using DateDecodingStrategy = std::function<Date(const Decoder& decoder)>;

    // The deepest nesting of arrays and objects accepted.
    static constexpr int maximumDepth = 256;

    // How dates are read; empty = seconds since 2001-01-01 00:00:00 UTC as a JSON number.
    DateDecodingStrategy dateDecodingStrategy;

    // Decodes a T from JSON text. Throws DecodingError.
    template <typename T>
    T decode(std::string_view json) const {
        std::optional<T> result;
        decodeRoot(json, [&result](const Decoder& decoder) { result.emplace(decoder.decode<T>()); });
        return std::move(*result);
    }
    // Decodes a T from JSON bytes (UTF-8). Throws DecodingError.
    template <typename T>
    T decode(std::span<const std::uint8_t> data) const {
        return decode<T>(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    }

    // Parses `json` and calls `body` with a decoder at its root. Throws DecodingError.
    void decodeRoot(std::string_view json, const std::function<void(const Decoder&)>& body) const;
};

}  // namespace Foundation
