/*
 * Converts between bytes, text and JSON dictionaries, and throws a data transformation error when
 * the input does not fit the requested form. Text is checked against its encoding in both
 * directions, but its bytes are copied unchanged.
 */
#include "VurizNetworking/JSONConversion.hpp"

#include <algorithm>

#include "Foundation/Unicode.h"
#include "VurizLogging/ErrorFamilies.hpp"

namespace VurizNetworking::detail {
namespace {

[[noreturn]] void fail(VurizLogging::DataTransformationError error) {
    throw VurizLogging::ErrorValue<VurizLogging::DataTransformationError>(error);
}

bool isASCII(std::string_view text) {
    // Where char is signed, byte 0xC3 would be negative and pass as below 0x80 without the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValid(std::string_view text, StringEncoding encoding) {
    return encoding == StringEncoding::ascii ? isASCII(text) : Foundation::Unicode::isValidUTF8(text);
}

}  // namespace

Foundation::AnyValue::Dictionary dictionaryFromJSON(std::span<const std::uint8_t> bytes,
                                                    Foundation::JSONSerialization::ReadingOptions options) {
    Foundation::AnyValue value = Foundation::JSONSerialization::jsonObject(bytes, options);
    auto* dictionary = value.asDictionary();
    // Reached by JSON that parses but is not an object, such as [1].
    if (!dictionary) fail(VurizLogging::DataTransformationError::unableToConvertToJsonDictionary);
    // The value is local and about to go, so its dictionary can be moved out rather than copied.
    return std::move(*dictionary);
}

std::string textFromBytes(std::span<const std::uint8_t> bytes, StringEncoding encoding) {
    std::string text(bytes.begin(), bytes.end());
    if (!isValid(text, encoding)) fail(VurizLogging::DataTransformationError::unableToConvertDataToString);
    return text;
}

std::vector<std::uint8_t> bytesFromText(std::string_view text, StringEncoding encoding) {
    if (!isValid(text, encoding)) fail(VurizLogging::DataTransformationError::unableToConvertStringToData);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace VurizNetworking::detail
