// DecodingError: why a value could not be decoded, and where.
//
// Four kinds: `typeMismatch` (the JSON holds another type), `valueNotFound` (null where a value is
// required), `keyNotFound` (a required key is missing) and `dataCorrupted` (the data has the right
// type but an invalid value, or is not JSON at all). Each carries a context: the coding path of the
// failing value, a debug description and an optional underlying error. For `keyNotFound` the path
// is the containing object's and the missing key is given apart (`key()`).
// Thrown as the exception itself; also a platform `Error` (domain "NSCocoaErrorDomain", code 4864
// for type mismatch / corrupt data, 4865 for a missing key or value).
//
//   catch (const DecodingError& e) { if (e.isKeyNotFound()) log(codingPathDescription(e.codingPath())); }
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSError.h"

namespace Foundation {

// One step of a coding path: an object key, or an array position ("Index 3" with intValue 3).
struct CodingKey {
    std::string stringValue;
    std::optional<std::size_t> intValue;

    // Returns the key of array position `position`.
    static CodingKey index(std::size_t position) { return CodingKey{"Index " + std::to_string(position), position}; }

    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

// The keys from the root to a value; empty for the root itself.
using CodingPath = std::vector<CodingKey>;

// Returns the path as text: keys joined by ".", positions as "[n]" ("lessons[2].title"); "" for the root.
std::string codingPathDescription(const CodingPath& path);

class DecodingError final : public Error, public std::exception {
public:
    // The kinds of decoding failure.
    enum class Kind {
        typeMismatch,   // the value has another JSON type than the one expected
        valueNotFound,  // the value is null where one is required
        keyNotFound,    // a required key is missing from an object
        dataCorrupted,  // the value is invalid for its type, or the data is not valid JSON
    };

    // What went wrong where.
    struct Context {
        CodingPath codingPath;
        std::string debugDescription;
        // The error that caused this one, when there is one.
        std::exception_ptr underlyingError;
    };

    // Makes an error of each kind. `type` names the expected type ("Int64", "String").
    static DecodingError typeMismatch(std::string type, Context context);
    static DecodingError valueNotFound(std::string type, Context context);
    static DecodingError keyNotFound(CodingKey key, Context context);
    static DecodingError dataCorrupted(Context context);

    Kind kind() const { return kind_; }
    bool isTypeMismatch() const { return kind_ == Kind::typeMismatch; }
    bool isValueNotFound() const { return kind_ == Kind::valueNotFound; }
    bool isKeyNotFound() const { return kind_ == Kind::keyNotFound; }
    bool isDataCorrupted() const { return kind_ == Kind::dataCorrupted; }

    const Context& context() const { return context_; }
    const CodingPath& codingPath() const { return context_.codingPath; }
    const std::string& contextDebugDescription() const { return context_.debugDescription; }
    const std::exception_ptr& underlyingError() const { return context_.underlyingError; }
    // Returns the expected type of a type mismatch or a missing value; "" for other kinds.
    const std::string& expectedType() const { return expectedType_; }
    // Returns the missing key of `keyNotFound`; null for other kinds.
    const CodingKey* key() const { return key_ ? &*key_ : nullptr; }

    // Returns e.g. `keyNotFound "id" at lessons[2]: No value associated with key "id".`
    const char* what() const noexcept override { return summary_.c_str(); }

    std::string errorDomain() const override { return "NSCocoaErrorDomain"; }
    std::int64_t errorCode() const override;
    ErrorUserInfo errorUserInfo() const override;
    std::vector<NSError> underlyingErrors() const override;
    std::string localizedDescription() const override;
    std::string description() const override { return summary_; }
    std::string debugDescription() const override { return context_.debugDescription; }

private:
    DecodingError(Kind kind, Context context, std::string expectedType, std::optional<CodingKey> key);

    Kind kind_;
    Context context_;
    std::string expectedType_;
    std::optional<CodingKey> key_;
    std::string summary_;
};

// Returns the name of a decoding-error kind ("typeMismatch").
const char* kindName(DecodingError::Kind kind);

}  // namespace Foundation
