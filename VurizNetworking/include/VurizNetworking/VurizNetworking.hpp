// VurizNetworking: the interface of the API client that features are written against, implemented by
// the live networker (`VurizNetworker`) and the test double (`MockVurizNetworking`).
//
// Operations: a decoded request to an endpoint (`request`), a request whose answer is only success
// or failure (`send`), a decoded request to a full URL (`request` with a URL), a raw-bytes request
// (`requestData`) and a multipart upload (`upload`). None throws: each finishes once, through its
// completion, with a `Result` carrying the value or a `NetworkError`. Cancelling the token cancels
// the request (the result is then `cancelled`). Completions run on the implementation's own queue,
// never on the main queue. Parameters are any encodable value, turned into a JSON object before
// sending; one that is not an object fails the call with `encoding`. The typed templates below
// wrap the type-erased operations; `requestOrThrow` and `sendOrThrow` hand the failure over as a
// thrown `NetworkError` instead of a `Result`.
//
//   networker->request<Course>(APIEndpoint::course("c1"), HTTP::HTTPMethod::get(), APIVersion::v2, true,
//                              std::nullopt, [](NetworkResult<Course> result) { … });
#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Foundation/Result.h"
#include "HTTP/HTTPMethod.h"
#include "VurizFoundation/AnyEncodable.h"
#include "Reactive/AsyncStream.h"
#include "VurizNetworking/APICategory.hpp"
#include "VurizNetworking/APIEvents.hpp"
#include "VurizNetworking/APIEndpoint.hpp"
#include "VurizNetworking/APIMultipartParameters.hpp"
#include "VurizNetworking/APIRequestOptions.hpp"
#include "VurizNetworking/ExpectedType.hpp"
#include "VurizNetworking/NetworkError.hpp"

namespace VurizNetworking {

template <typename T>
using NetworkResult = Foundation::Result<T, NetworkError>;
// An answer before it is turned into the caller's type (an empty `std::any` is an absent value).
using AnyNetworkResult = NetworkResult<std::any>;
// The parameters of a call: any encodable value, or none.
using RequestParameters = std::optional<VurizFoundation::AnyEncodable>;
// Extra headers of a URL request: name to value.
using HeaderDictionary = std::map<std::string, std::string>;
using Bytes = std::vector<std::uint8_t>;
// An event stream of raw messages (the typed forms convert each element).
using RawEventStream = Reactive::AsyncStream<APIStreamEvent<APIEventMessage>>;
// The text fields of a multipart event stream: name to text, sent in name order.
using FormFields = std::map<std::string, std::string>;
// The outcome of a throwing call, as a task's outcome carries it: the value, or the thrown error
// (always a `NetworkError`); `std::rethrow_exception` throws it.
template <typename T>
using ThrowingOutcome = std::variant<T, std::exception_ptr>;

class VurizNetworking {
public:
    virtual ~VurizNetworking() = default;

    // Sends an endpoint request and answers with the body decoded as `expected`.
    virtual void request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                         const RequestParameters& parameters, const APIRequestOptions& options,
                         const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                         Dispatch::CancellationToken token = {}) = 0;
    // Sends an endpoint request and answers with success or failure only.
    virtual void send(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                      const RequestParameters& parameters, const APIRequestOptions& options,
                      std::function<void(NetworkResult<void>)> completion, Dispatch::CancellationToken token = {}) = 0;
    // Sends a request to a full URL and answers with the body decoded as `expected`.
    virtual void request(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                         const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                         const APIRequestOptions& options, const ExpectedType& expected,
                         std::function<void(AnyNetworkResult)> completion, Dispatch::CancellationToken token = {}) = 0;
    // Sends a request to a full URL and answers with the raw body.
    virtual void requestData(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                             const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                             const APIRequestOptions& options, std::function<void(NetworkResult<Bytes>)> completion,
                             Dispatch::CancellationToken token = {}) = 0;
    // Uploads a multipart form to an endpoint and answers with the body decoded as `expected`.
    virtual void upload(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                        const RequestParameters& parameters, const APIMultipartParameters& multipart,
                        const ExpectedType& expected, std::function<void(AnyNetworkResult)> completion,
                        Dispatch::CancellationToken token = {}) = 0;

