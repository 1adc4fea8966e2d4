/*
 * Sorts request failures into offline, decoding, encoding, cancelled and other, and derives from
 * that the retry decision, display text, analytics and description. The factories choose the kind,
 * and the constructor then fixes two views of the failure. error_ keeps the original for
 * descriptions and errorCode(), while examined_ is the error whose code and domain drive the
 * retry, connectivity and display checks.
 */
#include "VurizNetworking/NetworkError.hpp"

#include "Foundation/URLError.h"
#include "VurizFoundation/VurizJSONCoding.h"
#include "VurizNetworking/RequestRetryPolicy.hpp"

namespace VurizNetworking {
namespace {

using VurizLocalization::VurizLocalizationKey;

constexpr std::int64_t kNotConnectedToInternet = -1009;

Foundation::NSError bridged(const NetworkError::ErrorPointer& error) {
    // A missing error gets code 0, which matches none of the codes tested below.
    if (!error) return Foundation::NSError("VurizNetworking.NetworkError", 0);
    return Foundation::NSError::bridging(*error);
}

// The error whose codes decide: the HTTP client's failure's underlying error when it carries one,
// else the error itself, whichever case keeps it and however it was made.
Foundation::NSError examinedErrorOf(const NetworkError::ErrorPointer& error) {
    // The cast of a null pointer gives null, so a missing error falls through to bridged().
    if (const auto* failure = dynamic_cast<const HTTP::HTTPClientError*>(error.get())) {
        if (const auto& underlying = failure->underlyingError()) return *underlying;
    }
    return bridged(error);
}

}  // namespace

// Status and data are kept for the kind other alone and dropped for the rest. Members are
// initialised in declaration order, so error_ must be declared before examined_, which reads it
// after the parameter was moved from. what_ must follow kind_, error_ and status_, which
// failureDescription() reads.
NetworkError::NetworkError(Kind kind, ErrorPointer error, std::optional<int> status, std::optional<Bytes> data,
                           std::optional<Foundation::NSError> examined)
    : kind_(kind),
      error_(std::move(error)),
      status_(kind == Kind::other ? status : std::nullopt),
      data_(kind == Kind::other ? std::move(data) : std::nullopt),
      examined_(examined ? std::move(*examined) : examinedErrorOf(error_)),
      what_(failureDescription()) {}

NetworkError NetworkError::fromClientFailure(ErrorPointer failure, ClientFailureFacts facts,
                                             std::optional<Bytes> responseData) {
    // Tested first, so an explicit cancellation stays one even when its underlying error says
    // offline.
    if (facts.isExplicitlyCancelled) return cancelled(std::move(failure));
    std::optional<Foundation::NSError> underlying;
    if (failure) {
        auto errors = failure->underlyingErrors();
        // Only the first underlying error is examined. If there is none, the constructor finds the
        // examined error from the failure itself.
        if (!errors.empty()) underlying = std::move(errors.front());
    }
    if (underlying && underlying->code() == kNotConnectedToInternet) {
        return NetworkError(Kind::offline, std::move(failure), std::nullopt, std::nullopt, std::move(underlying));
    }
    return NetworkError(Kind::other, std::move(failure), facts.unacceptableStatusCode, std::move(responseData),
                        std::move(underlying));
}

NetworkError NetworkError::fromClientFailure(const HTTP::HTTPClientError& failure, std::optional<Bytes> responseData) {
    return fromClientFailure(std::make_shared<HTTP::HTTPClientError>(failure),
                             {.isExplicitlyCancelled = failure.isExplicitlyCancelledError(),
                              .unacceptableStatusCode = failure.responseCode()},
                             std::move(responseData));
}

NetworkError NetworkError::fromError(ErrorPointer error, std::optional<int> httpStatusCode,
                                     std::optional<Bytes> responseData) {
    // An error that is already classified comes back as a copy with its own kind, and the status
    // and data passed here are ignored.
    if (const auto* network = dynamic_cast<const NetworkError*>(error.get())) return *network;
    if (error && VurizFoundation::nsErrorCode(*error) == kNotConnectedToInternet) return offline(std::move(error));
    return other(std::move(error), httpStatusCode, std::move(responseData));
}

std::optional<APIError> NetworkError::apiError() const {
    if (kind_ != Kind::other || !data_) return std::nullopt;
    try {
        // A body need not hold an APIError, so a failed decode gives nullopt rather than an
        // exception.
        return VurizFoundation::VurizJSONCoding::makeDecoder().decode<APIError>(std::span<const std::uint8_t>(*data_));
    } catch (const std::exception&) { return std::nullopt; }
}

bool NetworkError::isRetryable() const {
    switch (kind_) {
        case Kind::offline:
            return true;
        case Kind::decoding:
        case Kind::encoding:
        case Kind::cancelled:
            return false;
        case Kind::other:
            break;
    }
    // A status settles the matter alone; the error code counts only when there is none.
    if (status_) return RequestRetryPolicy::retryableStatusCodes().contains(*status_);
    const auto code = Foundation::urlErrorCode(examined_);
    return code && RequestRetryPolicy::retryableErrorCodes().contains(*code);
}

bool NetworkError::isConnectivityFailure() const {
    // The list below lacks -1009 because fromClientFailure and fromError turn that code, where
    // they find it, into the offline kind.
    if (kind_ == Kind::offline) return true;
    switch (examined_.code()) {
        case -1001:
        case -1003:
        case -1004:
        case -1005:
        case -1006:
            return true;
        default:
            return false;
    }
}

// Reads the original error, not examined_, and gives 0 when there is none.
std::int64_t NetworkError::errorCode() const { return error_ ? VurizFoundation::nsErrorCode(*error_) : 0; }

VurizFoundation::DisplayableErrorText NetworkError::onlineText() const {
    const auto message = [this]() -> VurizLocalizationKey {
        // The status is tried before the error code: 503 gives the server message and 403 the
        // request failed message. A 404 matches neither range and goes on to the domain and code.
        if (kind_ == Kind::other && status_) {
            if (*status_ >= 500 && *status_ <= 599) return VurizLocalizationKey::networkErrorServerMessage;
            if (*status_ == 401 || *status_ == 403) return VurizLocalizationKey::requestFailedMessage;
        }
        // Codes have meaning only within their domain, so -1001 from another domain must not be
        // shown as a timeout.
        if (examined_.domain() != Foundation::NSURLErrorDomain) return VurizLocalizationKey::generalErrorRetryMessage;
        switch (examined_.code()) {
            case -1009:
            case -1006:
            case -1003:
                return VurizLocalizationKey::networkErrorOfflineMessage;
            case -1005:
                return VurizLocalizationKey::networkErrorConnectionLostMessage;
            case -1001:
                return VurizLocalizationKey::networkErrorTimeoutMessage;
            default:
                return VurizLocalizationKey::generalErrorRetryMessage;
        }
    }();
    return {VurizLocalizationKey::networkErrorTitle, message};
}

VurizFoundation::DisplayableErrorAnalyticsDetails NetworkError::analyticsDetails() const {
    // An HTTP status is preferred over the error's own code, so a failed request with status 503
    // is reported as "503".
    const std::string code = (kind_ == Kind::other && status_) ? std::to_string(*status_) : std::to_string(errorCode());
    const std::string message = error_ ? VurizFoundation::detailedDescription(*error_) : std::string();
    return {code, VurizFoundation::redactedForAnalytics(message)};
}

// The constructor calls this to fill what_. Kind other with status 503 and an error described as
// "x" gives "request failed with HTTP 503 (x)"; without an error the parentheses stay empty.
std::string NetworkError::failureDescription() const {
    std::string prefix;
    switch (kind_) {
        case Kind::offline:
            prefix = "device is offline (";
            break;
        case Kind::decoding:
            prefix = "response decoding failed (";
            break;
        case Kind::encoding:
            prefix = "request encoding failed (";
            break;
        case Kind::cancelled:
            prefix = "request was cancelled (";
            break;
        case Kind::other:
            prefix = status_ ? "request failed with HTTP " + std::to_string(*status_) + " (" : "request failed (";
            break;
    }
    return prefix + (error_ ? error_->localizedDescription() : std::string()) + ")";
}

}  // namespace VurizNetworking
