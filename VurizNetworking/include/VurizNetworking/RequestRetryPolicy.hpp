// RequestRetryPolicy: the networker's retrier on top of the HTTP client's retry policy; decides,
// after a failed HTTP exchange, whether the request is sent again and after what delay.
//
// Exponential back-off: the n-th retry (n = retries so far) waits 2^n × 2.0 seconds, up to the
// retry limit. A request is retryable when its method is one of nine (CONNECT, DELETE, GET, HEAD,
// OPTIONS, PATCH, POST, PUT, TRACE; never QUERY) and it got one of five status codes (408, 500,
// 502, 503, 504) or failed with one of eighteen URL error codes. One deviation from the client's
// standard policy, on purpose: POST and PATCH are not idempotent (a repeat may change state on the
// server twice), so they are retried only when the failure happened before the request was sent
// (no route, name, connection or TLS session); a status code or a failure after sending never
// repeats them. PUT is idempotent and retried like GET. A switch read at every decision turns all
// retrying off. Every decision to retry
// writes an info line (with a breadcrumb) and every refusal by the switch a warning line, in the
// `networkClient` category. The policy holds no mutable state: one object serves all requests
// on any thread, as long as the switch may be called from any thread.
//
//   auto policy = std::make_shared<RequestRetryPolicy>(2, options.isRequestRetryingDisabled);
//   session->request(url, method, parameters, encoding, headers, policy);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Foundation/NSError.h"
#include "HTTP/RetryPolicy.h"

namespace VurizNetworking {

// What the HTTP client knows about a request that just failed.
struct RetryRequest {
    // How often the request was retried so far.
    std::size_t retryCount = 0;
    // The upper-case method of the last URL request the request issued; none when it issued none.
    std::optional<std::string> method;
    // The URL text of the request's current URL request; none when there is no URL request or it has no URL.
    std::optional<std::string> url;
    // The status code of the response, when one arrived.
    std::optional<int> responseStatusCode;

    friend bool operator==(const RetryRequest&, const RetryRequest&) = default;
};

class RequestRetryPolicy final : public HTTP::RetryPolicy {
public:
    // Where the policy's lines go; by default the logger, category `networkClient`.
    struct LogSink {
        std::function<void(std::string_view)> warning;
        std::function<void(std::string_view)> infoWithBreadcrumb;
    };

    // Makes the policy with `retryLimit` and the switch; `log` replaces the logger (tests).
    RequestRetryPolicy(unsigned retryLimit, std::function<bool()> isRequestRetryingDisabledProvider,
                       std::optional<LogSink> log = std::nullopt);

    // The HTTP client's question after a failed attempt of `request`: answered by `decide` with the
    // request's retry count, last URL request and response.
    void retry(HTTP::Request& request, HTTP::Session& session, const HTTP::HTTPClientError& error,
               HTTP::RetryCompletion completion) override;

    // Decides for `request`, which failed with `error`, and calls `completion` exactly once before
    // returning; logs as the file comment says, after the completion.
    void decide(const RetryRequest& request, const Foundation::Error& error,
                const HTTP::RetryCompletion& completion) const;

    // Returns whether `request`, failed with `error`, may be repeated at all (ignoring the limit and the
    // switch).
    bool isRetryable(const RetryRequest& request, const Foundation::Error& error) const;

    // The back-off: 2^n × 2.0 seconds before retry n.
    static constexpr unsigned backoffBase = 2;
    static constexpr double backoffScale = 2.0;

    // The nine retryable methods: the client's six and CONNECT, PATCH, POST.
    static std::set<HTTP::HTTPMethod> requestRetryableHTTPMethods();
    // The methods whose repeat may change state again (POST, PATCH); retried only after failures
    // before sending.
    static bool isNonIdempotent(const HTTP::HTTPMethod& method);
    // The five retryable status codes (the client's).
    static const std::set<int>& retryableStatusCodes();
    // The eighteen retryable URL error codes (the client's, platform numbers).
    static const std::set<std::int64_t>& retryableErrorCodes();

    // Returns the URL error code that decides: the error's own when it is a URL error, else that of
    // its first underlying error when that is one; none otherwise.
    static std::optional<std::int64_t> decidingURLErrorCode(const Foundation::Error& error);

private:
    std::function<bool()> isRequestRetryingDisabledProvider_;
    LogSink log_;
};

}  // namespace VurizNetworking
