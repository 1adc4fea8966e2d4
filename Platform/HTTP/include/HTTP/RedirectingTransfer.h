// A transfer that follows redirects itself, hop by hop, so that each hop is judged by the loopback
// rule (HTTP/Loopback.h) and gets its own proxy decision and resolve entry before any connection to
// it. The caller prepares the easy handle (protocols, FOLLOWLOCATION off, body and header callbacks);
// this sets, per hop, the URL, the no-proxy and resolve options and the time-outs left before one
// deadline.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace HTTP {

struct RedirectingTransferOptions {
    long maximumRedirects = 0;
    // The connection time-out of each hop, never past the deadline.
    std::chrono::milliseconds connectTimeout = std::chrono::milliseconds::max();
    // A further condition a redirect's target must meet to be followed; any target the loopback rule
    // allows when empty.
    std::function<bool(std::string_view next)> followsTo;
    // Run before each hop, to drop what the previous hop's answer wrote.
    std::function<void()> beforeEachHop;
};

struct RedirectingTransferResult {
    CURLcode code = CURLE_OK;  // CURLE_OPERATION_TIMEDOUT at the deadline, CURLE_TOO_MANY_REDIRECTS past the maximum
    long status = 0;           // of the last hop's answer
    std::optional<std::string> refusedRedirect;  // a redirect not followed: its target
};

// Performs `curl` on `url` and on each redirect followed, until `deadline`.
RedirectingTransferResult performRedirecting(CURL* curl, std::string url,
                                             std::chrono::steady_clock::time_point deadline,
                                             const RedirectingTransferOptions& options);

}  // namespace HTTP
