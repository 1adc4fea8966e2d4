// NetworkRuntimeOptions: the switches the host app hands the networker, asked at every use.
//
// Four closures, each callable from any thread and called every time its answer is needed (per
// request, per retry decision, per log line), never cached, so the app can change its answers
// while it runs. The host supplies them; one left out counts as off (no base URL: every endpoint
// request fails as an invalid URL), never as a crash.
//
//   NetworkRuntimeOptions options{.apiBaseURL = [&] { return paths.apiBaseURL(); }, …};
#pragma once

#include <functional>
#include <string>

namespace VurizNetworking {

struct NetworkRuntimeOptions {
    // Returns the API base URL of the next request.
    std::function<std::string()> apiBaseURL;
    // Returns whether HTTP caches are to be bypassed.
    std::function<bool()> isHTTPCacheDisabled;
    // Returns whether the networker skips its success log lines.
    std::function<bool()> isResponseLoggingDisabled;
    // Returns whether the retry policy retries nothing.
    std::function<bool()> isRequestRetryingDisabled;
};

}  // namespace VurizNetworking
