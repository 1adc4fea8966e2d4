// TransferEngine: runs HTTP transfers with the transfer library's multi interface on one background
// thread. `start` hands a transfer over and returns its id; `cancel` aborts it.
//
// Completion: each transfer ends exactly once, with a TransferOutcome passed to its `done`, on the
// engine's thread (callers hop to their own queue); one started while the engine stops ends
// `cancelled`, even when a `done` of the last round starts it.
//
// Starting: with nothing else queued, a plain (not streamed) request is sent from the caller's thread,
// and the engine's thread wakes only for the answer.
//
// The main queue: while its loop has nothing to run and every running transfer completes on it, that
// loop waits for the answers and drives the library itself, so their `done` runs on it.
//
// Connections stay in the engine's pool between transfers and are reused. No connection to a
// loopback host goes through a proxy.
//
// Limits: a transfer with no bytes moving for its request's time-out ends with timedOut, and so does
// one still running at the settings' resource time-out. A body (decoded) past the settings' maximum
// ends the transfer with tooLarge. An answer cut off before its end is a failure, whatever its status.
//
// Redirects are followed here, each hop judged before any connection to it: 307 and 308 always, 301,
// 302 and 303 only for a GET or a HEAD; only to https, or to plain http on a loopback host from a hop
// that was plain http; to another origin only when the request allows it, and then with only the
// headers that describe the content; at most 16 hops. A redirect not followed is the answer.
//
// Destroying the engine cancels every running transfer and stops its thread (the thread finishes on
// its own when the last reference goes away on it).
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
