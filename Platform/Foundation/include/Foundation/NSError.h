// The platform's error protocol (`Error`) and its error object (`NSError`).
//
// `Error` is the base of every error value the system throws: it gives the error a domain, an
// integer code, a user-info dictionary, underlying errors and three texts. Each has a default, so
// an error type overrides only what it wants to say. `NSError` is a plain value holding all of
// these; `NSError::bridging` turns any error (or any std::exception) into one by the rule below.
//
// Default bridging rule, stable across runs: domain = the error's C++ type name with "." between
// namespaces ("VurizFoundation.ErrorDescription"), code = 1, no user info, no underlying errors.
//
//   Foundation::NSError error("NSURLErrorDomain", -1009, {{Foundation::NSLocalizedDescriptionKey, "Offline"}});
//   error.localizedDescription();  // "Offline"
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

class NSError;

// User info of an error: text values by key, ordered by key so descriptions are stable.
using ErrorUserInfo = std::map<std::string, std::string>;

// The user-info key whose value is the localized description.
inline constexpr std::string_view NSLocalizedDescriptionKey = "NSLocalizedDescription";
// The user-info key whose value is the debug description.
inline constexpr std::string_view NSDebugDescriptionErrorKey = "NSDebugDescription";

// The platform's error protocol. Thread-safe to read when the derived type is.
class Error {
public:
    virtual ~Error() = default;

    // Returns the error domain; by default the dynamic type's qualified name with "." separators.
    virtual std::string errorDomain() const;
    // Returns the error code; 1 by default.
    virtual std::int64_t errorCode() const;
    // Returns the user info; empty by default.
    virtual ErrorUserInfo errorUserInfo() const;
    // Returns the errors that caused this one, most relevant first; empty by default.
    virtual std::vector<NSError> underlyingErrors() const;
    // Returns the user-facing text: the user info's NSLocalizedDescription, else
    // "The operation couldn’t be completed. (<domain> error <code>.)".
    virtual std::string localizedDescription() const;
    // Returns `Error Domain=<domain> Code=<code> "<localizedDescription>"`, followed by
    // ` UserInfo={key=value, …}` when the user info is not empty.
    virtual std::string description() const;
    // Returns the user info's NSDebugDescription, else the description.
    virtual std::string debugDescription() const;

protected:
    Error() = default;
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;
    Error(Error&&) = default;
    Error& operator=(Error&&) = default;
};

// The platform error object: a value with a domain, a code, user info, underlying errors and
// the three texts, fixed when it is made.
class NSError final : public Error {
public:
    // Makes an error object; its texts follow the default rules of `Error`.
    NSError(std::string domain, std::int64_t code, ErrorUserInfo userInfo = {},
            std::vector<NSError> underlyingErrors = {});

    // Returns `error` as a platform error object: an NSError is copied unchanged; any other
    // error is captured through its `Error` members.
    static NSError bridging(const Error& error);
    // Returns `exception` as a platform error object: one that is also an `Error` is bridged as
    // such; any other gets the domain of its type name, code 1 and its what() as localized
    // description.
    static NSError bridging(const std::exception& exception);

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const ErrorUserInfo& userInfo() const { return userInfo_; }

    std::string errorDomain() const override { return domain_; }
    std::int64_t errorCode() const override { return code_; }
    ErrorUserInfo errorUserInfo() const override { return userInfo_; }
    std::vector<NSError> underlyingErrors() const override { return underlyingErrors_; }
    std::string localizedDescription() const override { return localizedDescription_; }
    std::string description() const override { return description_; }
    std::string debugDescription() const override { return debugDescription_; }

    // Returns whether both have the same domain, code, user info, underlying errors and texts.
    friend bool operator==(const NSError& a, const NSError& b);

private:
    NSError() = default;

    std::string domain_;
    std::int64_t code_ = 0;
    ErrorUserInfo userInfo_;
    std::vector<NSError> underlyingErrors_;
    std::string localizedDescription_;
    std::string description_;
    std::string debugDescription_;
};

}  // namespace Foundation
