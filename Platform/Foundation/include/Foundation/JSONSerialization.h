// JSONSerialization: untyped JSON, read into and written from `AnyValue`.
//
// Reading keeps Booleans, integers, doubles, strings, arrays, objects and null apart. Without
// `fragmentsAllowed` the top level must be an array or an object. Nesting deeper than 256 levels,
// invalid JSON and invalid UTF-8 fail. Writing: absent dictionary entries are left out, absent array
// elements are written as null, whole doubles are written without fraction ("2"), pretty printing
// indents by two spaces with `"key" : value`; keys are always in sorted order (AnyValue keeps them
// so). Failures throw `JSONSerializationError` (never abort). Thread-safe.
//
//   AnyValue object = JSONSerialization::jsonObject(bytes);
//   std::string text = JSONSerialization::string(object, JSONSerialization::WritingOptions::prettyPrinted);
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/NSError.h"

namespace Foundation {

// Why JSON could not be read or written (domain "NSCocoaErrorDomain", code 3840 for reading,
// 3852 for a value that cannot be written).
class JSONSerializationError final : public Error, public std::exception {
public:
    JSONSerializationError(std::int64_t code, std::string debugDescription);

    std::string errorDomain() const override { return "NSCocoaErrorDomain"; }
    std::int64_t errorCode() const override { return code_; }
    ErrorUserInfo errorUserInfo() const override;
    std::string localizedDescription() const override;
    std::string debugDescription() const override { return debugDescription_; }
    const char* what() const noexcept override { return debugDescription_.c_str(); }

private:
    std::int64_t code_;
    std::string debugDescription_;
};

class JSONSerialization {
public:
    // Reading options; combine with `|`.
    enum class ReadingOptions : unsigned {
        none = 0,
        fragmentsAllowed = 1,  // accept a top-level value that is neither an array nor an object
    };
    // Writing options; combine with `|`.
    enum class WritingOptions : unsigned {
        none = 0,
        prettyPrinted = 1,     // newlines and two-space indentation
        sortedKeys = 2,        // keys in sorted order (always the case for AnyValue)
        fragmentsAllowed = 4,  // accept a top-level value that is neither an array nor an object
    };

    // Returns the value that `data` (UTF-8 JSON) holds. Throws JSONSerializationError.
    static AnyValue jsonObject(std::span<const std::uint8_t> data, ReadingOptions options = ReadingOptions::none);
    static AnyValue jsonObject(std::string_view text, ReadingOptions options = ReadingOptions::none);

    // Returns `object` written as UTF-8 JSON. Throws JSONSerializationError when the top level is not
    // an array or a dictionary (without fragmentsAllowed), or a double is NaN or infinite.
    static std::vector<std::uint8_t> data(const AnyValue& object, WritingOptions options = WritingOptions::none);
    static std::string string(const AnyValue& object, WritingOptions options = WritingOptions::none);

    // Returns whether `object` can be written: an array or a dictionary with finite numbers only.
    static bool isValidJSONObject(const AnyValue& object);
};

constexpr JSONSerialization::ReadingOptions operator|(JSONSerialization::ReadingOptions a,
                                                      JSONSerialization::ReadingOptions b) {
    return static_cast<JSONSerialization::ReadingOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr JSONSerialization::WritingOptions operator|(JSONSerialization::WritingOptions a,
                                                      JSONSerialization::WritingOptions b) {
    return static_cast<JSONSerialization::WritingOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

}  // namespace Foundation
