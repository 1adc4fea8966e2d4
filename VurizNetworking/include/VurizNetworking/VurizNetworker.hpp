// VurizNetworker: the live API client — the one gateway from the app to the back end.
//
// For each call it builds the request value (an `APIRequest` for endpoints, a plain `NetworkRequest`
// for full URLs), sends it through the HTTP client with a fresh interceptor (the host's
// authenticator as adapter and first retrier of endpoint requests; the retry policy next when the
// call allows retries, limited to the smaller of 2 and the options' cap), validates the answer
// (status 200–299), maps failures to `NetworkError`, hands failed endpoint bodies to the host's API
// error handler, decodes JSON answers and logs every exchange. The runtime options are asked at the
// moment each answer is needed. It refuses to run under unit tests: the first live request stops
// the process with a message pointing to `MockVurizNetworking`. Immutable after creation; shared
// freely between threads. Completions, logging and the API error handler run on the HTTP client's
// queue.
//
//   auto networker = VurizNetworker::create(authenticator, errorHandler, runtimeOptions);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Dispatch/Scheduler.h"
#include "HTTP/Session.h"
#include "VurizNetworking/NetworkAuthenticating.hpp"
#include "VurizNetworking/NetworkRequest.hpp"
#include "VurizNetworking/NetworkRuntimeOptions.hpp"
#include "VurizNetworking/RequestRetryPolicy.hpp"
#include "VurizNetworking/VurizNetworking.hpp"

namespace VurizNetworking {

class VurizNetworker final : public VurizNetworking, public std::enable_shared_from_this<VurizNetworker> {
public:
    // Where the networker's log entries go, with the name of the operation that writes them; by
    // default the logger, category `general`.
    struct LogSink {
        std::function<void(const std::string& text, std::string_view operation)> debug;
        std::function<void(const std::string& text, std::string_view operation)> warning;
    };
    // What tests replace; every field has the production default.
    struct Environment {
        // Times retry delays; the system scheduler when null.
        std::shared_ptr<Dispatch::Scheduler> scheduler;
        // Whether unit tests run; by default the process environment decides.
        std::function<bool()> isRunningUnitTests;
        // Certificate authorities to trust instead of the system's (loopback TLS tests).
        std::optional<std::string> certificateAuthorityFile;
        // The log; by default the logger.
        std::optional<LogSink> log;
        // Makes the event sources of streams; by default the live provider, refused under unit tests.
        std::optional<EventSourceProvider> eventSourceProvider;
    };

    // The networker's retry limit.
    static constexpr unsigned retryLimit = 2;
    // The session's request time-out, in seconds.
    static constexpr double sessionTimeoutInterval = 30;

    static std::shared_ptr<VurizNetworker> create(std::shared_ptr<NetworkRequestAuthenticating> authenticator,
                                                  std::shared_ptr<APIErrorHandling> errorHandler,
                                                  NetworkRuntimeOptions runtimeOptions, Environment environment = {});

    using VurizNetworking::eventStream;
    using VurizNetworking::request;
    using VurizNetworking::requestData;
    using VurizNetworking::send;
    using VurizNetworking::upload;
    using VurizNetworking::uploadEventStream;

    void request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                 const RequestParameters& parameters, const APIRequestOptions& options, const ExpectedType& expected,
                 std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken token = {}) override;
    void send(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
              const RequestParameters& parameters, const APIRequestOptions& options,
              std::function<void(NetworkResult<void>)> completion, Dispatch::CancellationToken token = {}) override;
    void request(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                 const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                 const APIRequestOptions& options, const ExpectedType& expected,
                 std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken token = {}) override;
    void requestData(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                     const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                     const APIRequestOptions& options, std::function<void(NetworkResult<Bytes>)> completion,
                     Dispatch::CancellationToken token = {}) override;
    void upload(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                const RequestParameters& parameters, const APIMultipartParameters& multipart,
                const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                Dispatch::CancellationToken token = {}) override;

    RawEventStream eventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                               bool retries, const RequestParameters& parameters) override;
    std::shared_ptr<APIEventStreamTask> openEventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method,
                                                        APIVersion version, bool retries,
                                                        const RequestParameters& parameters,
                                                        APIEventSourceHandlers handlers) override;
    RawEventStream uploadEventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                                     bool retries, const FormFields& fields,
                                     const APIMultipartParameters& multipart) override;

    // Writes the success entry of an exchange, unless response logging is switched off.
    void logSuccess(const NetworkRequest& request, const std::optional<HTTP::URLRequest>& urlRequest,
                    const std::optional<HTTP::HTTPURLResponse>& urlResponse, const std::optional<Bytes>& responseData,
                    double duration) const;
    // Writes the failure entry of an exchange, whatever the switch says.
    void logFailure(const NetworkRequest& request, const std::optional<HTTP::URLRequest>& urlRequest,
                    const std::optional<HTTP::HTTPURLResponse>& urlResponse, const std::optional<Bytes>& responseData,
                    const HTTP::HTTPClientError& error, double duration) const;
    // Writes the warning for an answer that did not decode.
    void logDecodingWarning(const NetworkRequest& request, const Foundation::Error& error,
                            std::string_view label) const;

    const std::shared_ptr<HTTP::Session>& session() const { return session_; }
    const std::shared_ptr<RequestRetryPolicy>& retryPolicy() const { return retryPolicy_; }

    struct Exchange;

private:
    VurizNetworker(std::shared_ptr<NetworkRequestAuthenticating> authenticator,
                   std::shared_ptr<APIErrorHandling> errorHandler, NetworkRuntimeOptions runtimeOptions,
                   Environment environment);

    // Sends `request` (a multipart upload when `multipart` is set) and answers with the body.
    void perform(std::shared_ptr<NetworkRequest> request, const APIMultipartParameters* multipart,
                 bool handlesAPIErrors, Dispatch::CancellationToken token,
                 std::function<void(NetworkResult<Bytes>)> completion) const;
    // Decodes `body` as `expected`, logging a failure with `label`.
    AnyNetworkResult decode(const NetworkRequest& request, const Bytes& body, const ExpectedType& expected,
                            const Foundation::JSONDecoder& decoder, std::string_view label) const;
    // The endpoint request of a stream, or the encoding error that keeps it from being made.
    Foundation::Result<std::shared_ptr<APIRequest>, NetworkError> streamRequest(
        const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
        const RequestParameters& parameters) const;
    EventSourceProvider eventSourceProvider() const;
    // Returns the runtime options' base URL, or an empty one when the host gave none.
    std::string apiBaseURL() const;
    std::shared_ptr<HTTP::RequestInterceptor> interceptorFor(const NetworkRequest& request) const;

    std::shared_ptr<HTTP::Session> session_;
    std::shared_ptr<NetworkRequestAuthenticating> authenticator_;
    std::shared_ptr<APIErrorHandling> errorHandler_;
    std::shared_ptr<RequestRetryPolicy> retryPolicy_;
    NetworkRuntimeOptions runtimeOptions_;
    Environment environment_;
};

}  // namespace VurizNetworking
