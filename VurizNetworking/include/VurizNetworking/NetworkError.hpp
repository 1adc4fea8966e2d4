// NetworkError: the one failure every networking operation reports.
//
// Five cases: `offline` (no connection), `decoding` (the answer could not be decoded), `encoding`
// (the parameters could not be encoded), `cancelled`, and `other` (anything else, with the HTTP
// status code when the failure carries one and the response bytes when they arrived). Each keeps
// the error its source reported (for HTTP failures, the HTTP client's failure). The "examined
// error" is, in every case, the underlying transport error when the kept error is the HTTP client's
// failure carrying one (also when it came through `fromError`); otherwise the kept error itself.
// It is a displayable error (alert texts by status and URL error code, analytics details) and a
// remote-load failure (a one-line reason); its platform code is that of the error it keeps.
// Immutable; thread-safe. Throwable.
//
//   auto error = NetworkError::fromClientFailure(HTTP::HTTPClientError::unacceptableStatusCode(503), body);
//   error.isRetryable();   // true
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSError.h"
#include "HTTP/HTTPClientError.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizNetworking/APIError.hpp"

namespace VurizNetworking {

class NetworkError final : public VurizFoundation::RemoteLoadFailure, public std::exception {
public:
    enum class Kind {
        offline,    // the device has no connection
        decoding,   // the answer arrived but could not be decoded
        encoding,   // the request parameters could not be encoded
        cancelled,  // the request was cancelled
        other,      // any other failure
    };

    using ErrorPointer = std::shared_ptr<const Foundation::Error>;
    using Bytes = std::vector<std::uint8_t>;

    // What the HTTP client's failure says about itself.
    struct ClientFailureFacts {
        // The caller cancelled the request.
        bool isExplicitlyCancelled = false;
        // The status code when the failure is the rejection of a response with an unacceptable status.
        std::optional<int> unacceptableStatusCode;
    };

    static NetworkError offline(ErrorPointer error) { return NetworkError(Kind::offline, std::move(error)); }
    static NetworkError decoding(ErrorPointer error) { return NetworkError(Kind::decoding, std::move(error)); }
    static NetworkError encoding(ErrorPointer error) { return NetworkError(Kind::encoding, std::move(error)); }
    static NetworkError cancelled(ErrorPointer error) { return NetworkError(Kind::cancelled, std::move(error)); }
    static NetworkError other(ErrorPointer error, std::optional<int> httpStatusCode = std::nullopt,
                              std::optional<Bytes> responseData = std::nullopt) {
        return NetworkError(Kind::other, std::move(error), httpStatusCode, std::move(responseData));
    }

    // Returns the error of a failed exchange: `cancelled` for an explicit cancellation; else
    // `offline` when the failure's underlying error has platform code -1009; else `other` with the
    // failure, its status code (only for a status rejection) and the response bytes.
    static NetworkError fromClientFailure(ErrorPointer failure, ClientFailureFacts facts,
                                          std::optional<Bytes> responseData = std::nullopt);
    // The same for the HTTP client's own failure value, whose facts it reads itself.
    static NetworkError fromClientFailure(const HTTP::HTTPClientError& failure,
                                          std::optional<Bytes> responseData = std::nullopt);
    // Returns `error` itself when it is a NetworkError; else `offline` when its platform code is
    // -1009; else `other` with the given status code and bytes.
    static NetworkError fromError(ErrorPointer error, std::optional<int> httpStatusCode = std::nullopt,
                                  std::optional<Bytes> responseData = std::nullopt);

    Kind kind() const { return kind_; }
    bool isOfflineCase() const { return kind_ == Kind::offline; }
    bool isDecoding() const { return kind_ == Kind::decoding; }
    bool isEncoding() const { return kind_ == Kind::encoding; }
    bool isCancelled() const { return kind_ == Kind::cancelled; }
    bool isOther() const { return kind_ == Kind::other; }

    // Returns the error the case keeps.
    const ErrorPointer& underlyingError() const { return error_; }
    // Returns the error examined for codes: a client failure's underlying error, else the kept error.
    const Foundation::NSError& examinedError() const { return examined_; }
    // Returns the status code of `other`; none for the other cases.
    std::optional<int> httpStatusCode() const { return status_; }
    // Returns the response bytes of `other`; none for the other cases.
    const std::optional<Bytes>& responseData() const { return data_; }
    // Returns the response bytes of `other` decoded as the back end's error body; none when there
    // are no bytes, they do not decode, or for the other cases.
    std::optional<APIError> apiError() const;

    // Returns whether repeating the request may help (offline; retryable status codes; retryable
    // URL error codes of the examined error).
    bool isRetryable() const;
    // Returns whether the failure is about reaching the server: offline, or an examined error with
    // code -1001, -1003, -1004, -1005 or -1006.
    bool isConnectivityFailure() const;

    // Returns the platform code of the kept error.
    std::int64_t errorCode() const override;
    bool isOffline() const override { return kind_ == Kind::offline; }
    bool isCancellation() const override { return kind_ == Kind::cancelled; }
    // Returns the title "network_error_title" and the message chosen by status code, then by the
    // examined error's URL error code.
    VurizFoundation::DisplayableErrorText onlineText() const override;
    // The same pair under the name the alert presenters of the app use.
    VurizFoundation::DisplayableErrorText errorText() const { return onlineText(); }
    // Returns the status code (other with a code) or the kept error's platform code, and the kept
    // error's detailed description with secrets redacted.
    VurizFoundation::DisplayableErrorAnalyticsDetails analyticsDetails() const override;
    // Returns "<reason> (<kept error's localized description>)", e.g.
    // "request failed with HTTP 500 (…)".
    std::string failureDescription() const override;
    const char* what() const noexcept override { return what_.c_str(); }

private:
    NetworkError(Kind kind, ErrorPointer error, std::optional<int> status = std::nullopt,
                 std::optional<Bytes> data = std::nullopt, std::optional<Foundation::NSError> examined = std::nullopt);

    Kind kind_;
    ErrorPointer error_;
    std::optional<int> status_;
    std::optional<Bytes> data_;
    Foundation::NSError examined_;
    std::string what_;
};

}  // namespace VurizNetworking
