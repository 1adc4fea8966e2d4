/*
 * Carries endpoint calls and plain URL calls from parameters to results. The calls encode their
 * parameters, build a request and give it to perform, which adds authentication, retries,
 * validation and logging and yields raw bytes; the callers decode those, pass them on or drop
 * them. Event streams share the encoding and request building but run through an event source
 * provider instead of the session. Failures found before sending are reported through the same
 * completion, stream or error handler as later ones.
 */
#include "VurizNetworking/VurizNetworker.hpp"

#include <algorithm>
#include <chrono>

#include "Dispatch/MainQueue.h"
#include "Foundation/FatalError.h"
#include "Foundation/JSONEncoder.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizFoundation/VurizJSONCoding.h"
#include "VurizLogging/Logger.hpp"
#include "VurizNetworking/JSONConversion.hpp"
#include "VurizNetworking/NetworkLogText.hpp"

namespace VurizNetworking {
namespace {

using Clock = std::chrono::steady_clock;

NetworkError::ErrorPointer errorPointer(const std::exception& exception) {
    // Exceptions are caught as std::exception, so the cast recovers those that are also Foundation
    // errors and bridges them through that type. Others are bridged as plain exceptions.
    if (const auto* error = dynamic_cast<const Foundation::Error*>(&exception)) {
        return std::make_shared<Foundation::NSError>(Foundation::NSError::bridging(*error));
    }
    return std::make_shared<Foundation::NSError>(Foundation::NSError::bridging(exception));
}

// Encodes `parameters` into `dictionary` (left none without parameters); gives the encoding failure when
// they do not encode, so the request is never sent without them.
std::optional<NetworkError> encodeParameters(const RequestParameters& parameters, const APIRequestOptions& options,
                                             std::optional<Parameters>& dictionary) {
    // An empty return means success. With no parameters the dictionary stays unset, which differs
    // from an empty dictionary.
    if (!parameters) return std::nullopt;
    try {
        dictionary = jsonDictionary(*parameters, *options.resolvedEncoder(),
                                    Foundation::JSONSerialization::ReadingOptions::fragmentsAllowed);
        return std::nullopt;
    } catch (const std::exception& error) { return NetworkError::encoding(errorPointer(error)); }
}

}  // namespace

// The networker has to be owned by a shared_ptr: perform and several request calls use
// shared_from_this, which throws std::bad_weak_ptr on an object without such an owner.
std::shared_ptr<VurizNetworker> VurizNetworker::create(std::shared_ptr<NetworkRequestAuthenticating> authenticator,
                                                       std::shared_ptr<APIErrorHandling> errorHandler,
                                                       NetworkRuntimeOptions runtimeOptions, Environment environment) {
    return std::shared_ptr<VurizNetworker>(new VurizNetworker(std::move(authenticator), std::move(errorHandler),
                                                              std::move(runtimeOptions), std::move(environment)));
}

VurizNetworker::VurizNetworker(std::shared_ptr<NetworkRequestAuthenticating> authenticator,
                               std::shared_ptr<APIErrorHandling> errorHandler, NetworkRuntimeOptions runtimeOptions,
                               Environment environment)
    : authenticator_(std::move(authenticator)),
      errorHandler_(std::move(errorHandler)),
      runtimeOptions_(std::move(runtimeOptions)),
      environment_(std::move(environment)) {
    // Hooks left unset are filled in here because later code calls isRunningUnitTests without
    // testing it first.
    if (!environment_.isRunningUnitTests)
        environment_.isRunningUnitTests = VurizFoundation::UnitTestGuard::isRunningUnitTests;
    // The log methods dereference this optional without a check, so it must hold a value from here
    // on.
    if (!environment_.log) {
        environment_.log =
            LogSink{[](const std::string& text, std::string_view operation) {
                        VurizLogging::Logger::debug(
                            text, VurizLogging::Logger::Category::general,
                            VurizLogging::LogLocation{"VurizNetworking/VurizNetworker.cpp", 0, std::string(operation)});
                    },
                    [](const std::string& text, std::string_view operation) {
                        VurizLogging::Logger::warning(
                            text, VurizLogging::Logger::Category::general,
                            VurizLogging::LogLocation{"VurizNetworking/VurizNetworker.cpp", 0, std::string(operation)});
                    }};
    }
    session_ = HTTP::Session::create(
        HTTP::SessionConfiguration{.timeoutIntervalForRequest = sessionTimeoutInterval,
                                   .certificateAuthorityFile = environment_.certificateAuthorityFile},
        environment_.scheduler);
    // One policy is shared by the requests that set no cap of their own; interceptorFor builds a
    // separate one for a capped request.
    retryPolicy_ = std::make_shared<RequestRetryPolicy>(retryLimit, runtimeOptions_.isRequestRetryingDisabled);
}

std::string VurizNetworker::apiBaseURL() const {
    // A host that gave no base URL gets requests that fail as invalid URLs, as a missing switch counts as off.
    return runtimeOptions_.apiBaseURL ? runtimeOptions_.apiBaseURL() : std::string();
}

std::shared_ptr<HTTP::RequestInterceptor> VurizNetworker::interceptorFor(const NetworkRequest& request) const {
    std::vector<std::shared_ptr<HTTP::RequestAdapter>> adapters;
    std::vector<std::shared_ptr<HTTP::RequestRetrier>> retriers;
    // Only endpoint requests go through the authenticator. A plain URL may point at another host,
    // so its request is built without it.
    if (dynamic_cast<const APIRequest*>(&request) && authenticator_) {
        adapters.push_back(authenticator_);
        // The authenticator joins the retriers whatever retries() says, so turning retries off
        // removes the retry policy but not the authenticator's own say. It also stands ahead of
        // the policy in the list.
        retriers.push_back(authenticator_);
    }
    if (request.retries()) {
        if (const auto cap = request.maxRetries()) {
            // A cap can lower the limit but not raise it. If retryLimit were 3, a cap of 5 would
            // give 3 and a cap of 1 would give 1; a cap of 0 gives a policy that refuses every
            // retry.
            retriers.push_back(std::make_shared<RequestRetryPolicy>(std::min(retryLimit, *cap),
                                                                    runtimeOptions_.isRequestRetryingDisabled));
        } else {
            retriers.push_back(retryPolicy_);
        }
    }
    // A null interceptor stands for a request with neither authentication nor retries.
    if (adapters.empty() && retriers.empty()) return nullptr;
    return std::make_shared<HTTP::Interceptor>(std::move(adapters), std::move(retriers));
}

// Sends the request and reports the raw body or a failure. The multipart pointer needs to stay
// valid only during this call, because its parts are copied into the form closure.
void VurizNetworker::perform(std::shared_ptr<NetworkRequest> request, const APIMultipartParameters* multipart,
                             bool handlesAPIErrors, Dispatch::CancellationToken token,
                             std::function<void(NetworkResult<Bytes>)> completion) const {
    // This stops the process before anything is built or sent, so a test that forgot its mock
    // fails loudly instead of reaching the network.
    if (environment_.isRunningUnitTests()) {
        Foundation::fatalError("Live network request to " + request->urlString() + " attempted during unit tests. " +
                               "Inject a mock (e.g. MockVurizNetworking) instead of using the live VurizNetworker.");
    }
    // A steady clock keeps system time changes out of the duration. The span runs from here to the
    // response handler, so it takes in waiting and repeated attempts too.
    const auto start = Clock::now();
    auto interceptor = interceptorFor(*request);
    // The switch is read once per call, so flipping it later does not affect a request already
    // under way. A missing switch counts as off.
    const bool isHTTPCacheDisabled =
        runtimeOptions_.isHTTPCacheDisabled ? runtimeOptions_.isHTTPCacheDisabled() : false;
    // The closure can outlive this call, so it shares ownership of the request instead of
    // referring to it.
    auto modifier = [request, isHTTPCacheDisabled](HTTP::URLRequest& urlRequest) {
        request->adjust(urlRequest, isHTTPCacheDisabled);
    };
    std::shared_ptr<HTTP::DataRequest> dataRequest;
    // Multipart data takes precedence over the request's encoding. Its parameters are not passed
    // separately here; fillMultipartForm adds them as form fields.
    if (multipart) {
        dataRequest = session_->upload(
            [request, parts = *multipart](HTTP::MultipartFormData& form) { request->fillMultipartForm(form, parts); },
            request->urlString(), request->method(), request->headers(), interceptor,
            HTTP::multipartFormDataEncodingMemoryThreshold, modifier);
    } else if (request->encoding() == NetworkRequest::Encoding::json) {
        dataRequest = session_->request(request->urlString(), request->method(), request->parameters(),
                                        HTTP::JSONEncoding(), request->headers(), interceptor, modifier);
    } else {
        dataRequest = session_->request(request->urlString(), request->method(), request->parameters(),
                                        HTTP::URLEncoding(), request->headers(), interceptor, modifier);
    }
    // Validation turns an unacceptable status into a failure. Without it, an error response would
    // take the success path below, and its error body would reach the decoder.
    dataRequest->validate();
    dataRequest->cancelWhen(token);
    // Worked out here and captured as a plain flag; it keeps plain URL responses away from the API
    // error handler.
    const bool isEndpointRequest = dynamic_cast<const APIRequest*>(request.get()) != nullptr;
    // The handler owns the networker, which therefore lives until the response has been dealt
    // with, even if the caller has let go of it.
    auto self = shared_from_this();
    // The handler, and with it the completion, runs on the session's root queue. Callers that
    // touch main-thread state must switch over themselves.
    dataRequest->responseData(
        session_->rootQueue(), {},
        [self, request, handlesAPIErrors, isEndpointRequest, start,
         completion = std::move(completion)](HTTP::DataResponse response) {
            const double duration = std::chrono::duration<double>(Clock::now() - start).count();
            if (const auto* failure = response.result.asFailure()) {
                self->logFailure(*request, response.request, response.response, response.data, *failure, duration);
                // Three things must hold: the caller wants API errors handled, the request targets
                // an endpoint, and a handler exists. The handler sees the body before the
                // completion runs, so its effects come first.
                if (handlesAPIErrors && isEndpointRequest && self->errorHandler_) {
                    self->errorHandler_->handleAPIError(response.data);
                }
                // The error takes the response body along with the client failure, which lets the
                // caller look at what the server said.
                completion(NetworkResult<Bytes>::failure(NetworkError::fromClientFailure(*failure, response.data)));
                return;
            }
            // The response is this handler's own copy: its body moves on rather than being copied.
            std::optional<Bytes> body(std::move(const_cast<Bytes&>(*response.result.asSuccess())));
            // Logging has to come before the next line, which moves the body out and leaves
            // nothing dependable to log.
            self->logSuccess(*request, response.request, response.response, body, duration);
            completion(NetworkResult<Bytes>::success(std::move(*body)));
        });
}

// Converts an exception thrown while decoding into a failure result, so it does not escape into
// the session's queue. The label goes into the warning to tell kinds of request apart; uploads
// pass "multipart ".
AnyNetworkResult VurizNetworker::decode(const NetworkRequest& request, const Bytes& body, const ExpectedType& expected,
                                        const Foundation::JSONDecoder& decoder, std::string_view label) const {
    try {
        return AnyNetworkResult::success(expected.decode(body, decoder));
    } catch (const std::exception& error) {
        const auto pointer = errorPointer(error);
        // The log entry and the returned failure describe the same error object.
        logDecodingWarning(request, *pointer, label);
        return AnyNetworkResult::failure(NetworkError::decoding(pointer));
    }
}

void VurizNetworker::request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                             bool retries, const RequestParameters& parameters, const APIRequestOptions& options,
                             const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                             Dispatch::CancellationToken token) {
    std::optional<Parameters> dictionary;
    // An encoding failure calls the completion at once, on the caller's thread and before this
    // method returns. Network results arrive later on the session's queue, so callers must cope
    // with both.
    if (auto failure = encodeParameters(parameters, options, dictionary)) {
        completion(AnyNetworkResult::failure(std::move(*failure)));
        return;
    }
    // The base URL is asked for on each call, so a host can change it between requests.
    auto made = APIRequest::make(endpoint, version, method, std::move(dictionary), retries, options, apiBaseURL());
    if (const auto* refusal = made.asFailure()) {
        // A refused URL is reported as an encoding error wrapping the APIURLError, the same kind
        // as parameters that do not encode. Nothing has been sent in either case.
        completion(AnyNetworkResult::failure(NetworkError::encoding(std::make_shared<APIURLError>(*refusal))));
        return;
    }
    auto request = *made.asSuccess();
    auto self = shared_from_this();
    // The options are only borrowed, so the decoder is resolved now and captured along with a copy
    // of the expected type. Reading the options inside the closure could touch an object that is
    // already gone.
    perform(request, nullptr, options.handlesAPIErrors, std::move(token),
            [self, request, expected, decoder = options.resolvedDecoder(), completion](NetworkResult<Bytes> result) {
                if (const auto* error = result.asFailure()) {
                    completion(AnyNetworkResult::failure(*error));
                    return;
                }
                completion(self->decode(*request, *result.asSuccess(), expected, *decoder, ""));
            });
}

