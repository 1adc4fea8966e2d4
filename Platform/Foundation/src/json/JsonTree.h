// Private pieces shared by the JSON decoder, encoder and serialization: the coding-path links,
// the per-run options, depth-limited parsing and the writer.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/Coding.h"

namespace Foundation::detail {

using Json = nlohmann::json;  // the parsed input: objects keyed in a std::map, never changed while decoding

// A value being written. Children are held by pointer so that an encoder handed out for one child
// stays valid while siblings are added. Object members keep the order in which they were first written.
struct OutNode {
    enum class Type { null, boolean, integer, unsignedInteger, real, string, array, object };

    Type type = Type::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string string;
    std::vector<std::unique_ptr<OutNode>> elements;
    std::vector<std::pair<std::string, std::unique_ptr<OutNode>>> members;
    std::unordered_map<std::string, std::size_t> memberIndex;

    // Makes this node an empty value of `newType` (children are dropped).
    void reset(Type newType);
    // Returns the member `key`, appending a null one when missing.
    OutNode& member(std::string_view key);
    // Appends a null element and returns it.
    OutNode& append();
};

struct PathLink {
    std::shared_ptr<const PathLink> parent;
    CodingKey key;
};

// Returns the path from the root to `link` (empty for none).
CodingPath materializePath(const std::shared_ptr<const PathLink>& link);
// Returns a new link below `parent`.
std::shared_ptr<const PathLink> appendPath(std::shared_ptr<const PathLink> parent, CodingKey key);

struct DecodingRun {
    std::function<Date(const Decoder&)> dateStrategy;
};

struct EncodingRun {
    std::function<void(Date, Encoder&)> dateStrategy;
};

// Why text could not be parsed.
struct ParseFailure {
    enum class Reason { invalidJSON, tooDeep } reason;
    std::string message;
};

// Parses `text` as JSON (any top-level value), refusing nesting deeper than `maximumDepth`. A number
// beyond a double's range is read as an infinity of its sign, which nothing else in JSON text gives:
// out of range for every number type. Returns the failure instead of throwing.
std::optional<ParseFailure> parseJson(std::string_view text, int maximumDepth, Json& out);

// Converts between parsed JSON and untyped values. Absent dictionary entries are left out and
// absent array elements become null; a number beyond a double's range is no value (absent): left out
// of its object, null in its array.
AnyValue toAnyValue(const Json& json);
void assign(OutNode& node, const AnyValue& value);

// Options of the writer.
struct WriteOptions {
    bool prettyPrinted = false;
    bool sortedKeys = false;
};

// Writes `json` as text: whole doubles without fraction, `"key" : value` when pretty. Strings
// with invalid UTF-8 are written with U+FFFD in place of the bad bytes.
std::string writeJson(const OutNode& node, WriteOptions options);

// Appends `value` (or a dictionary, or a text) as compact JSON with sorted keys, as `writeJson` writes
// the same value without pretty printing. Returns false, at the first one, when a double is not finite.
bool appendCompactJson(std::string& out, const AnyValue& value);
bool appendCompactJson(std::string& out, const AnyValue::Dictionary& object);
void appendJsonString(std::string& out, const std::string& text);

}  // namespace Foundation::detail
