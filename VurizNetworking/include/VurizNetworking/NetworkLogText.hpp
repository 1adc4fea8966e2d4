// NetworkLogText: the texts of the networker's log entries — one per exchange (success or failure)
// and a warning when a successful answer does not decode.
//
// An entry is a few lines: what happened, the status code (-1 without a response), the duration
// ("%.2f sec" up to 60 seconds, the short-units text above), the method, the URL with the values of
// personal query items ("email", "username", "name", "password", "token", "phone", any case) shown
// as "[Filtered]", the server's "x-request-id", and, for failures, the error's detailed
// description (the exchange's URLs in it filtered the same way). Debug builds add the request's headers (with "x-access-token" and "Authorization"
// shown as "<redacted>") and, when the request allows it, the request and response bodies, whole.
// Release builds never show headers or bodies: bodies may hold personal data, so they stay out of
// logs that leave the developer's machine.
// The decoding warning names the filtered URL. Pure functions; thread-safe; never fail (a part that
// cannot be rendered is left out).
//
//   Logger::debug(NetworkLogText::successEntry(exchange, NetworkLogText::Build::current()), Category::general);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSError.h"
#include "HTTP/HTTPURLResponse.h"
#include "HTTP/URLRequest.h"
#include "VurizNetworking/NetworkRequest.hpp"

namespace VurizNetworking::NetworkLogText {

// Which build the texts are for.
enum class Build {
    debug,    // headers and bodies are shown
    release,  // no headers, no bodies
};
// Returns the build of this program.
Build currentBuild();

// One finished exchange.
struct Exchange {
    const NetworkRequest& request;
    // The URL request the client sent, if any.
    const std::optional<HTTP::URLRequest>& urlRequest;
    // The response head, if one arrived.
    const std::optional<HTTP::HTTPURLResponse>& urlResponse;
    // The response body, if any.
    const std::optional<std::vector<std::uint8_t>>& responseData;
    // Seconds the exchange took.
    double duration = 0;
};

// How a failed exchange ended.
enum class FailureKind {
    cancelled,  // the caller cancelled it
    failed,     // anything else
};

// Returns the entry of a successful exchange.
std::string successEntry(const Exchange& exchange, Build build);
// Returns the entry of a failed exchange with `error`.
std::string failureEntry(const Exchange& exchange, const Foundation::Error& error, FailureKind kind, Build build);
// Returns "Unable to decode <label>response for request: '<filtered URL>' - error: <description>".
std::string decodingWarning(const NetworkRequest& request, const Foundation::Error& error, std::string_view label);

// Returns "- duration: 0.25 sec" up to 60 seconds, "- duration: 1 min, 5 sec" above.
std::string durationLine(double seconds);
// Returns the text form of `headers` with "x-access-token" and "Authorization" shown as "<redacted>".
std::string maskedHeadersText(const HTTP::HTTPHeaders& headers);
// Returns `url` with the values of personal query items replaced by "[Filtered]".
std::string filteredURL(std::string_view url);

}  // namespace VurizNetworking::NetworkLogText