// Follows the same path as the endpoint request but ignores the response body, so an empty or
// malformed body still counts as success once the response passes validation.
void VurizNetworker::send(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                          const RequestParameters& parameters, const APIRequestOptions& options,
                          std::function<void(NetworkResult<void>)> completion, Dispatch::CancellationToken token) {
    std::optional<Parameters> dictionary;
    if (auto failure = encodeParameters(parameters, options, dictionary)) {
        completion(NetworkResult<void>::failure(std::move(*failure)));
        return;
    }
    auto made = APIRequest::make(endpoint, version, method, std::move(dictionary), retries, options, apiBaseURL());
    if (const auto* refusal = made.asFailure()) {
        completion(NetworkResult<void>::failure(NetworkError::encoding(std::make_shared<APIURLError>(*refusal))));
        return;
    }
    // No networker is captured here because nothing is decoded; the handler in perform already
    // keeps it alive.
    perform(*made.asSuccess(), nullptr, options.handlesAPIErrors, std::move(token),
            [completion](NetworkResult<Bytes> result) {
                if (const auto* error = result.asFailure()) {
                    completion(NetworkResult<void>::failure(*error));
                } else {
                    completion(NetworkResult<void>::success());
                }
            });
}

namespace {

// Builds a request around a complete URL, taken as given without the API base URL or a version.
// The encoding follows the same rule as for endpoints: the option first, then the method's
// default.
std::shared_ptr<NetworkRequest> urlRequest(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                                           std::optional<Parameters> parameters,
                                           const std::optional<HeaderDictionary>& headers,
                                           const APIRequestOptions& options) {
    return std::make_shared<NetworkRequest>(NetworkRequest::Fields{
        .urlString = url,
        .method = method,
        .parameters = std::move(parameters),
        .encoding = NetworkRequest::encodingFor(method, options.encoding),
        .headers = headers ? std::optional(HTTP::HTTPHeaders::fromDictionary(*headers)) : std::nullopt,
        .timeoutInterval = options.timeoutInterval,
        .retries = retries,
        .maxRetries = options.maxRetries,
        .logResponseDataToConsole = options.logsResponseData});
}

}  // namespace