    // Opens an event stream on an endpoint. Parameters that cannot be encoded give a stream with one
    // `encoding` error. Elements arrive on the main queue.
    virtual RawEventStream eventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version,
                                       bool retries, const RequestParameters& parameters) = 0;
    // Opens an event stream reporting to `handlers` on the main queue; returns the handle that stops it,
    // or null when none could be opened (then `onError` hears why).
    virtual std::shared_ptr<APIEventStreamTask> openEventStream(const APIEndpoint& endpoint,
                                                                const HTTP::HTTPMethod& method, APIVersion version,
                                                                bool retries, const RequestParameters& parameters,
                                                                APIEventSourceHandlers handlers) = 0;
    // Opens an event stream whose request body is a multipart form: the fields, then the parts.
    virtual RawEventStream uploadEventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method,
                                             APIVersion version, bool retries, const FormFields& fields,
                                             const APIMultipartParameters& multipart) = 0;

    // Typed event streams.
    template <typename T>
    Reactive::AsyncStream<APIStreamEvent<T>> eventStream(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method,
                                                         APIVersion version, bool retries,
                                                         const RequestParameters& parameters) {
        return typedStream<T>(eventStream(endpoint, method, version, retries, parameters));
    }
    template <typename T>
    Reactive::AsyncStream<APIStreamEvent<T>> uploadEventStream(const APIEndpoint& endpoint,
                                                               const HTTP::HTTPMethod& method, APIVersion version,
                                                               bool retries, const FormFields& fields,
                                                               const APIMultipartParameters& multipart) {
        return typedStream<T>(uploadEventStream(endpoint, method, version, retries, fields, multipart));
    }

    // Typed forms.
    template <typename T>
    void request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                 const RequestParameters& parameters, const APIRequestOptions& options,
                 std::function<void(NetworkResult<T>)> completion, Dispatch::CancellationToken token = {}) {
        request(endpoint, method, version, retries, parameters, options, ExpectedType::of<T>(),
                typed(std::move(completion)), std::move(token));
    }
    // With default options.
    template <typename T>
    void request(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                 const RequestParameters& parameters, std::function<void(NetworkResult<T>)> completion,
                 Dispatch::CancellationToken token = {}) {
        request<T>(endpoint, method, version, retries, parameters, APIRequestOptions(), std::move(completion),
                   std::move(token));
    }
    template <typename T>
    void request(const std::string& url, const HTTP::HTTPMethod& method, bool retries,
                 const RequestParameters& parameters, const std::optional<HeaderDictionary>& headers,
                 const APIRequestOptions& options, std::function<void(NetworkResult<T>)> completion,
                 Dispatch::CancellationToken token = {}) {
        request(url, method, retries, parameters, headers, options, ExpectedType::of<T>(), typed(std::move(completion)),
                std::move(token));
    }
    template <typename T>
    void upload(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                const RequestParameters& parameters, const APIMultipartParameters& multipart,
                std::function<void(NetworkResult<T>)> completion, Dispatch::CancellationToken token = {}) {
        upload(endpoint, method, version, retries, parameters, multipart, ExpectedType::of<T>(),
               typed(std::move(completion)), std::move(token));
    }
    // `send` with default options.
    void send(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
              const RequestParameters& parameters, std::function<void(NetworkResult<void>)> completion,
              Dispatch::CancellationToken token = {}) {
        send(endpoint, method, version, retries, parameters, APIRequestOptions(), std::move(completion),
             std::move(token));
    }
    // Throwing forms: `request` and `send` whose completion gets the value, or the very `NetworkError`
    // the plain form would have given as a thrown error.
    template <typename T>
    void requestOrThrow(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                        const RequestParameters& parameters, const APIRequestOptions& options,
                        std::function<void(ThrowingOutcome<T>)> completion, Dispatch::CancellationToken token = {}) {
        request<T>(endpoint, method, version, retries, parameters, options,
                   std::function<void(NetworkResult<T>)>([completion = std::move(completion)](NetworkResult<T> result) {
                       if (const auto* error = result.asFailure()) {
                           completion(ThrowingOutcome<T>(std::in_place_index<1>, std::make_exception_ptr(*error)));
                       } else {
                           completion(ThrowingOutcome<T>(std::in_place_index<0>, std::move(*result.asSuccess())));
                       }
                   }),
                   std::move(token));
    }
    void sendOrThrow(const APIEndpoint& endpoint, const HTTP::HTTPMethod& method, APIVersion version, bool retries,
                     const RequestParameters& parameters, const APIRequestOptions& options,
                     std::function<void(ThrowingOutcome<std::monostate>)> completion,
                     Dispatch::CancellationToken token = {}) {
        send(
            endpoint, method, version, retries, parameters, options,
            [completion = std::move(completion)](NetworkResult<void> result) {
                if (const auto* error = result.asFailure()) {
                    completion(
                        ThrowingOutcome<std::monostate>(std::in_place_index<1>, std::make_exception_ptr(*error)));
                } else {
                    completion(ThrowingOutcome<std::monostate>(std::in_place_index<0>));
                }
            },
            std::move(token));
    }
    // `requestData` without retries.
    void requestData(const std::string& url, const HTTP::HTTPMethod& method, const RequestParameters& parameters,
                     const std::optional<HeaderDictionary>& headers, const APIRequestOptions& options,
                     std::function<void(NetworkResult<Bytes>)> completion, Dispatch::CancellationToken token = {}) {
        requestData(url, method, false, parameters, headers, options, std::move(completion), std::move(token));
    }

