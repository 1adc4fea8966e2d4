// TransferEngine: runs HTTP transfers with the transfer library's multi interface. One thread, the
// engine's, owns the library's multi handle and does all of the library's work; other threads hand it
// starts and cancellations through a queue and an eventfd. `start` hands a transfer over and returns
// its id; `cancel` aborts it.
//
// Where `done` runs: each transfer ends exactly once, and its `done` then runs with the outcome on the
// queue named when it was started, never on the engine's thread, whatever ended it (an answer, a
// failure, `cancel`, or the engine stopping, which ends what is still running `cancelled`, and a
// transfer started while or after it stops too), until the process's end (below). A stream's hooks are no completion: they run on the
// engine's thread as the answer arrives (see TransferStream).
//
// A request with a body goes over HTTP/1.1 (HTTP/2 brings an upload nothing, and the transfer library
// stalls an HTTP/2 body once the server's complete answer has come); any other offers HTTP/2 over TLS
// too. A server that speaks HTTP/2 alone refuses a handshake offering HTTP/1.1 alone: the hop is made
// again offering both, as is every later hop of the engine's to that origin.
//
// Connections stay in the engine's pool between transfers and are reused. Each hop is judged by the
// loopback rule (HTTP/Loopback.h): a transfer to plain http off this machine or to an address that
// names no host fails before any connection (unsupported protocol, could not connect), and no
// connection to a loopback host goes through a proxy.
//
// Limits: a transfer with no bytes moving for its request's time-out ends with timedOut, and so does
// one still running at the settings' resource time-out; one that keeps only the first bytes of its
// body instead completes with them once its answer's head has arrived and either limit passes. Time-outs are judged on the sockets' evidence:
// before a transfer fails for time, every answer already waiting on a socket is read, so a spell in
// which the engine's thread was busy (decoding another answer) never fails a transfer whose server
// answered in time. A body (decoded) past the settings' maximum ends the transfer with tooLarge, and
// so do its bytes on the wire past that maximum and a little more, which bounds the work of decoding
// a compressed body that yields little or nothing. An answer cut off before its end is a failure,
// whatever its status. A transfer that cannot go on costs no CPU while it waits, whatever it waits
// for (the server to read, to open an HTTP/2 window, or nothing the library will ever do): the
// engine's thread wakes for what the peer does, and, while the library asks to write and writes
// nothing, at pauses that double up to a second.
//
// The answer is the server's own final response to the whole request: never a proxy's answer to
// CONNECT (a tunnel refused, or one that fails after it was established, ends the transfer without a
// response) or an interim head. A server may answer before it has read the body (HTTP lets it): a
// success that comes before the body was sent whole and acknowledged is held, and the transfer goes
// on sending the body. The success is the answer once the library has sent every byte of the body and
// the next hop has acknowledged every byte written to the connection up to the body's end, then
// announced, whether the transfer is still running or the library has ended it (the engine then waits
// for that acknowledgement, within the request's time-out, keeping the connection open if the library
// closes it). If the connection breaks first, the library stops sending (the server said it closes
// the connection), or the time-out passes (looked at once more then), there is no answer: the
// transfer fails, `answeredEarly`. A refusal sent early is the answer at once: the library stops
// sending the body.
//
// A transfer that ends before the next hop has acknowledged its body whole (cancelled, timed out,
// failed, or ended with its engine or the process) resets the connection the body went on: what was
// still queued of it is dropped, and the peer (the proxy, through one) sees a reset, never the end of
// a request it could complete after the caller was told the request failed, or after the process has
// gone; the library takes no later request on that connection. The process dying does so too: from
// just before a request with a body is sent until its body is acknowledged whole, closing its socket
// resets the connection. Over HTTP/2 the library resets the transfer's stream instead, unless the end
// of the body was sent already; and a connection that still carries other streams, which a reset
// would fail, is left to the stream's reset whatever was sent (a body whose end was on its way may
// then still reach the server whole). A connection whose bodies all reached the peer closes as usual.
//
// Where the program's background work is cut off at a deadline (`Dispatch::backgroundWorkDeadline`:
// a host's time limit, at which its process ends), no upload completes a request the program could
// not learn of in time: the end of a body is handed to the connection only while there is time for
// the answer to come before the deadline (a round trip and a retransmission time-out on each way, as
// the connection measures them, and the engine's longest wait between looks; one time-out where the
// server has answered already and only the body's acknowledgement is awaited). Past that moment the
// end is held back, and an upload whose end has not left this machine is given up; at the deadline,
// so is every upload whose body was not acknowledged whole, looked at once more first (one
// acknowledged whole goes on, and its answer counts). An upload given up resets its connection (the
// proxy's, through one; over HTTP/2 only where it carries no other stream, as above), is out of the
// library, and ends only when it is cancelled, its time-out passes, or the engine stops: whatever the library made of it (a server's
// answer to a request it never had whole) is no answer. Without such a deadline nothing is held back.
//
// Redirects are followed here, each hop judged before any connection to it: 307 and 308 always, 301,
// 302 and 303 only for a GET or a HEAD; only where the loopback rule lets a hop go (https, or plain http
// on a loopback host from a hop that was plain http); to another origin only when the request allows
// it, and then with only the headers that describe the content; at most 16 hops. A redirect not followed is the answer.
//
// Destroying the engine cancels every running transfer and stops its thread (the thread finishes on
// its own when the last reference goes away on it). The process's end (`Dispatch::endBackgroundWork`)
// stops every engine and joins its thread, then cleans the transfer library up: nothing of it runs
// while static objects are destroyed. What was still running then ends without its `done` (nothing
// waits for it any more; it is kept, neither run nor destroyed, until the process is gone), and so
// does every transfer started later.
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