void VurizNetworker::request(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                             const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                             const APIRequestOptions& options, const ExpectedType& expected,
                             std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken token) {
    std::optional<Parameters> dictionary;
    if (auto failure = encodeParameters(parameters, options, dictionary)) {
        completion(AnyNetworkResult::failure(std::move(*failure)));
        return;
    }
    // There is no refusal branch as for endpoints, since the URL is not checked at this point. The
    // result is a plain NetworkRequest rather than an APIRequest, so neither the authenticator nor
    // the API error handler applies, even with handlesAPIErrors set.
    auto request = urlRequest(url, method, retries, std::move(dictionary), headers, options);
    auto self = shared_from_this();
    perform(request, nullptr, options.handlesAPIErrors, std::move(token),
            [self, request, expected, decoder = options.resolvedDecoder(), completion](NetworkResult<Bytes> result) {
                if (const auto* error = result.asFailure()) {
                    completion(AnyNetworkResult::failure(*error));
                    return;
                }
                completion(self->decode(*request, *result.asSuccess(), expected, *decoder, ""));
            });
}

void VurizNetworker::requestData(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                                 const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                                 const APIRequestOptions& options, std::function<void(NetworkResult<Bytes>)> completion,
                                 Dispatch::CancellationToken token) {
    std::optional<Parameters> dictionary;
    if (auto failure = encodeParameters(parameters, options, dictionary)) {
        completion(NetworkResult<Bytes>::failure(std::move(*failure)));
        return;
    }
    // The bytes from perform are already the wanted result, so the completion is handed over
    // directly with no decoding step.
    perform(urlRequest(url, method, retries, std::move(dictionary), headers, options), nullptr,
            options.handlesAPIErrors, std::move(token), std::move(completion));
}

