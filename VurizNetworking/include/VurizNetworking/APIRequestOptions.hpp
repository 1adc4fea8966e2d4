// APIRequestOptions: what a caller passes with an API request besides the endpoint, and how the
// parameters travel (`APIParameterEncoding`).
//
// Every field has a default (errors handed to the API error handler, no own time-out, no own retry
// cap, encoding by method, the product's JSON decoder, an encoder writing ISO 8601 dates, bodies in
// the logs). The decoder and encoder are shared: copies of the options share them. The resolved*
// members give what an absent field stands for. A plain value; thread-safe to copy.
//
//   APIRequestOptions options;  options.maxRetries = 0;  options.encoding = APIParameterEncoding::json;
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"

namespace VurizNetworking {

// Where request parameters go.
enum class APIParameterEncoding {
    url,   // in the URL query
    json,  // as a JSON object body
};

struct APIRequestOptions {
    // The time-out of a request without its own, in seconds.
    static constexpr double defaultTimeoutInterval = 30.0;

    // Hand the body of a failed endpoint request to the API error handler.
    bool handlesAPIErrors = true;
    // The request's time-out in seconds; none: the session's.
    std::optional<double> timeoutInterval;
    // A cap on automatic retries; the networker's own limit of 2 still applies (the smaller wins).
    std::optional<unsigned> maxRetries;
    // How parameters travel; none: URL for GET and DELETE, JSON for every other method.
    std::optional<APIParameterEncoding> encoding;
    // The decoder of the response; null: the product decoder.
    std::shared_ptr<const Foundation::JSONDecoder> decoder;
    // The encoder of the parameters; null: a new encoder writing ISO 8601 dates.
    std::shared_ptr<const Foundation::JSONEncoder> encoder;
    // Include request and response bodies in the log lines.
    bool logsResponseData = true;

    // Returns `encoding`, else URL for the methods "GET" and "DELETE" and JSON for every other one.
    APIParameterEncoding resolvedEncoding(std::string_view method) const;
    // Returns `decoder`, else a new product decoder.
    std::shared_ptr<const Foundation::JSONDecoder> resolvedDecoder() const;
    // Returns `encoder`, else a new encoder writing ISO 8601 dates.
    std::shared_ptr<const Foundation::JSONEncoder> resolvedEncoder() const;

    friend bool operator==(const APIRequestOptions&, const APIRequestOptions&) = default;
};

// Returns the encoding by method alone: URL for "GET" and "DELETE", JSON otherwise.
APIParameterEncoding defaultParameterEncoding(std::string_view method);

}  // namespace VurizNetworking
