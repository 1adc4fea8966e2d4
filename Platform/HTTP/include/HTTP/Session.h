// Session: the HTTP client. It makes data and multipart upload requests and runs all their transfers
// on one background thread (connections are kept alive and reused, HTTP/2 is used where a TLS server
// offers it, gzip and deflate bodies are decoded, TLS peers are always verified).
//
// Interceptors and retry decisions run on the session's root queue (a serial queue); each completion
// runs on the queue its caller names, where a request without retriers is also validated (its
// transfer ends there directly; with retriers it ends on the root queue, which asks them). Retry
// delays run on the session's scheduler, so tests pass a ManualScheduler and advance it. The session
// lives as long as the caller or any unfinished request holds it; destroying the last reference
// cancels what is still running. Thread-safe.
//
//   auto session = HTTP::Session::create({.timeoutIntervalForRequest = 30});
//   session->request("https://api.example/v1/x", HTTP::HTTPMethod::get())->validate()
//       .responseData(queue, {}, [](HTTP::DataResponse response) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HTTP/HTTPHeaders.h"
#include "HTTP/HTTPMethod.h"
#include "HTTP/MultipartFormData.h"
#include "HTTP/ParameterEncoding.h"
#include "HTTP/Request.h"
#include "HTTP/RequestInterceptor.h"
#include "HTTP/URLRequest.h"

namespace Dispatch {
class Scheduler;
class Queue;
}  // namespace Dispatch

namespace HTTP {

// The largest response body a transfer accepts unless configured otherwise, in bytes (2 GiB); an
// event stream's whole body is held to it too.
inline constexpr std::uint64_t defaultMaximumResponseBytes = 1ull << 31;

struct SessionConfiguration {
    // Seconds a request may stay idle unless the request sets its own time-out.
    double timeoutIntervalForRequest = defaultTimeoutInterval;
    // Seconds each transfer may take in all, however steadily its bytes move (0: no limit beyond the
    // idle time-out); one that runs longer fails with the "timed out" URL error.
    double timeoutIntervalForResource = 0;
    // Headers added to every request that does not set them itself.
    HTTPHeaders headers;
    // A PEM file of certificate authorities to trust instead of the system's (tests only); peers are
    // verified against it all the same.
    std::optional<std::string> certificateAuthorityFile;
    // Largest response body accepted, in bytes; a bigger one fails with dataLengthExceedsMaximum.
    std::uint64_t maximumResponseBytes = defaultMaximumResponseBytes;
};

// Changes the URL request of each attempt before the adapters run.
using RequestModifier = std::function<void(URLRequest&)>;

// Forms at or above this size are written to a temporary file and streamed from it.
inline constexpr std::uint64_t multipartFormDataEncodingMemoryThreshold = 10'000'000;

class Session : public std::enable_shared_from_this<Session> {
public:
    // Makes a session. `scheduler` times retry delays (the system scheduler when null); `rootQueue`
    // runs the session's own work (a new serial queue when null).
    static std::shared_ptr<Session> create(SessionConfiguration configuration = {},
                                           std::shared_ptr<Dispatch::Scheduler> scheduler = nullptr,
                                           std::shared_ptr<Dispatch::Queue> rootQueue = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const SessionConfiguration& configuration() const;
    const std::shared_ptr<Dispatch::Scheduler>& scheduler() const;
    const std::shared_ptr<Dispatch::Queue>& rootQueue() const;

    // Makes a data request to `url`. The parameters are applied by `encoding` when the request is
    // made; an encoding failure (or an invalid URL) fails the request when it starts.
    std::shared_ptr<DataRequest> request(const std::string& url, HTTPMethod method = HTTPMethod::get(),
                                         const std::optional<Parameters>& parameters = std::nullopt,
                                         const ParameterEncoding& encoding = URLEncoding(),
                                         const std::optional<HTTPHeaders>& headers = std::nullopt,
                                         std::shared_ptr<RequestInterceptor> interceptor = nullptr,
                                         RequestModifier modifier = nullptr);
    // Makes a data request from a ready URL request.
    std::shared_ptr<DataRequest> request(URLRequest urlRequest,
                                         std::shared_ptr<RequestInterceptor> interceptor = nullptr);

    // Makes a multipart upload: `fill` fills a new form when the request is made; a form below
    // `encodingMemoryThreshold` bytes is sent from memory, a bigger one from a temporary file that is
    // removed when the request finishes. The form's content type becomes the Content-Type header.
    std::shared_ptr<DataRequest> upload(
        const std::function<void(MultipartFormData&)>& fill, const std::string& url,
        HTTPMethod method = HTTPMethod::post(), const std::optional<HTTPHeaders>& headers = std::nullopt,
        std::shared_ptr<RequestInterceptor> interceptor = nullptr,
        std::uint64_t encodingMemoryThreshold = multipartFormDataEncodingMemoryThreshold,
        RequestModifier modifier = nullptr);

    struct Core;

private:
    explicit Session(std::shared_ptr<Core> core);
    std::shared_ptr<Core> core_;
};

}  // namespace HTTP