void VurizNetworker::upload(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                            bool retries, const RequestParameters& parameters, const APIMultipartParameters& multipart,
                            const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                            Dispatch::CancellationToken token) {
    // Uploads take no options from the caller. Parameters are encoded with the defaults, and make
    // receives none, which leaves the request without a timeout or retry cap of its own.
    const APIRequestOptions defaults;
    std::optional<Parameters> dictionary;
    if (auto failure = encodeParameters(parameters, defaults, dictionary)) {
        completion(AnyNetworkResult::failure(std::move(*failure)));
        return;
    }
    auto made = APIRequest::make(endpoint, version, method, std::move(dictionary), retries, std::nullopt, apiBaseURL());
    if (const auto* refusal = made.asFailure()) {
        completion(AnyNetworkResult::failure(NetworkError::encoding(std::make_shared<APIURLError>(*refusal))));
        return;
    }
    auto request = *made.asSuccess();
    auto self = shared_from_this();
    // The address of the caller's multipart object is enough, as perform copies the parts before
    // returning. API error handling is always requested for uploads.
    perform(request, &multipart, true, std::move(token),
            [self, request, expected, completion](NetworkResult<Bytes> result) {
                if (const auto* error = result.asFailure()) {
                    completion(AnyNetworkResult::failure(*error));
                    return;
                }
                // With no options to supply a decoder, the standard one is made when the response
                // arrives, and only on success.
                const auto decoder = VurizFoundation::VurizJSONCoding::makeDecoder();
                completion(self->decode(*request, *result.asSuccess(), expected, decoder, "multipart "));
            });
}

