/*
 * Decides whether a failed request is tried again and how long to wait first. `retry` checks the
 * limit, then asks `shouldRetry`, which judges the method, the response's status and the
 * underlying URL error, in that order. The count of earlier retries comes from the request, and
 * the wait grows exponentially with it.
 */
#include "HTTP/RetryPolicy.h"

#include <algorithm>
#include <cmath>

#include "HTTP/Request.h"
#include "Foundation/URLError.h"

namespace HTTP {

// HTTP defines these methods as idempotent: sending one twice is meant to have the effect of
// sending it once. POST is absent, since a repeat could carry out its action twice.
std::set<HTTPMethod> RetryPolicy::defaultRetryableHTTPMethods() {
    return {HTTPMethod::delete_(), HTTPMethod::get(), HTTPMethod::head(),
            HTTPMethod::options(), HTTPMethod::put(), HTTPMethod::trace()};
}

std::set<int> RetryPolicy::defaultRetryableHTTPStatusCodes() { return {408, 500, 502, 503, 504}; }

std::set<std::int64_t> RetryPolicy::defaultRetryableURLErrorCodes() {
    using C = Foundation::URLError::Code;
    std::set<std::int64_t> codes;
    for (const auto code :
         {C::backgroundSessionInUseByAnotherProcess, C::backgroundSessionWasDisconnected, C::badServerResponse,
          C::callIsActive, C::cannotConnectToHost, C::cannotFindHost, C::cannotLoadFromNetwork, C::dataNotAllowed,
          C::dnsLookupFailed, C::downloadDecodingFailedMidStream, C::downloadDecodingFailedToComplete,
          C::internationalRoamingOff, C::networkConnectionLost, C::notConnectedToInternet, C::secureConnectionFailed,
          C::serverCertificateHasBadDate, C::serverCertificateNotYetValid, C::timedOut}) {
        codes.insert(static_cast<std::int64_t>(code));
    }
    return codes;
}

// A base of 0 or 1 is raised to 2: with 1 the wait would never grow, and with 0 it would drop to
// nothing after the first retry.
RetryPolicy::RetryPolicy(unsigned retryLimit, unsigned exponentialBackoffBase, double exponentialBackoffScale,
                         std::set<HTTPMethod> retryableHTTPMethods, std::set<int> retryableHTTPStatusCodes,
                         std::set<std::int64_t> retryableURLErrorCodes)
    : retryLimit_(retryLimit),
      exponentialBackoffBase_(std::max(2u, exponentialBackoffBase)),
      exponentialBackoffScale_(exponentialBackoffScale),
      retryableHTTPMethods_(std::move(retryableHTTPMethods)),
      retryableHTTPStatusCodes_(std::move(retryableHTTPStatusCodes)),
      retryableURLErrorCodes_(std::move(retryableURLErrorCodes)) {}

void RetryPolicy::retry(Request& request, Session&, const HTTPClientError& error, RetryCompletion completion) {
    // The count is of retries already made, so a limit of 2 allows them at counts 0 and 1 and
    // refuses at 2.
    if (request.retryCount() >= retryLimit_ || !shouldRetry(request, error)) {
        completion(RetryResult::doNotRetry());
        return;
    }
    // With base 2 and scale 0.5, counts 0, 1 and 2 give waits of 0.5, 1 and 2.
    const double delay =
        std::pow(static_cast<double>(exponentialBackoffBase_), static_cast<double>(request.retryCount())) *
        exponentialBackoffScale_;
    completion(RetryResult::retryWithDelay(delay));
}

bool RetryPolicy::shouldRetry(const Request& request, const HTTPClientError& error) const {
    const auto last = request.lastRequest();
    if (!last || !retryableHTTPMethods_.contains(last->method)) return false;
    // A listed status is enough, whatever the error; any other status still leaves the decision to
    // the error below.
    if (const auto response = request.response();
        response && retryableHTTPStatusCodes_.contains(response->statusCode)) {
        return true;
    }
    const auto& underlying = error.underlyingError();
    // Codes are compared only within the URL error domain, as another domain may use the same
    // numbers for other failures.
    if (!underlying || underlying->domain() != Foundation::NSURLErrorDomain) return false;
    return retryableURLErrorCodes_.contains(underlying->code());
}

}  // namespace HTTP
