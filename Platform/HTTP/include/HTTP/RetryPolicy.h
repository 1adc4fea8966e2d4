// RetryPolicy: the client's standard retrier — exponential back-off over fixed sets of retryable
// methods, status codes and URL error codes.
//
// A failed request is retried while its retry count is below the limit, its last URL request's method
// is retryable, and either its response's status code or the URL error behind the failure (the error
// itself or the underlying error of a failed transfer) is retryable. The delay before retry n
// (counting from 0) is base^n × scale seconds. Subclasses override `retry` and call this class's
// version for the standard decision. Holds no mutable state: one policy serves many requests at once.
//
//   auto policy = std::make_shared<HTTP::RetryPolicy>();   // 2 retries, after 0.5 s and 1 s
#pragma once

#include <cstdint>
#include <set>

#include "HTTP/HTTPMethod.h"
#include "HTTP/RequestInterceptor.h"

namespace HTTP {

class RetryPolicy : public RequestInterceptor {
public:
    static constexpr unsigned defaultRetryLimit = 2;
    static constexpr unsigned defaultExponentialBackoffBase = 2;
    static constexpr double defaultExponentialBackoffScale = 0.5;
    // DELETE, GET, HEAD, OPTIONS, PUT, TRACE.
    static std::set<HTTPMethod> defaultRetryableHTTPMethods();
    // 408, 500, 502, 503, 504.
    static std::set<int> defaultRetryableHTTPStatusCodes();
    // The eighteen URL error codes of transient failures (time-out, lost connection, host not found...).
    static std::set<std::int64_t> defaultRetryableURLErrorCodes();

    // Makes a policy; `exponentialBackoffBase` below 2 counts as 2.
    explicit RetryPolicy(unsigned retryLimit = defaultRetryLimit,
                         unsigned exponentialBackoffBase = defaultExponentialBackoffBase,
                         double exponentialBackoffScale = defaultExponentialBackoffScale,
                         std::set<HTTPMethod> retryableHTTPMethods = defaultRetryableHTTPMethods(),
                         std::set<int> retryableHTTPStatusCodes = defaultRetryableHTTPStatusCodes(),
                         std::set<std::int64_t> retryableURLErrorCodes = defaultRetryableURLErrorCodes());

    unsigned retryLimit() const { return retryLimit_; }
    unsigned exponentialBackoffBase() const { return exponentialBackoffBase_; }
    double exponentialBackoffScale() const { return exponentialBackoffScale_; }
    const std::set<HTTPMethod>& retryableHTTPMethods() const { return retryableHTTPMethods_; }
    const std::set<int>& retryableHTTPStatusCodes() const { return retryableHTTPStatusCodes_; }
    const std::set<std::int64_t>& retryableURLErrorCodes() const { return retryableURLErrorCodes_; }

    // The standard decision: doNotRetry at the limit or for a request that is not retryable, else
    // retryWithDelay(base^retryCount × scale). Answers before returning.
    void retry(Request& request, Session& session, const HTTPClientError& error, RetryCompletion completion) override;
    // Returns whether `request`, failed with `error`, may be retried (ignoring the limit).
    bool shouldRetry(const Request& request, const HTTPClientError& error) const;

private:
    unsigned retryLimit_;
    unsigned exponentialBackoffBase_;
    double exponentialBackoffScale_;
    std::set<HTTPMethod> retryableHTTPMethods_;
    std::set<int> retryableHTTPStatusCodes_;
    std::set<std::int64_t> retryableURLErrorCodes_;
};

}  // namespace HTTP