void VurizNetworker::logSuccess(const NetworkRequest& request, const std::optional<HTTP::URLRequest>& urlRequest,
                                const std::optional<HTTP::HTTPURLResponse>& urlResponse,
                                const std::optional<Bytes>& responseData, double duration) const {
    // The switch is read for each response and silences success entries only; failures and
    // decoding warnings are logged regardless. With no switch, logging is on.
    if (runtimeOptions_.isResponseLoggingDisabled && runtimeOptions_.isResponseLoggingDisabled()) return;
    environment_.log->debug(NetworkLogText::successEntry({request, urlRequest, urlResponse, responseData, duration},
                                                         NetworkLogText::currentBuild()),
                            "logSuccess(request:urlRequest:urlResponse:responseData:duration:)");
}

void VurizNetworker::logFailure(const NetworkRequest& request, const std::optional<HTTP::URLRequest>& urlRequest,
                                const std::optional<HTTP::HTTPURLResponse>& urlResponse,
                                const std::optional<Bytes>& responseData, const HTTP::HTTPClientError& error,
                                double duration) const {
    // Cancellations are logged at the same level as other failures, but under their own kind, so a
    // reader can tell a deliberate stop from a broken request.
    environment_.log->warning(
        NetworkLogText::failureEntry({request, urlRequest, urlResponse, responseData, duration}, error,
                                     error.isExplicitlyCancelledError() ? NetworkLogText::FailureKind::cancelled
                                                                        : NetworkLogText::FailureKind::failed,
                                     NetworkLogText::currentBuild()),
        "logFailure(request:urlRequest:urlResponse:responseData:error:duration:)");
}

void VurizNetworker::logDecodingWarning(const NetworkRequest& request, const Foundation::Error& error,
                                        std::string_view label) const {
    environment_.log->warning(NetworkLogText::decodingWarning(request, error, label),
                              "logDecodingWarning(for:error:label:)");
}

}  // namespace VurizNetworking

