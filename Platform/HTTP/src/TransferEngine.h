// TransferEngine: runs HTTP transfers with the transfer library's multi interface on one background
// thread.
//
// `start` hands a transfer to the thread and returns its id; `cancel` aborts it. When nothing else is
// queued, `start` sends a plain (not streamed) request from the caller's thread itself, and the thread
// wakes only for the answer: one hand-off per request instead of two. For a transfer that completes on
// the main queue, started on the main thread (or while the main queue's loop leads), not even that:
// the thread stays out of its socket (taking it back within a second while that loop is busy elsewhere),
// the main queue's loop takes the answer, and an answer that came
// while the request went out is completed through a main-queue work item. Each transfer ends
// exactly once with a TransferOutcome passed to its `done` callback, on the engine thread (callers
// hop to their own queue), or on the main queue's loop for a transfer that completes there. Connections stay in the engine's pool between transfers and are reused.
// The idle time-out is measured here: a transfer with no bytes moving for `timeout` seconds ends
// with timedOut, and so does one still running at the settings' resource time-out. A body past the
// settings' maximum (a streamed one counted as a whole) ends the transfer with tooLarge. An answer
// cut off before its end (a dropped connection) is a failure, whatever its status.
// Redirects are followed here, each hop judged before any connection to it: only 307 and 308 for a
// request with a body (301, 302 and 303 would turn it into a GET without one: for such a request the
// redirect is the answer), only to https or to plain http on a loopback host (and never from https
// to http), at most 16 hops; a hop to another origin carries only the headers that describe the
// content, none of the caller's credentials. A redirect not followed is the transfer's answer. Destroying the engine cancels every running transfer and stops the thread
// (when the last reference goes away on the engine thread itself, the thread finishes on its own);
// a transfer started while it stops, even from a `done` callback of that last round, still completes
// once, with `cancelled`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HTTP/HTTPURLResponse.h"
#include "HTTP/URLRequest.h"

namespace HTTP::detail {

struct TransferOutcome {
    bool cancelled = false;
    // The transfer library's result code (0 = success) and the OS error it saw.
    int curlCode = 0;
    long osErrno = 0;
    bool timedOut = false;
    bool tooLarge = false;
    // The response, when headers arrived.
    std::optional<HTTPURLResponse> response;
    std::vector<std::uint8_t> body;
};

struct TransferSettings {
    std::optional<std::string> certificateAuthorityFile;
    std::uint64_t maximumResponseBytes = 0;
    // Seconds a transfer may take in all, redirects included (0: no limit beyond the idle time-out).
    double resourceTimeout = 0;
};

// Hooks of a streamed transfer (server-sent events): the body is handed over as it arrives instead of
// being collected, and the final response head is announced before any of it.
struct TransferStream {
    // Called once on the engine thread when the head of the final response (not an interim or a
    // followed redirect) has arrived; returning false ends the transfer.
    std::function<bool(const HTTPURLResponse&)> onResponse;
    // Called on the engine thread with each piece of the body.
    std::function<void(std::string_view)> onData;
};

class TransferEngine {
public:
    explicit TransferEngine(TransferSettings settings);
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // Queues `request` for transfer; `done` runs once on the engine thread (on the caller's when the
    // engine has already stopped). Returns the transfer's id.
    // With `stream`, the body goes to its hooks and the outcome's body stays empty.
    std::uint64_t start(URLRequest request, std::function<void(TransferOutcome)> done, TransferStream stream = {});
    // Like `start`, but reads `request` where it is instead of taking it: a large body is sent without
    // a copy. The caller keeps `request` alive and unchanged until `done` runs.
    // With `completesOnMainQueue` (`done` only hands the outcome on to the main queue), the main
    // queue's loop may drive the transfer itself while it waits for work, so `done` may also run there.
    // With `keptBodyBytes`, at most that many bytes of the body are read: the transfer stops there and
    // completes with them, as if the body ended.
    std::uint64_t startBorrowing(const URLRequest& request, std::function<void(TransferOutcome)> done,
                                 bool completesOnMainQueue = false, std::uint64_t keptBodyBytes = 0);
    // Aborts the transfer `id` if it is still running; its `done` gets `cancelled`.
    void cancel(std::uint64_t id);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace HTTP::detail
