// RequestRetryPolicy: decides, after a failed HTTP exchange, whether the request is sent again and
// after what delay.
//
// Exponential back-off: the n-th retry (n = retries so far) waits 2^n × 2.0 seconds, up to the
// retry limit. A request is retryable when its method is one of nine (CONNECT, DELETE, GET, HEAD,
// OPTIONS, PATCH, POST, PUT, TRACE; never QUERY) and it got one of five status codes (408, 500,
// 502, 503, 504) or failed with one of eighteen URL error codes. POST, PUT and PATCH change state
// on the server, so they are retried only when the failure happened before the request was sent
// (no route, name, connection or TLS session); a status code or a failure after sending never
// repeats them. A switch read at every decision turns all retrying off. Every decision to retry
// writes an info line (with a breadcrumb) and every refusal by the switch a warning line, in the
// `networkClient` category. The policy holds no mutable state: one object serves all requests
// on any thread, as long as the switch may be called from any thread.
//
//   RequestRetryPolicy policy(2, [options] { return options.isRequestRetryingDisabled(); });
//   policy.retry(request, error, [](RetryResult result) { … });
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

// The answer of a retry decision.
class RetryResult {
public:
    enum class Kind {
        retry,                // send again now
        retryWithDelay,       // send again after `delay()` seconds
        doNotRetry,           // give up with the request's own error
        doNotRetryWithError,  // give up with `error()`
    };
    static RetryResult retry() { return RetryResult(Kind::retry); }
    static RetryResult retryWithDelay(double seconds) { return RetryResult(Kind::retryWithDelay, seconds); }
    static RetryResult doNotRetry() { return RetryResult(Kind::doNotRetry); }
    static RetryResult doNotRetryWithError(std::shared_ptr<const Foundation::Error> error) {
        return RetryResult(Kind::doNotRetryWithError, 0, std::move(error));
    }

    Kind kind() const { return kind_; }
    bool isRetry() const { return kind_ == Kind::retry || kind_ == Kind::retryWithDelay; }
    // Returns the delay of `retryWithDelay`, none otherwise.
    std::optional<double> delay() const {
        return kind_ == Kind::retryWithDelay ? std::optional<double>(delay_) : std::nullopt;
    }
    // Returns the error of `doNotRetryWithError`, null otherwise.
    const std::shared_ptr<const Foundation::Error>& error() const { return error_; }

    friend bool operator==(const RetryResult&, const RetryResult&) = default;

private:
    explicit RetryResult(Kind kind, double delay = 0, std::shared_ptr<const Foundation::Error> error = nullptr)
        : kind_(kind), delay_(delay), error_(std::move(error)) {}
    Kind kind_;
    double delay_;
    std::shared_ptr<const Foundation::Error> error_;
};

class RequestRetryPolicy {
public:
    // Where the policy's lines go; by default the logger, category `networkClient`.
    struct LogSink {
        std::function<void(std::string_view)> warning;
        std::function<void(std::string_view)> infoWithBreadcrumb;
    };

    // Makes the policy with `retryLimit` and the switch; `log` replaces the logger (tests).
    RequestRetryPolicy(std::size_t retryLimit, std::function<bool()> isRequestRetryingDisabledProvider,
                       std::optional<LogSink> log = std::nullopt);

    // Decides for `request`, which failed with `error`, and calls `completion` exactly once before
    // returning; logs as the file comment says, after the completion.
    void retry(const RetryRequest& request, const Foundation::Error& error,
               const std::function<void(RetryResult)>& completion) const;

    // Returns whether `request`, failed with `error`, may be repeated at all (ignoring the limit and the switch).
    bool isRetryable(const RetryRequest& request, const Foundation::Error& error) const;

    std::size_t retryLimit() const { return retryLimit_; }
    // Returns 2.
    static constexpr unsigned exponentialBackoffBase = 2;
    // Returns 2.0 seconds.
    static constexpr double exponentialBackoffScale = 2.0;

    // The nine retryable methods.
    static const std::set<std::string, std::less<>>& retryableHTTPMethods();
    // The methods that change state on the server; retried only after failures before sending.
    static const std::set<std::string, std::less<>>& nonIdempotentHTTPMethods();
    // The five retryable status codes.
    static const std::set<int>& retryableHTTPStatusCodes();
    // The eighteen retryable URL error codes (platform numbers).
    static const std::set<std::int64_t>& retryableURLErrorCodes();

    // Returns the URL error code that decides: the error's own when it is a URL error, else that of
    // its first underlying error when that is one; none otherwise.
    static std::optional<std::int64_t> decidingURLErrorCode(const Foundation::Error& error);

private:
    std::size_t retryLimit_;
    std::function<bool()> isRequestRetryingDisabledProvider_;
    LogSink log_;
};

}  // namespace VurizNetworking
