// APIURLBuilder: turns an endpoint and an API version into the request URL text on one base URL.
//
// The URL is the base, the version, the category and the encoded relative path joined by "/"
// (empty parts dropped; the base is used as given, so a base ending in "/" yields "//"), then the
// endpoint's query items. Fixed path text is encoded with the URL-path-allowed set; every value an
// endpoint carries is encoded as exactly one segment ("/", "?", "#" and "%" escaped), and a value
// that is "." or ".." is refused, so no value can reach another endpoint, a query or a fragment.
// A plain value; thread-safe.
//
//   APIURLBuilder{"https://api.example"}.url(APIEndpoint::lookupABID("x"), APIVersion::v1);  //
//   ".../v1/abid/x"
#pragma once

#include <string>
#include <string_view>

#include "Foundation/Result.h"
#include "VurizNetworking/APIEndpoint.hpp"
#include "VurizNetworking/APIURLError.hpp"

namespace VurizNetworking {

struct APIURLBuilder {
    // The API base URL, e.g. "https://api.vuriz.com".
    std::string baseURL;

    // Returns the request URL of `endpoint` at `version`, or `invalidPathSegment` when a value of
    // the endpoint is "." or "..".
    [[nodiscard]] Foundation::Result<std::string, APIURLError> url(const APIEndpoint& endpoint,
                                                                   APIVersion version) const;

    friend bool operator==(const APIURLBuilder&, const APIURLBuilder&) = default;
};

// Returns `value` percent-encoded as one path segment (the URL-path-allowed set without "/"), or
// `invalidPathSegment` when it is "." or "..". The empty value stays empty.
[[nodiscard]] Foundation::Result<std::string, APIURLError> encodedPathSegment(std::string_view value);

}  // namespace VurizNetworking