namespace VurizNetworking {
namespace {

// A stream that yields one error and finishes.
RawEventStream failedStream(const NetworkError& error) {
    // The error and the end of the stream are both put in before the caller receives it, so a
    // reader meets one error event and then the end, and is not left waiting.
    auto [stream, continuation] = RawEventStream::makeStream();
    continuation.yield(APIStreamEvent<APIEventMessage>::error(std::make_shared<NetworkError>(error)));
    continuation.finish();
    return stream;
}

}  // namespace

// The common first half of the stream calls: encode the parameters, build the request and fold
// both kinds of failure into one NetworkError. Streams take no options, so the defaults apply to
// encoding.
Foundation::Result<std::shared_ptr<APIRequest>, NetworkError> VurizNetworker::streamRequest(
    const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
    const RequestParameters& parameters) const {
    using R = Foundation::Result<std::shared_ptr<APIRequest>, NetworkError>;
    std::optional<Parameters> dictionary;
    if (auto failure = encodeParameters(parameters, APIRequestOptions(), dictionary)) {
        // Sending the stream without the parameters would report a request nobody asked for.
        return R::failure(std::move(*failure));
    }
    auto made = APIRequest::make(endpoint, version, method, std::move(dictionary), retries, std::nullopt, apiBaseURL());
    if (const auto* refusal = made.asFailure()) {
        return R::failure(NetworkError::encoding(std::make_shared<APIURLError>(*refusal)));
    }
    return R::success(*made.asSuccess());
}

EventSourceProvider VurizNetworker::eventSourceProvider() const {
    // An injected provider wins even during unit tests. The live one is given the unit test check
    // because streams do not pass through perform, where the other calls are stopped.
    if (environment_.eventSourceProvider) return *environment_.eventSourceProvider;
    return liveEventSourceProvider(environment_.isRunningUnitTests);
}

RawEventStream VurizNetworker::eventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method,
                                           APIVersion version, bool retries, const RequestParameters& parameters) {
    auto made = streamRequest(endpoint, method, version, retries, parameters);
    // A request that could not be built shows up as an event in the stream, so callers have one
    // place to look for errors.
    if (const auto* error = made.asFailure()) return failedStream(*error);
    return APIEventStreamSession<APIEventMessage>::make(**made.asSuccess(), authenticator_, eventSourceProvider())
        .stream;
}

std::shared_ptr<APIEventStreamTask> VurizNetworker::openEventStream(const APIEndpoint& endpoint,
                                                                    const HTTP::HTTPMethod& method, APIVersion version,
                                                                    bool retries, const RequestParameters& parameters,
                                                                    APIEventSourceHandlers handlers) {
    auto made = streamRequest(endpoint, method, version, retries, parameters);
    if (const auto* error = made.asFailure()) {
        // The error is posted instead of called directly, so a caller on the main thread gets the
        // null task back before its handler runs. Only onError is copied, because the handlers
        // parameter is gone by then.
        Dispatch::mainQueue()->async([onError = handlers.onError, failure = std::make_shared<NetworkError>(*error)] {
            if (onError) onError(failure);
        });
        // Null means that no stream was opened and there is nothing to cancel; the posted error
        // gives the reason.
        return nullptr;
    }
    return APIEvents::perform(**made.asSuccess(), eventSourceProvider(), authenticator_, std::move(handlers));
}

RawEventStream VurizNetworker::uploadEventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method,
                                                 APIVersion version, bool retries, const FormFields& fields,
                                                 const APIMultipartParameters& multipart) {
    // No parameters are passed on because the fields travel in the multipart body assembled below.
    auto made = streamRequest(endpoint, method, version, retries, std::nullopt);
    if (const auto* error = made.asFailure()) return failedStream(*error);
    auto request = *made.asSuccess();
    HTTP::MultipartFormData form;
    std::vector<std::uint8_t> body;
    // Adding a file part or encoding the form can throw; either case becomes a failed stream and
    // no connection is opened.
    try {
        // Text fields are added before the data and file parts, and each group keeps the order it
        // was given in.
        for (const auto& [name, text] : fields) form.append(std::vector<std::uint8_t>(text.begin(), text.end()), name);
        for (const auto& part : multipart.parts) {
            if (const auto* data = part.asData()) {
                form.append(data->data, data->name);
            } else if (const auto* file = part.asFile()) {
                form.append(std::filesystem::path(file->url.path()), file->name, file->fileName, file->mimeType);
            }
        }
        // The whole form is encoded into memory, file contents included, so large files cost as
        // much memory as their size. The ordinary upload passes the session an encoding threshold
        // instead.
        body = form.encode();
    } catch (const std::exception& error) { return failedStream(NetworkError::encoding(errorPointer(error))); }
    // Body and content type must come from the same form, since the content type names the
    // boundary that separates the parts. The override also has to be set before the session below
    // is made from the request.
    request->setBodyOverride(APIRequest::BodyOverride{std::move(body), form.contentType()});
    return APIEventStreamSession<APIEventMessage>::make(*request, authenticator_, eventSourceProvider()).stream;
}

}  // namespace VurizNetworking
