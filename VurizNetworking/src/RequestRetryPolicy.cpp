#include "VurizNetworking/RequestRetryPolicy.hpp"

#include <cmath>

#include "Foundation/Description.h"
#include "Foundation/URL.h"
#include "Foundation/URLError.h"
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

RequestRetryPolicy::RequestRetryPolicy(std::size_t retryLimit, std::function<bool()> isRequestRetryingDisabledProvider,
                                       std::optional<LogSink> log)
    : retryLimit_(retryLimit),
      isRequestRetryingDisabledProvider_(std::move(isRequestRetryingDisabledProvider)),
      log_(log ? std::move(*log) : loggerSink()) {}

const std::set<std::string, std::less<>>& RequestRetryPolicy::retryableHTTPMethods() {
    static const std::set<std::string, std::less<>> methods{"CONNECT", "DELETE", "GET",  "HEAD", "OPTIONS",
                                                            "PATCH",   "POST",   "PUT",  "TRACE"};
    return methods;
}

const std::set<std::string, std::less<>>& RequestRetryPolicy::nonIdempotentHTTPMethods() {
    static const std::set<std::string, std::less<>> methods{"PATCH", "POST", "PUT"};
    return methods;
}

const std::set<int>& RequestRetryPolicy::retryableHTTPStatusCodes() {
    static const std::set<int> codes{408, 500, 502, 503, 504};
    return codes;
}

const std::set<std::int64_t>& RequestRetryPolicy::retryableURLErrorCodes() {
    using Code = Foundation::URLError::Code;
    static const std::set<std::int64_t> codes = [] {
        std::set<std::int64_t> result;
        for (const Code code : {Code::backgroundSessionInUseByAnotherProcess, Code::backgroundSessionWasDisconnected,
                                Code::badServerResponse, Code::callIsActive, Code::cannotConnectToHost,
                                Code::cannotFindHost, Code::cannotLoadFromNetwork, Code::dataNotAllowed,
                                Code::dnsLookupFailed, Code::downloadDecodingFailedMidStream,
                                Code::downloadDecodingFailedToComplete, Code::internationalRoamingOff,
                                Code::networkConnectionLost, Code::notConnectedToInternet,
                                Code::secureConnectionFailed, Code::serverCertificateHasBadDate,
                                Code::serverCertificateNotYetValid, Code::timedOut}) {
            result.insert(static_cast<std::int64_t>(code));
        }
        return result;
    }();
    return codes;
}

std::optional<std::int64_t> RequestRetryPolicy::decidingURLErrorCode(const Foundation::Error& error) {
    if (const auto code = Foundation::urlErrorCode(error)) return code;
    const auto underlying = error.underlyingErrors();
    if (underlying.empty()) return std::nullopt;
    return Foundation::urlErrorCode(underlying.front());
}

bool RequestRetryPolicy::isRetryable(const RetryRequest& request, const Foundation::Error& error) const {
    if (!request.method || !retryableHTTPMethods().contains(*request.method)) return false;
    const bool isNonIdempotent = nonIdempotentHTTPMethods().contains(*request.method);
    if (!isNonIdempotent && request.responseStatusCode &&
        retryableHTTPStatusCodes().contains(*request.responseStatusCode)) {
        return true;
    }
    const auto code = decidingURLErrorCode(error);
    if (!code || !retryableURLErrorCodes().contains(*code)) return false;
    if (!isNonIdempotent) return true;
    // A request that changes state is repeated only when the server cannot have seen it.
    const auto named = Foundation::URLError::codeFromValue(*code);
    return named && Foundation::URLError::isFailureBeforeSending(*named);
}

void RequestRetryPolicy::retry(const RetryRequest& request, const Foundation::Error& error,
                               const std::function<void(RetryResult)>& completion) const {
    const bool isDisabled = isRequestRetryingDisabledProvider_ && isRequestRetryingDisabledProvider_();
    const std::string path = loggedPath(request);
    const std::string count = std::to_string(request.retryCount);
    if (isDisabled) {
        const std::string line = "Skip retrying: " + path + " for retry count: " + count +
                                 ", error: " + VurizFoundation::detailedDescription(error) + ".";
        if (log_.warning) log_.warning(line);
        completion(RetryResult::doNotRetry());
        return;
    }

    RetryResult result = RetryResult::doNotRetry();
    if (request.retryCount < retryLimit_ && isRetryable(request, error)) {
        const double delay = std::pow(static_cast<double>(exponentialBackoffBase),
                                      static_cast<double>(request.retryCount)) *
                             exponentialBackoffScale;
        result = RetryResult::retryWithDelay(delay);
    }
    completion(result);

    if (!result.isRetry() || !log_.infoWithBreadcrumb) return;
    std::string line = "\u267B\uFE0F Retrying: " + path;
    if (const auto delay = result.delay()) line += " with delay: " + Foundation::description(*delay);
    line += " for retry count: " + count + ", error: " + VurizFoundation::detailedDescription(error) + ".";
    log_.infoWithBreadcrumb(line);
}

}  // namespace VurizNetworking
