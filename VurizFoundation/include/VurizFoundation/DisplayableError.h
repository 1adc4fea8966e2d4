// The error conventions shared by the whole system.
//
// `DisplayableError` tells the alert presenters and the error analytics how to show and report an
// error: offline or not, a cancellation (shown as nothing) or not, the alert texts while online,
// and the code and message reported with the error-displayed event. `AnalyticsNamedError` names
// an error for analytics; `RemoteLoadFailure` adds a one-line technical reason to a displayable
// error. `ErrorDescription` is a small error value that remembers where it was made.
// `detailedDescription` and `nsErrorCode` turn any error into one line of text and an integer
// code, through the error's platform error object (`Foundation::NSError::bridging`).
//
//   struct Offline : DisplayableError { bool isOffline() const override { return true; } … };
//   detailedDescription(error);  // "domain: …, code: …, description: …"
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/NSError.h"
#include "VurizFoundation/SourceLocation.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizFoundation {

using VurizLocalization::VurizLocalizationKey;

// The code and message reported with the error-displayed analytics event.
struct DisplayableErrorAnalyticsDetails {
    std::string code;
    std::string message;

    friend bool operator==(const DisplayableErrorAnalyticsDetails&, const DisplayableErrorAnalyticsDetails&) = default;
};

// The alert texts of an error: a title and an optional message.
struct DisplayableErrorText {
    VurizLocalizationKey title;
    std::optional<VurizLocalizationKey> message;

    friend bool operator==(const DisplayableErrorText&, const DisplayableErrorText&) = default;
};

// An error that presenters can show and analytics can report.
class DisplayableError : public virtual Foundation::Error {
public:
    // Returns whether the failure comes from the device having no network connection; presenters
    // then show `defaultErrorText()` with `offlineMessage()`, analytics report "network_offline".
    virtual bool isOffline() const = 0;
    // Returns whether the failure is a cancellation of the request; presenters show nothing.
    virtual bool isCancellation() const = 0;
    // Returns the alert texts to use while online; `defaultErrorText()` by default.
    virtual DisplayableErrorText onlineText() const;
    // Returns what is reported with the error-displayed event; by default the decimal text of
    // `nsErrorCode` and the `detailedDescription` of this error with secrets redacted
    // (`redactedForAnalytics`).
    virtual DisplayableErrorAnalyticsDetails analyticsDetails() const;

    // Returns the general error texts: title "network_error_title", message "general_error_message".
    static DisplayableErrorText defaultErrorText();
    // Returns the message shown while offline: "network_error_offline_message".
    static VurizLocalizationKey offlineMessage();
};

// A displayable error of a remote load, with a one-line technical reason.
class RemoteLoadFailure : public DisplayableError {
public:
    // Returns why the remote load failed, in one line of technical text.
    virtual std::string failureDescription() const = 0;
};

// An error with the name under which analytics report it.
class AnalyticsNamedError : public virtual Foundation::Error {
public:
    // Returns the name under which the error is reported to analytics.
    virtual std::string analyticsName() const = 0;
};

// An error value that says what went wrong and where it was made.
class ErrorDescription : public virtual Foundation::Error {
public:
    // Stores the four values; `file` is reduced to its bare name ("/a/b/Thing.ext" → "Thing").
    ErrorDescription(std::string description, std::string_view file, std::int64_t line, std::string method);
    // Stores `description` with the caller's source location.
    explicit ErrorDescription(std::string description, SourceLocation location = SourceLocation::current());

    // Returns what went wrong (also the error's description).
    std::string description() const override { return description_; }
    const std::string& file() const { return file_; }
    std::int64_t line() const { return line_; }
    const std::string& method() const { return method_; }

    friend bool operator==(const ErrorDescription& a, const ErrorDescription& b) {
        return a.description_ == b.description_ && a.file_ == b.file_ && a.line_ == b.line_ && a.method_ == b.method_;
    }

private:
    std::string description_;
    std::string file_;
    std::int64_t line_;
    std::string method_;
};

// Returns one line about `error`: "domain: D, code: C, description: …", then the debug and
// localized descriptions when they differ from texts already shown, then
// "firstUnderlyingError: " with the same line for the first underlying error, if any.
std::string detailedDescription(const Foundation::Error& error);
// As above, for an exception (bridged as `Foundation::NSError::bridging` does).
std::string detailedDescription(const std::exception& error);

// Returns `text` with what must not leave the device replaced: URL query strings
// ("?<redacted>"), e-mail addresses ("<email>"), bearer tokens and the values of token, password,
// secret, key and authorization fields ("<redacted>"). Text too long to scan in time is replaced
// as a whole ("<redacted>").
std::string redactedForAnalytics(std::string_view text);

// Returns the code of the error's platform error object.
std::int64_t nsErrorCode(const Foundation::Error& error);
// As above, for an exception.
std::int64_t nsErrorCode(const std::exception& error);

}  // namespace VurizFoundation
