/*
 * Reads JSON text into an AnyValue tree and writes such a tree back as text or bytes, reporting
 * failures as JSONSerializationError with a read or a write code. Both readers end in the
 * string_view overload, which parses into an intermediate tree, checks the root and then converts
 * it. Writing validates the whole value first, then picks the compact or the pretty writer. The
 * JSONWriting functions for values and dictionaries skip that validation and go by the compact
 * writer's result instead.
 */
#include "Foundation/JSONSerialization.h"

#include <cmath>

#include "Foundation/JSONWriting.h"
#include "json/JsonTree.h"

namespace Foundation {
namespace {

constexpr int kMaximumJSONDepth = 256;
constexpr std::int64_t kReadCorruptCode = 3840;
constexpr std::int64_t kWriteInvalidCode = 3852;

// One shared bit is enough for true, so `option` should be a single flag rather than a
// combination.
bool has(unsigned set, unsigned option) { return (set & option) != 0; }

bool isContainer(const AnyValue& value) {
    return value.kind() == AnyValue::Kind::array || value.kind() == AnyValue::Kind::dictionary;
}

// Walks nested arrays and dictionaries depth first and stops at the first NaN or infinity, which
// JSON cannot express. Empty containers and values that hold no double count as finite.
bool allNumbersFinite(const AnyValue& value) {
    if (const auto* number = value.asDouble()) return std::isfinite(*number);
    if (const auto* array = value.asArray()) {
        for (const AnyValue& element : *array) {
            if (!allNumbersFinite(element)) return false;
        }
    }
    if (const auto* dictionary = value.asDictionary()) {
        for (const auto& [key, element] : *dictionary) {
            if (!allNumbersFinite(element)) return false;
        }
    }
    return true;
}

}  // namespace

JSONSerializationError::JSONSerializationError(std::int64_t code, std::string debugDescription)
    : code_(code), debugDescription_(std::move(debugDescription)) {}

ErrorUserInfo JSONSerializationError::errorUserInfo() const {
    return {{std::string(NSDebugDescriptionErrorKey), debugDescription_}};
}

// Any code other than the read code gets the write message, so a new read-side code needs its own
// case here.
std::string JSONSerializationError::localizedDescription() const {
    return code_ == kReadCorruptCode ? "The data couldn\u2019t be read because it isn\u2019t in the correct format."
                                     : "The data couldn\u2019t be written because it isn\u2019t in the correct format.";
}

AnyValue JSONSerialization::jsonObject(std::span<const std::uint8_t> data, ReadingOptions options) {
    return jsonObject(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), options);
}

AnyValue JSONSerialization::jsonObject(std::string_view text, ReadingOptions options) {
    detail::Json root;
    if (const auto failure = detail::parseJson(text, kMaximumJSONDepth, root)) {
        throw JSONSerializationError(kReadCorruptCode, failure->message);
    }
    // Checked after parsing, so malformed text reports the parser's message first. With no
    // options, `[1]` passes while a bare `1` is refused.
    if (!has(static_cast<unsigned>(options), static_cast<unsigned>(ReadingOptions::fragmentsAllowed)) &&
        !root.is_array() && !root.is_object()) {
        throw JSONSerializationError(
            kReadCorruptCode, "JSON text did not start with array or object and option to allow fragments not set.");
    }
    return detail::toAnyValue(root);
}

std::string JSONSerialization::string(const AnyValue& object, WritingOptions options) {
    const auto set = static_cast<unsigned>(options);
    // Tested before the type check so that an absent value gets its own message and is refused
    // even with fragmentsAllowed.
    if (object.isAbsent())
        throw JSONSerializationError(kWriteInvalidCode, "Invalid top-level value (nil) in JSON write");
    if (!isContainer(object) && !has(set, static_cast<unsigned>(WritingOptions::fragmentsAllowed))) {
        throw JSONSerializationError(kWriteInvalidCode, "Invalid top-level type in JSON write");
    }
    if (!allNumbersFinite(object))
        throw JSONSerializationError(kWriteInvalidCode, "Invalid number value (NaN or infinity) in JSON write");
    if (!has(set, static_cast<unsigned>(WritingOptions::prettyPrinted))) {
        std::string text;
        // The result can be ignored here because allNumbersFinite has already ruled out the
        // numbers that make this writer fail.
        detail::appendCompactJson(text, object);
        return text;
    }
    detail::OutNode root;
    detail::assign(root, object);
    return detail::writeJson(
        root, {.prettyPrinted = has(set, static_cast<unsigned>(WritingOptions::prettyPrinted)), .sortedKeys = true});
}

std::vector<std::uint8_t> JSONSerialization::data(const AnyValue& object, WritingOptions options) {
    const std::string text = string(object, options);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Fails while writing rather than beforehand, so a caller that catches the error should not rely
// on what `out` holds.
void JSONWriting::append(std::string& out, const AnyValue& value) {
    if (!detail::appendCompactJson(out, value)) {
        throw JSONSerializationError(kWriteInvalidCode, "Invalid number value (NaN or infinity) in JSON write");
    }
}

void JSONWriting::append(std::string& out, const AnyValue::Dictionary& object) {
    if (!detail::appendCompactJson(out, object)) {
        throw JSONSerializationError(kWriteInvalidCode, "Invalid number value (NaN or infinity) in JSON write");
    }
}

void JSONWriting::append(std::string& out, const std::string& text) { detail::appendJsonString(out, text); }

// Stricter than string() with fragmentsAllowed: a bare number or string is not valid here, though
// string() can write it.
bool JSONSerialization::isValidJSONObject(const AnyValue& object) {
    return isContainer(object) && allNumbersFinite(object);
}

}  // namespace Foundation
