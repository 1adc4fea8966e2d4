/*
 * Builds error values through named factories, each of which fixes a kind and composes the message
 * from its arguments straight away. Factories that wrap another error also keep that error itself,
 * so callers can reach it through underlyingErrors() as well as read its description in the text.
 * Both validation factories share one kind and are told apart by validationFailure_. Equality
 * takes in the message and the wrapped errors as well as the kind.
 */
#include "HTTP/HTTPClientError.h"

namespace HTTP {

HTTPClientError HTTPClientError::explicitlyCancelled() {
    return HTTPClientError(Kind::explicitlyCancelled, "Request explicitly cancelled.");
}

HTTPClientError HTTPClientError::invalidURL(std::string url) {
    return HTTPClientError(Kind::invalidURL, "URL is not valid: " + url);
}

HTTPClientError HTTPClientError::parameterEncodingFailed(std::string reason) {
    return HTTPClientError(Kind::parameterEncodingFailed, "Parameter encoding failed: " + reason);
}

HTTPClientError HTTPClientError::multipartEncodingFailed(std::string reason) {
    return HTTPClientError(Kind::multipartEncodingFailed, "Multipart form data encoding failed: " + reason);
}

HTTPClientError HTTPClientError::requestAdaptationFailed(Foundation::NSError error) {
    // The description has to be read here, before `error` is moved into underlying_ below.
    HTTPClientError e(Kind::requestAdaptationFailed,
                      "Request adaption failed with error: " + error.localizedDescription());
    e.underlying_ = std::move(error);
    return e;
}

HTTPClientError HTTPClientError::requestRetryFailed(Foundation::NSError retryError, Foundation::NSError originalError) {
    HTTPClientError e(Kind::requestRetryFailed,
                      "Request retry failed with retry error: " + retryError.localizedDescription() +
                          ", original error: " + originalError.localizedDescription());
    // The retry error takes the underlying_ place, so underlyingErrors() returns it alone; the
    // original one shows only in the message, in original_ and in comparisons.
    e.underlying_ = std::move(retryError);
    e.original_ = std::move(originalError);
    return e;
}

HTTPClientError HTTPClientError::unacceptableStatusCode(int code) {
    HTTPClientError e(Kind::responseValidationFailed,
                      "Response status code was unacceptable: " + std::to_string(code) + ".");
    e.validationFailure_ = ValidationFailure::unacceptableStatusCode;
    e.responseCode_ = code;
    return e;
}

HTTPClientError HTTPClientError::unacceptableContentType(std::vector<std::string> acceptable, std::string received) {
    std::string list;
    // The comma goes in only once the list has text, so "a/b" and "c/d" give "a/b,c/d"; no
    // acceptable types give an empty list.
    for (const auto& type : acceptable) list += (list.empty() ? "" : ",") + type;
    HTTPClientError e(Kind::responseValidationFailed,
                      "Response Content-Type \"" + received + "\" does not match any acceptable types: " + list + ".");
    e.validationFailure_ = ValidationFailure::unacceptableContentType;
    return e;
}

HTTPClientError HTTPClientError::inputDataNilOrZeroLength() {
    return HTTPClientError(Kind::responseSerializationFailed,
                           "Response could not be serialized, input data was nil or zero length.");
}

HTTPClientError HTTPClientError::sessionTaskFailed(Foundation::NSError error) {
    HTTPClientError e(Kind::sessionTaskFailed, "The transfer failed with error: " + error.localizedDescription());
    e.underlying_ = std::move(error);
    return e;
}

std::vector<Foundation::NSError> HTTPClientError::underlyingErrors() const {
    // Returns a copy, and at most one error: original_ is not included.
    if (underlying_) return {*underlying_};
    return {};
}

bool operator==(const HTTPClientError& a, const HTTPClientError& b) {
    return a.kind_ == b.kind_ && a.message_ == b.message_ && a.validationFailure_ == b.validationFailure_ &&
           a.responseCode_ == b.responseCode_ && a.underlying_ == b.underlying_ && a.original_ == b.original_;
}

}  // namespace HTTP
