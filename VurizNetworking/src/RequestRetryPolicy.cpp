/*
 * Decides whether a failed request is sent again and after what delay, and logs the outcome. retry
 * reduces the live request to a few facts, and decide combines them with the error, the retry
 * limit and the disabled switch, then calls the completion once on either path. POST and PATCH are
 * held to a stricter test, because repeating them can change server state twice.
 */
#include "VurizNetworking/RequestRetryPolicy.hpp"

#include <cmath>

#include "Foundation/Description.h"
#include "Foundation/URL.h"
#include "Foundation/URLError.h"
#include "HTTP/Request.h"
#include "VurizFoundation/DisplayableError.h"
#include "VurizLogging/Logger.hpp"

namespace VurizNetworking {
namespace {

RequestRetryPolicy::LogSink loggerSink() {
    using VurizLogging::Logger;
    return {
        [](std::string_view line) { Logger::warning(line, Logger::Category::networkClient); },
        [](std::string_view line) {
            Logger::info(line, Logger::Category::networkClient, VurizLogging::AddsBreadcrumb::yes);
        },
    };
}

// Returns the path the log lines name: the relative path of the current URL, or "!missing!".
std::string loggedPath(const RetryRequest& request) {
    if (!request.url) return "!missing!";
    const auto url = Foundation::URL::fromString(*request.url);
    if (!url) return "!missing!";
    return url->path();
}

}  // namespace

// An absent sink is replaced by the logger's. A supplied one is used as it stands, and either of
// its functions may be empty, since decide tests each before calling it.
RequestRetryPolicy::RequestRetryPolicy(unsigned retryLimit, std::function<bool()> isRequestRetryingDisabledProvider,
                                       std::optional<LogSink> log)
    : HTTP::RetryPolicy(retryLimit, backoffBase, backoffScale, requestRetryableHTTPMethods(), retryableStatusCodes(),
                        retryableErrorCodes()),
      isRequestRetryingDisabledProvider_(std::move(isRequestRetryingDisabledProvider)),
      log_(log ? std::move(*log) : loggerSink()) {}

std::set<HTTP::HTTPMethod> RequestRetryPolicy::requestRetryableHTTPMethods() {
    auto methods = HTTP::RetryPolicy::defaultRetryableHTTPMethods();
    // Being in this set only gets a method past the first check in isRetryable, which still
    // narrows POST and PATCH further.
    methods.insert({HTTP::HTTPMethod::connect(), HTTP::HTTPMethod::patch(), HTTP::HTTPMethod::post()});
    return methods;
}

bool RequestRetryPolicy::isNonIdempotent(const HTTP::HTTPMethod& method) {
    return method == HTTP::HTTPMethod::post() || method == HTTP::HTTPMethod::patch();
}

const std::set<int>& RequestRetryPolicy::retryableStatusCodes() {
    // Built once on first use, so the returned reference stays valid between calls.
    static const std::set<int> codes = HTTP::RetryPolicy::defaultRetryableHTTPStatusCodes();
    return codes;
}

const std::set<std::int64_t>& RequestRetryPolicy::retryableErrorCodes() {
    static const std::set<std::int64_t> codes = HTTP::RetryPolicy::defaultRetryableURLErrorCodes();
    return codes;
}

std::optional<std::int64_t> RequestRetryPolicy::decidingURLErrorCode(const Foundation::Error& error) {
    // The error's own code wins. Failing that, only the first underlying error is asked, so a code
    // carried by a later one does not count.
    if (const auto code = Foundation::urlErrorCode(error)) return code;
    const auto underlying = error.underlyingErrors();
    if (underlying.empty()) return std::nullopt;
    return Foundation::urlErrorCode(underlying.front());
}

bool RequestRetryPolicy::isRetryable(const RetryRequest& request, const Foundation::Error& error) const {
    if (!request.method) return false;
    const HTTP::HTTPMethod method{*request.method};
    if (!retryableHTTPMethods().contains(method)) return false;
    const bool changesState = isNonIdempotent(method);
    // A listed status is enough for other methods. A POST or PATCH falls through instead: a
    // response shows that the server was reached, so its status alone does not earn a repeat.
    if (!changesState && request.responseStatusCode &&
        retryableHTTPStatusCodes().contains(*request.responseStatusCode)) {
        return true;
    }
    const auto code = decidingURLErrorCode(error);
    if (!code || !retryableURLErrorCodes().contains(*code)) return false;
    if (!changesState) return true;
    // A request that changes state is repeated only when the server cannot have seen it.
    const auto named = Foundation::URLError::codeFromValue(*code);
    // A code with no named counterpart counts as not retryable here.
    return named && Foundation::URLError::isFailureBeforeSending(*named);
}

void RequestRetryPolicy::retry(HTTP::Request& request, HTTP::Session&, const HTTP::HTTPClientError& error,
                               HTTP::RetryCompletion completion) {
    // With no last request the method stays unset, and isRetryable then refuses.
    RetryRequest facts{.retryCount = request.retryCount()};
    if (const auto last = request.lastRequest()) {
        facts.method = last->method.rawValue;
        if (!last->url.empty()) facts.url = last->url;
    }
    if (const auto response = request.response()) facts.responseStatusCode = response->statusCode;
    decide(facts, error, completion);
}

void RequestRetryPolicy::decide(const RetryRequest& request, const Foundation::Error& error,
                                const HTTP::RetryCompletion& completion) const {
    // A missing provider means retrying is enabled. The switch is read for each decision, so it
    // can stop a request between attempts.
    const bool isDisabled = isRequestRetryingDisabledProvider_ && isRequestRetryingDisabledProvider_();
    const std::string path = loggedPath(request);
    const std::string count = std::to_string(request.retryCount);
    if (isDisabled) {
        const std::string line = "Skip retrying: " + path + " for retry count: " + count +
                                 ", error: " + VurizFoundation::detailedDescription(error) + ".";
        if (log_.warning) log_.warning(line);
        completion(HTTP::RetryResult::doNotRetry());
        return;
    }

    HTTP::RetryResult result = HTTP::RetryResult::doNotRetry();
    // The count is compared before it grows: with a limit of 2, counts 0 and 1 may retry and count
    // 2 may not.
    if (request.retryCount < retryLimit() && isRetryable(request, error)) {
        // The delay is the base raised to the count, times the scale. A base of 2 and a scale of
        // 0.5, for example, would give 0.5, 1 and 2 for counts 0, 1 and 2.
        const double delay =
            std::pow(static_cast<double>(exponentialBackoffBase()), static_cast<double>(request.retryCount)) *
            exponentialBackoffScale();
        result = HTTP::RetryResult::retryWithDelay(delay);
    }
    completion(result);

    // A refusal is logged only on the disabled path above; an ordinary one ends silently here.
    if (!result.retryRequired() || !log_.infoWithBreadcrumb) return;
    std::string line = "\u267B\uFE0F Retrying: " + path;
    if (result.kind() == HTTP::RetryResult::Kind::retryWithDelay) {
        line += " with delay: " + Foundation::description(result.delay());
    }
    line += " for retry count: " + count + ", error: " + VurizFoundation::detailedDescription(error) + ".";
    log_.infoWithBreadcrumb(line);
}

}  // namespace VurizNetworking
