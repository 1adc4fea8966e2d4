// HTTPURLResponse: the head of an HTTP response — final URL, status code and header fields.
//
// After redirects it describes the last response. A plain value; not synchronised.
#pragma once

#include <optional>
#include <string>

#include "HTTP/HTTPHeaders.h"

namespace HTTP {

struct HTTPURLResponse {
    // The URL that answered (after redirects).
    std::string url;
    int statusCode = 0;
    HTTPHeaders headers;

    // Returns the media type of the Content-Type header ("application/json"), lower-cased and
    // without parameters; none without the header.
    std::optional<std::string> mimeType() const;

    friend bool operator==(const HTTPURLResponse&, const HTTPURLResponse&) = default;
};

}  // namespace HTTP
