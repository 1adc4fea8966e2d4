/*
 * Converts raw bytes to text, hexadecimal and JSON values. Decoding is strict: input that does not
 * fit the chosen encoding gives nullopt instead of replacement characters, and the text that comes
 * out is UTF-8. UTF-16 input first becomes code units in the byte order asked for, is checked for
 * surrogate pairs, and is then converted.
 */
#include "VurizFoundation/DataExt.h"

#include <unicode/utf16.h>

#include <string_view>

#include "Foundation/Unicode.h"
#include "detail/Utf.h"

namespace VurizFoundation::DataExt {
namespace {

// An odd number of bytes cannot form whole 16-bit units and is rejected before anything is read.
std::optional<std::string> fromUtf16(std::span<const std::uint8_t> data, bool bigEndian) {
    if (data.size() % 2 != 0) return std::nullopt;
    std::u16string units;
    units.reserve(data.size() / 2);
    for (std::size_t i = 0; i < data.size(); i += 2) {
        const auto high = bigEndian ? data[i] : data[i + 1];
        const auto low = bigEndian ? data[i + 1] : data[i];
        // The bytes 20 AC give U+20AC in big-endian order but U+AC20 in little-endian order.
        units.push_back(static_cast<char16_t>((high << 8) | low));
    }
    // Reject unpaired surrogates rather than repairing them.
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A lead surrogate counts as paired only if a trail follows; the bounds test makes a lead
        // in last place fall through to the rejection.
        if (U16_IS_LEAD(units[i]) && i + 1 < units.size() && U16_IS_TRAIL(units[i + 1])) {
            ++i;
        } else if (U16_IS_SURROGATE(units[i])) {
            return std::nullopt;
        }
    }
    return Foundation::Unicode::utf8(units);
}

}  // namespace

std::optional<std::string> string(std::span<const std::uint8_t> data, StringEncoding encoding) {
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    switch (encoding) {
        case StringEncoding::utf8:
            if (!Foundation::Unicode::isValidUTF8(bytes)) return std::nullopt;
            return std::string(bytes);
        case StringEncoding::ascii:
            for (const auto byte : data) {
                if (byte >= 0x80) return std::nullopt;
            }
            return std::string(bytes);
        case StringEncoding::isoLatin1: {
            std::string out;
            // Each Latin-1 byte equals its code point, so E9 becomes U+00E9, which takes two bytes
            // in UTF-8.
            for (const auto byte : data) detail::appendScalar(out, byte);
            return out;
        }
        case StringEncoding::utf16BigEndian:
            return fromUtf16(data, true);
        case StringEncoding::utf16LittleEndian:
            return fromUtf16(data, false);
    }
    return std::nullopt;
}

std::string hexEncodedString(std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (const auto byte : data) {
        // High half first, and a leading zero is kept: 0x0F becomes "0f".
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    return out;
}

Foundation::AnyValue jsonObject(std::span<const std::uint8_t> data,
                                Foundation::JSONSerialization::ReadingOptions options) {
    return Foundation::JSONSerialization::jsonObject(data, options);
}

// Parses the JSON and writes the value out again, so the spacing of the input is not preserved.
std::optional<std::string> prettyPrintedJSONString(std::span<const std::uint8_t> data) {
    const auto object = Foundation::JSONSerialization::jsonObject(data);
    const auto bytes =
        Foundation::JSONSerialization::data(object, Foundation::JSONSerialization::WritingOptions::prettyPrinted);
    std::string text(bytes.begin(), bytes.end());
    if (!Foundation::Unicode::isValidUTF8(text)) return std::nullopt;
    return text;
}

}  // namespace VurizFoundation::DataExt
