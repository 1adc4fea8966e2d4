// HTTPClientError: why a request of the HTTP client failed.
//
// One value per failure: the request was cancelled explicitly; its URL was invalid; its parameters
// or multipart form could not be encoded; an adapter or retrier failed; its response was rejected
// by validation (status code or content type); its response body was missing; or the transfer
// itself failed (`sessionTaskFailed`, carrying a URL-domain error, see Foundation/URLError.h). Bridges to the
// platform error form with the domain "HTTP.HTTPClientError" and the kind's number as code.
// Thread-safe to read; thrown by parameter encodings.
//
//   if (error.isExplicitlyCancelledError()) ...
//   error.responseCode();      // 404 for a rejected status code, else none
//   error.underlyingError();   // the URL error of a failed transfer
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/NSError.h"

namespace HTTP {

class HTTPClientError final : public Foundation::Error, public std::exception {
public:
    // What failed; the code of the bridged error is the kind's value.
    enum class Kind {
        explicitlyCancelled = 1,          // cancel() was called, or the caller's token was cancelled
        invalidURL = 2,                   // the URL text does not parse as an http(s) URL
        parameterEncodingFailed = 3,      // the parameters could not be encoded
        multipartEncodingFailed = 4,      // a multipart form could not be encoded
        requestAdaptationFailed = 5,      // an adapter failed; the underlying error is its error
        requestRetryFailed = 6,           // a retrier gave up with an error; underlying = that error
        responseValidationFailed = 7,     // the response did not pass validation
        responseSerializationFailed = 8,  // the response had no body and may not be empty
        sessionTaskFailed = 9,            // the transfer failed; underlying = a URL-domain error
    };
    // Why validation rejected a response.
    enum class ValidationFailure {
        unacceptableStatusCode,   // the status code was outside the accepted range
        unacceptableContentType,  // the content type matched none of the accepted ones
    };

    static HTTPClientError explicitlyCancelled();
    static HTTPClientError invalidURL(std::string url);
    static HTTPClientError parameterEncodingFailed(std::string reason);
    static HTTPClientError multipartEncodingFailed(std::string reason);
    static HTTPClientError requestAdaptationFailed(Foundation::NSError error);
    static HTTPClientError requestRetryFailed(Foundation::NSError retryError, Foundation::NSError originalError);
    static HTTPClientError unacceptableStatusCode(int code);
    static HTTPClientError unacceptableContentType(std::vector<std::string> acceptable, std::string received);
    static HTTPClientError inputDataNilOrZeroLength();
    static HTTPClientError sessionTaskFailed(Foundation::NSError error);

    Kind kind() const { return kind_; }
    bool isExplicitlyCancelledError() const { return kind_ == Kind::explicitlyCancelled; }
    // Returns the rejection reason for `responseValidationFailed`, else none.
    std::optional<ValidationFailure> validationFailure() const { return validationFailure_; }
    // Returns the status code of an `unacceptableStatusCode` rejection, else none.
    std::optional<int> responseCode() const { return responseCode_; }
    // Returns the error that caused this one (transfer, adapter or retrier error), else none.
    const std::optional<Foundation::NSError>& underlyingError() const { return underlying_; }
    // For `requestRetryFailed`: the failure that the retrier was asked about.
    const std::optional<Foundation::NSError>& originalError() const { return original_; }

    std::string errorDomain() const override { return "HTTP.HTTPClientError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }
    std::vector<Foundation::NSError> underlyingErrors() const override;
    std::string localizedDescription() const override { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    friend bool operator==(const HTTPClientError& a, const HTTPClientError& b);

private:
    HTTPClientError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
    std::optional<ValidationFailure> validationFailure_;
    std::optional<int> responseCode_;
    std::optional<Foundation::NSError> underlying_;
    std::optional<Foundation::NSError> original_;
};

}  // namespace HTTP
