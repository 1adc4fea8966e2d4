// URLError: the platform's error of URL loading (domain "NSURLErrorDomain"), and the one table that
// turns a transport failure of the HTTP stack (a libcurl result code) into its platform code.
//
// `URLError::Code` names the platform's codes that this system speaks about (time-outs, lost
// connections, unknown hosts, TLS failures, …) with their numeric values. A `URLError` is a
// throwable platform error: code, optional failing URL (kept in the user info under
// "NSErrorFailingURLStringKey") and the platform's English description. `codeForTransportFailure`
// maps a libcurl code (the plain integer, so this header needs no curl header) to a platform code;
// codes it does not know give `unknown`. Pure values and functions; thread-safe.
//
//   auto code = Foundation::URLError::codeForTransportFailure(7 /* couldn't connect */);  //
//   cannotConnectToHost throw Foundation::URLError(code, "https://example.invalid/a");
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/NSError.h"

namespace Foundation {

// The error domain of URL loading.
inline constexpr std::string_view NSURLErrorDomain = "NSURLErrorDomain";
// The user-info key under which a URL error keeps the URL that failed.
inline constexpr std::string_view NSURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";

class URLError final : public Error, public std::exception {
public:
    // The platform's URL error codes (each case's value is the platform's number).
    enum class Code : std::int64_t {
        unknown = -1,                                   // a failure the stack cannot name
        cancelled = -999,                               // the request was cancelled
        backgroundSessionInUseByAnotherProcess = -996,  // another process holds the background session
        backgroundSessionWasDisconnected = -997,        // the background session's process went away
        badURL = -1000,                                 // the URL is malformed
        timedOut = -1001,                               // the request ran past its time-out
        unsupportedURL = -1002,                         // the scheme is not served
        cannotFindHost = -1003,                         // the host name does not resolve
        cannotConnectToHost = -1004,                    // no connection could be opened (refused, unreachable host)
        networkConnectionLost = -1005,                  // the connection broke during the exchange
        dnsLookupFailed = -1006,                        // the name service failed
        httpTooManyRedirects = -1007,                   // the redirect limit was passed
        resourceUnavailable = -1008,                    // the resource cannot be had
        notConnectedToInternet = -1009,                 // the device has no network route
        badServerResponse = -1011,                      // the server's answer is not valid HTTP
        userAuthenticationRequired = -1013,             // credentials are needed and none work
        cannotDecodeContentData = -1016,                // the content encoding cannot be undone
        internationalRoamingOff = -1018,                // cellular data abroad is switched off
        callIsActive = -1019,                           // a phone call blocks the data connection
        dataNotAllowed = -1020,                         // cellular data is not allowed
        requestBodyStreamExhausted = -1021,             // the body could not be sent again
        fileDoesNotExist = -1100,                       // a file to upload is missing
        dataLengthExceedsMaximum = -1103,               // the response passed the size limit
        secureConnectionFailed = -1200,                 // the TLS handshake failed
        serverCertificateHasBadDate = -1201,            // the server's certificate has expired
        serverCertificateUntrusted = -1202,             // the server's certificate is not trusted
        serverCertificateHasUnknownRoot = -1203,        // the server's certificate chain has an unknown root
        serverCertificateNotYetValid = -1204,           // the server's certificate is not valid yet
        clientCertificateRejected = -1205,              // the server refused the client certificate
        clientCertificateRequired = -1206,              // the server asks for a client certificate
        cannotLoadFromNetwork = -2000,                  // the cache policy forbids the network
        downloadDecodingFailedMidStream = -3006,        // a download stopped decoding half-way
        downloadDecodingFailedToComplete = -3007,       // a download could not finish decoding
    };

    // Makes the error of `code`, optionally naming the URL that failed.
    explicit URLError(Code code, std::optional<std::string> failingURLString = std::nullopt);

    Code code() const { return code_; }
    const std::optional<std::string>& failingURLString() const { return failingURLString_; }

    // Returns "NSURLErrorDomain".
    std::string errorDomain() const override { return std::string(NSURLErrorDomain); }
    // Returns the numeric code.
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(code_); }
    // Returns the platform's description and, when known, the failing URL.
    ErrorUserInfo errorUserInfo() const override;
    // Returns the platform's English text for the code ("The request timed out.").
    std::string localizedDescription() const override;
    const char* what() const noexcept override { return description_.c_str(); }

    // Returns the platform code of a libcurl result code. `osErrno` (the system error libcurl saw,
    // 0 when none) tells a device without any network route (ENETUNREACH, ENETDOWN:
    // notConnectedToInternet) from a host that refused (cannotConnectToHost). Never fails.
    static Code codeForTransportFailure(int curlCode, int osErrno = 0);

    // Returns whether `code` means that the request never left the device: no route, no name, no
    // connection or no TLS session was set up, so the server cannot have seen it.
    static bool isFailureBeforeSending(Code code);

    // Returns the case name of `code` ("timedOut").
    static std::string_view name(Code code);
    // Returns the code with the numeric value `value`, or none when the platform code is not named here.
    static std::optional<Code> codeFromValue(std::int64_t value);

    friend bool operator==(const URLError& a, const URLError& b) {
        return a.code_ == b.code_ && a.failingURLString_ == b.failingURLString_;
    }

private:
    Code code_;
    std::optional<std::string> failingURLString_;
    std::string description_;
};

// Returns the URL error code of `error` when it is in the URL-loading domain, else none.
std::optional<std::int64_t> urlErrorCode(const Error& error);

}  // namespace Foundation
