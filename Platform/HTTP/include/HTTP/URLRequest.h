// URLRequest: what one attempt of an HTTP request sends — URL, method, headers, body, time-out and
// cache policy.
//
// The body is either bytes held in memory (`httpBody`) or a file streamed from disk
// (`httpBodyFile`, used for large multipart uploads); at most one is set. The time-out is the
// longest the transfer may stay idle (no bytes moving either way) before it fails with the
// "timed out" URL error. A plain value; not synchronised.
//
//   HTTP::URLRequest request{.url = "https://api.example/v1/x", .method = HTTP::HTTPMethod::post()};
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HTTP/HTTPHeaders.h"
#include "HTTP/HTTPMethod.h"

namespace HTTP {

// How a request treats cached data; the raw values are the platform's. There is no response cache in
// this client: `reloadIgnoringLocalAndRemoteCacheData` makes the request ask intermediaries for a
// fresh answer ("Cache-Control: no-cache"); the others send nothing extra.
enum class CachePolicy : int {
    useProtocolCachePolicy = 0,                 // the protocol's rules
    reloadIgnoringLocalCacheData = 1,           // never answer from a local cache
    returnCacheDataElseLoad = 2,                // a cached answer when there is one
    returnCacheDataDontLoad = 3,                // only a cached answer
    reloadIgnoringLocalAndRemoteCacheData = 4,  // neither local nor intermediate caches
    reloadRevalidatingCacheData = 5,            // revalidate cached data
};

// The time-out of a request nobody set one for, in seconds.
inline constexpr double defaultTimeoutInterval = 60.0;

struct URLRequest {
    // The absolute URL text.
    std::string url;
    HTTPMethod method = HTTPMethod::get();
    HTTPHeaders headers;
    // The body held in memory, if any.
    std::optional<std::vector<std::uint8_t>> httpBody;
    // A file whose contents are streamed as the body, if any.
    std::optional<std::filesystem::path> httpBodyFile;
    // Seconds the transfer may stay idle.
    double timeoutInterval = defaultTimeoutInterval;
    CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy;
    // Whether a redirect to another origin (scheme, host and port) than the URL's is followed; when
    // not, the redirect is the answer.
    bool followsRedirectsToOtherOrigins = true;

    friend bool operator==(const URLRequest&, const URLRequest&) = default;
};

}  // namespace HTTP
