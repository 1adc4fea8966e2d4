// The state of one request and the steps of its attempts; shared by Request.cpp and Session.cpp.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Queue.h"
#include "Dispatch/Scheduler.h"
#include "HTTP/Request.h"
#include "HTTP/Session.h"
#include "TransferEngine.h"

namespace HTTP {

struct Session::Core {
    SessionConfiguration configuration;
    std::shared_ptr<Dispatch::Scheduler> scheduler;
    std::shared_ptr<Dispatch::Queue> rootQueue;
    std::unique_ptr<detail::TransferEngine> engine;
};

// Checks a response; returns the failure, or none when the response passes.
using Validator = std::function<std::optional<HTTPClientError>(const URLRequest&, const HTTPURLResponse&,
                                                               const std::vector<std::uint8_t>&)>;

struct Request::Impl {
    enum class Phase { initialized, resumed, finished };

    std::shared_ptr<Session> session;
    std::shared_ptr<Session::Core> core;
    std::shared_ptr<RequestInterceptor> interceptor;
    // Makes the URL request of the first attempt (encoding, multipart form) when it was not made
    // beforehand; throws HTTPClientError.
    std::function<URLRequest()> makeRequest;
    // Runs once when the request finishes (removes a temporary upload file).
    std::function<void()> cleanup;
    // Whether `makeRequest` is cheap enough to run on the caller's thread (no form to encode).
    bool makesRequestCheaply = false;

    mutable std::mutex mutex;
    Phase phase = Phase::initialized;
    bool cancelled = false;
    unsigned retryCount = 0;
    std::vector<Validator> validators;
    // The URL request every attempt starts from, once made.
    std::optional<URLRequest> baseRequest;
    // Every attempt's URL request, in order. An entry stays where it is as later ones are added: the
    // transfer of an attempt reads its request (and body) in place.
    std::deque<URLRequest> requests;
    std::optional<HTTPURLResponse> response;
    std::optional<HTTPURLResponse> earlyResponse;  // see `DataResponse::earlyResponse`
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<HTTPClientError> error;
    std::optional<std::uint64_t> transferId;
    std::shared_ptr<Dispatch::ScheduledAction> pendingRetry;
    std::chrono::steady_clock::time_point startTime;
    std::shared_ptr<Request> keepAlive;  // set while running
    std::vector<Dispatch::CancellationRegistration> registrations;

    std::shared_ptr<Dispatch::Queue> completionQueue;
    DataResponseOptions options;
    std::function<void(DataResponse)> completion;
};

namespace detail {
// Makes a data request whose URL request is `request`, or, without one, comes from `makeRequest`.
std::shared_ptr<DataRequest> makeDataRequest(std::shared_ptr<Session> session, std::shared_ptr<Session::Core> core,
                                             std::shared_ptr<RequestInterceptor> interceptor,
                                             std::function<URLRequest()> makeRequest, std::function<void()> cleanup,
                                             bool makesRequestCheaply,
                                             std::optional<URLRequest> request = std::nullopt);
}  // namespace detail

}  // namespace HTTP
