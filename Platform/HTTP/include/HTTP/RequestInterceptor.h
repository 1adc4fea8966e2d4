// Request interception: adapters change each attempt's URL request before it is sent; retriers decide,
// after a failed attempt, whether the request is sent again.
//
// `RequestAdapter::adapt` and `RequestRetrier::retry` answer through a completion that must be
// called exactly once, on any thread, possibly later (an adapter may renew credentials first). The
// client calls them on the session's root queue. `Interceptor` chains several: its adapters run in
// order, each on the previous one's output; its retriers are asked in order until one answers
// anything but "do not retry". Interceptors are shared between requests and must be thread-safe.
//
//   auto interceptor = std::make_shared<HTTP::Interceptor>(adapters, retriers);
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Foundation/NSError.h"
#include "Foundation/Result.h"
#include "HTTP/HTTPClientError.h"
#include "HTTP/URLRequest.h"

namespace HTTP {

class Request;
class Session;

// What a retrier decided.
class RetryResult {
public:
    enum class Kind {
        retry,                // send again at once
        retryWithDelay,       // send again after `delay()` seconds
        doNotRetry,           // finish with the failure
        doNotRetryWithError,  // finish with `error()` instead (reported as requestRetryFailed)
    };
    static RetryResult retry() { return RetryResult(Kind::retry); }
    static RetryResult retryWithDelay(double seconds) {
        RetryResult r(Kind::retryWithDelay);
        r.delay_ = seconds;
        return r;
    }
    static RetryResult doNotRetry() { return RetryResult(Kind::doNotRetry); }
    static RetryResult doNotRetryWithError(Foundation::NSError error) {
        RetryResult r(Kind::doNotRetryWithError);
        r.error_ = std::move(error);
        return r;
    }
    Kind kind() const { return kind_; }
    // Returns the delay in seconds of `retryWithDelay`, else 0.
    double delay() const { return delay_; }
    // Returns the error of `doNotRetryWithError`, else none.
    const std::optional<Foundation::NSError>& error() const { return error_; }
    // Returns whether the request is to be sent again.
    bool retryRequired() const { return kind_ == Kind::retry || kind_ == Kind::retryWithDelay; }

    friend bool operator==(const RetryResult&, const RetryResult&) = default;

private:
    explicit RetryResult(Kind kind) : kind_(kind) {}
    Kind kind_;
    double delay_ = 0;
    std::optional<Foundation::NSError> error_;
};

using AdaptCompletion = std::function<void(Foundation::Result<URLRequest, Foundation::NSError>)>;
using RetryCompletion = std::function<void(RetryResult)>;

class RequestAdapter {
public:
    virtual ~RequestAdapter() = default;
    // Answers `completion` with the request to send for this attempt of `request`, or an error that
    // fails the attempt (reported as requestAdaptationFailed).
    virtual void adapt(URLRequest urlRequest, Session& session, AdaptCompletion completion) = 0;
};

class RequestRetrier {
public:
    virtual ~RequestRetrier() = default;
    // Answers `completion` with whether `request`, whose last attempt failed with `error`, is sent
    // again. `request` tells its retry count so far, the URL requests it sent and its response.
    virtual void retry(Request& request, Session& session, const HTTPClientError& error,
                       RetryCompletion completion) = 0;
};

// Both roles; the default adapter passes the request through and the default retrier never retries.
class RequestInterceptor : public RequestAdapter, public RequestRetrier {
public:
    void adapt(URLRequest urlRequest, Session& session, AdaptCompletion completion) override;
    void retry(Request& request, Session& session, const HTTPClientError& error, RetryCompletion completion) override;
};

// Adapters and retriers chained in order.
class Interceptor final : public RequestInterceptor {
public:
    Interceptor(std::vector<std::shared_ptr<RequestAdapter>> adapters,
                std::vector<std::shared_ptr<RequestRetrier>> retriers)
        : adapters_(std::move(adapters)), retriers_(std::move(retriers)) {}

    const std::vector<std::shared_ptr<RequestAdapter>>& adapters() const { return adapters_; }
    const std::vector<std::shared_ptr<RequestRetrier>>& retriers() const { return retriers_; }

    // Runs the adapters in order; the first error ends the chain.
    void adapt(URLRequest urlRequest, Session& session, AdaptCompletion completion) override;
    // Asks the retriers in order; the first answer other than doNotRetry is the answer.
    void retry(Request& request, Session& session, const HTTPClientError& error, RetryCompletion completion) override;

private:
    std::vector<std::shared_ptr<RequestAdapter>> adapters_;
    std::vector<std::shared_ptr<RequestRetrier>> retriers_;
};

}  // namespace HTTP
