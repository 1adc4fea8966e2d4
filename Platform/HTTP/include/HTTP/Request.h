// Request / DataRequest: one HTTP request of a session, with all its attempts.
//
// A request is made by `Session::request` or `Session::upload` and starts when its response handler is
// attached (`responseData`) or `resume()` is called. Each attempt runs the request modifier, then the
// interceptor's adapters, then the transfer; a failed attempt (transfer error or rejected by
// validation) is offered to the interceptor's retriers, which may send it again at once or after a
// delay on the session's scheduler. The request keeps its retry count, every URL request it sent and
// the last response. `cancel()` aborts a transfer in flight (or a pending retry) and finishes the
// request with `explicitlyCancelled`; the retriers are not asked. Thread-safe.
//
//   session->request(url)->validate()->responseData(queue, {}, [](HTTP::DataResponse r) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Result.h"
#include "HTTP/HTTPClientError.h"
#include "HTTP/HTTPMethod.h"
#include "HTTP/HTTPURLResponse.h"
#include "HTTP/URLRequest.h"

namespace Dispatch {
class Queue;
class CancellationToken;
}  // namespace Dispatch

namespace HTTP {

class Session;

// The outcome of a data request.
struct DataResponse {
    // The last URL request sent, if any.
    std::optional<URLRequest> request;
    // The last response, if one arrived.
    std::optional<HTTPURLResponse> response;
    // The head of a success the server sent to the last attempt before it had the whole body, when the
    // body then never reached it whole (the connection ended first, the body stopped being sent, or
    // none of it moved until the time-out): no response, and the request failed, but the server
    // answered: a caller may take it that this server cannot take this body whole.
    std::optional<HTTPURLResponse> earlyResponse;
    // The body of the last response, if one arrived and the request failed. On success the body is
    // the result's value instead: a body is held once, never copied.
    std::optional<std::vector<std::uint8_t>> data;
    // The body, or why the request failed.
    Foundation::Result<std::vector<std::uint8_t>, HTTPClientError> result =
        Foundation::Result<std::vector<std::uint8_t>, HTTPClientError>::success();
    // Seconds from the start of the first attempt to the end of the last.
    double duration = 0;
};

// Which empty bodies count as a success.
struct DataResponseOptions {
    // Status codes whose answer may have an empty body.
    std::set<int> emptyResponseCodes{200, 204, 205};
    // Methods whose answer may have an empty body.
    std::set<HTTPMethod> emptyRequestMethods{HTTPMethod::head()};
    // For an answer only its first bytes matter to (an acknowledgement): at most this many bytes of
    // the body (and no more than the session's maximum) are read and kept, for no longer than the
    // request's time-out from the answer's head, and the answer counts as complete with them, however
    // long it is or slowly it comes (0: the whole body, up to the session's maximum).
    std::uint64_t keptBodyBytes = 0;
    // Called on the completion queue as soon as the head of an attempt's final answer has arrived,
    // before its body, for a caller to whom the status is the verdict (a 2xx accepted what was sent,
    // whatever becomes of the body); the completion follows as usual. The final answer is the
    // server's own to the whole request: never a proxy's answer to CONNECT, an interim answer or a
    // redirect that is followed. A success the server sends before it has read the body is announced
    // only once the body was sent whole and acknowledged (the request goes on sending it meanwhile);
    // if the connection breaks before, the attempt fails with a bad server response instead, and if
    // the request's time-out passes with no more of the body acknowledged, it times out (either way
    // with that success in `DataResponse::earlyResponse`).
    std::function<void(const HTTPURLResponse&)> onResponseHead;
    // Called on the completion queue once in an attempt, as soon as the next hop (the server, or the
    // proxy through one) has acknowledged bytes of the request's body: the connection works and the
    // body is on its way, whatever then becomes of it. An attempt that never connects, or hangs in a
    // name look-up, a handshake or a proxy's CONNECT, never calls it.
    std::function<void()> onBodyMoving;
};

class Request : public std::enable_shared_from_this<Request> {
public:
    virtual ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Returns the number of retries made so far.
    unsigned retryCount() const;
    // Returns every URL request sent, oldest first.
    std::vector<URLRequest> requests() const;
    // Returns the URL request of the latest attempt, or none before the first.
    std::optional<URLRequest> lastRequest() const;
    // Returns the latest response, or none.
    std::optional<HTTPURLResponse> response() const;
    // Returns the failure of the latest attempt, or none.
    std::optional<HTTPClientError> error() const;
    // Returns whether cancel() was called.
    bool isCancelled() const;
    // Returns whether the request has finished.
    bool isFinished() const;

    // Starts the request if it has not started; does nothing otherwise.
    void resume();
    // Cancels the request: aborts the transfer or pending retry; the request finishes with
    // explicitlyCancelled. Does nothing once finished.
    void cancel();
    // Cancels the request when `token` is cancelled (at once when it already is).
    void cancelWhen(const Dispatch::CancellationToken& token);

    struct Impl;

protected:
    explicit Request(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

class DataRequest final : public Request {
public:
    // Adds the default validation: status 200 to 299 and, when the request's Accept header names
    // media types, a response Content-Type that matches one of them. Returns this request, for chaining.
    std::shared_ptr<DataRequest> validate();
    // Adds a validation of the status code against `acceptableStatusCodes`.
    std::shared_ptr<DataRequest> validate(std::set<int> acceptableStatusCodes);

    // Starts the request and calls `completion` on `queue` once it finished: without retriers the
    // transfer's end goes straight to `queue`, which validates and completes there (one hand-off; the
    // body moves from the transfer into the response without a copy). An empty body is a success only
    // for the codes and methods `options` allow; otherwise the result is responseSerializationFailed.
    // May be called once per request.
    void responseData(std::shared_ptr<Dispatch::Queue> queue, DataResponseOptions options,
                      std::function<void(DataResponse)> completion);

    explicit DataRequest(std::shared_ptr<Impl> impl) : Request(std::move(impl)) {}
};

}  // namespace HTTP