namespace Dispatch {
class Queue;
}  // namespace Dispatch

namespace HTTP::detail {

struct TransferOutcome {
    bool cancelled = false;
    // The transfer library's result code (0 = success) and the OS error it saw.
    int curlCode = 0;
    long osErrno = 0;
    bool timedOut = false;
    bool tooLarge = false;
    // The server answered with a success before the request's body was sent whole and acknowledged,
    // and the body never was: no answer. `earlyAnswer` is that success's head.
    bool answeredEarly = false;
    std::optional<HTTPURLResponse> earlyAnswer;
    // The response, when the head of a final one arrived.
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
// being collected, and the final response head is announced before any of it. Both run on the
// engine's thread, before the transfer's `done`.
struct TransferStream {
    // Called once when the head of the final response (not an interim or a followed redirect) has
    // arrived; returning false ends the transfer.
    std::function<bool(const HTTPURLResponse&)> onResponse;
    // Called with each piece of the body.
    std::function<void(std::string_view)> onData;
};

class TransferEngine {
public:
    explicit TransferEngine(TransferSettings settings);
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // Queues `request` for transfer; `done` runs once on `queue` (never null). Returns the transfer's id.
    // With `stream`, the body goes to its hooks and the outcome's body stays empty.
    std::uint64_t start(URLRequest request, std::shared_ptr<Dispatch::Queue> queue,
                        std::function<void(TransferOutcome)> done, TransferStream stream = {});
    // Like `start`, but reads `request` where it is instead of taking it: a large body is sent without
    // a copy. The caller keeps `request` alive and unchanged until `done` runs.
    // With `keptBodyBytes`, at most that many bytes of the body (and no more than the maximum) are
    // read, for no longer than the request's time-out counted from the answer's head (the body of an
    // answer whose status is all that matters may trickle for ever): the transfer stops at either and
    // completes with what it kept, as if the body ended. `onHead`, when given, runs once on the
    // engine's thread as the head of the final answer (not an interim one or a followed redirect)
    // has arrived, before its body. `onBodyMoving`, when given, runs once on the engine's thread as
    // the next hop (the server, or the proxy through one) has acknowledged bytes of the request's
    // body, its head and whatever went before not counted: the connection works and the body is on
    // its way. A request that never connects, or hangs in a handshake or a proxy's CONNECT, never
    // runs it.
    std::uint64_t startBorrowing(const URLRequest& request, std::shared_ptr<Dispatch::Queue> queue,
                                 std::function<void(TransferOutcome)> done, std::uint64_t keptBodyBytes = 0,
                                 std::function<void(const HTTPURLResponse&)> onHead = nullptr,
                                 std::function<void()> onBodyMoving = nullptr);
    // Aborts the transfer `id` if it is still running; its `done` gets `cancelled`.
    void cancel(std::uint64_t id);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace HTTP::detail