private:
    // Converts each raw element to `T`'s; ending the iteration of the result ends the raw stream.
    template <typename T>
    static Reactive::AsyncStream<APIStreamEvent<T>> typedStream(const RawEventStream& raw) {
        if constexpr (std::is_same_v<T, APIEventMessage>) {
            return raw;
        } else {
            auto [typed, continuation] = Reactive::AsyncStream<APIStreamEvent<T>>::makeStream();
            auto subscription = std::make_shared<Reactive::AnyCancellable>(raw.subscribe(
                [continuation](APIStreamEvent<APIEventMessage> element) {
                    if (const auto* event = element.template as<APIStreamEvent<APIEventMessage>::Event>()) {
                        continuation.yield(APIStreamEvent<T>::from(event->rawMessage));
                    } else if (const auto* error = element.template as<APIStreamEvent<APIEventMessage>::Error>()) {
                        continuation.yield(APIStreamEvent<T>::error(error->error));
                    } else if (element.template as<APIStreamEvent<APIEventMessage>::Opened>()) {
                        continuation.yield(APIStreamEvent<T>::opened());
                    } else if (element.template as<APIStreamEvent<APIEventMessage>::Closed>()) {
                        continuation.yield(APIStreamEvent<T>::closed());
                    }
                },
                [continuation](Reactive::StreamTermination) { continuation.finish(); }));
            continuation.setOnTermination([subscription](Reactive::StreamTermination how) {
                if (how == Reactive::StreamTermination::cancelled) subscription->cancel();
            });
            return typed;
        }
    }

    template <typename T>
    static std::function<void(AnyNetworkResult)> typed(std::function<void(NetworkResult<T>)> completion) {
        return [completion = std::move(completion)](AnyNetworkResult result) {
            if (const auto* error = result.asFailure()) {
                completion(NetworkResult<T>::failure(*error));
            } else {
                completion(NetworkResult<T>::success(std::any_cast<T>(*result.asSuccess())));
            }
        };
    }
};

}  // namespace VurizNetworking
