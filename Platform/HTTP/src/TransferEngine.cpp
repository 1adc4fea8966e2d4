#include "TransferEngine.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Dispatch/BackgroundWork.h"
#include "Dispatch/Queue.h"
#include "HTTP/HTTPHeaders.h"
#include "HTTP/LibraryCallback.h"
#include "HTTP/Loopback.h"

namespace HTTP::detail {
namespace {

using Clock = std::chrono::steady_clock;

// Whether the process's background work has ended (`Dispatch::endBackgroundWork`): no transfer runs,
// and no transfer's `done` runs either, from then on (see `setAside`).
std::atomic<bool> transfersEnded{false};

// How soon the engine looks again whether the body of an answer held for it was acknowledged: after an
// eighth of the time waited so far, within these bounds. Nothing the engine waits on tells of an
// acknowledgement (a socket turns writable long before its last bytes are acknowledged), so it asks
// the system: often at first, when the last bytes on a working connection are a round trip away,
// then less, so a peer that reads slowly for a long time-out costs some twenty looks a second, and
// the answer counts at most an eighth of its wait (and 50 ms) later than it could.
constexpr auto kFirstAcknowledgementLook = std::chrono::milliseconds(2);
constexpr auto kLongestAcknowledgementLook = std::chrono::milliseconds(50);

// How long the system waits for an acknowledgement before it sends again, where a connection does not
// say: its first retransmission time-out, before any round trip was measured.
constexpr auto kUnmeasuredRetransmission = std::chrono::seconds(1);

// How long the engine stops telling the library that a socket is writable after the library, told
// so, wrote nothing to it: at first, and at most, the pause doubling each time the library again
// writes nothing. See `WatchedSocket`.
constexpr auto kFirstWritePause = std::chrono::milliseconds(2);
constexpr auto kLongestWritePause = std::chrono::seconds(1);

// How long the library may go on writing nothing to an HTTP/2 connection it asks to write on, while
// a success the server sent whole before the body is held there, before the engine takes it that the
// library has stopped sending that body. See `State::loseStoppedBodiesOn`.
constexpr auto kStoppedSending = std::chrono::seconds(2);

// Keeps the completion of a transfer that ended with the process's background work as it is, until the
// process is gone: run, it would start the caller's work as the static objects go; destroyed, it would
// run the destructors of what it holds (a request, the state of its caller) on the engine's thread.
void setAside(std::function<void(TransferOutcome)> done) {
    static auto* mutex = new std::mutex;
    static auto* kept = new std::vector<std::function<void(TransferOutcome)>>;
    std::lock_guard lock(*mutex);
    kept->push_back(std::move(done));
}

std::once_flag curlInitialised;
void initialiseCurl() {
    std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// A transfer handle kept for reuse; `prepared` when it still holds the options every transfer shares.
struct PooledHandle {
    CURL* easy = nullptr;
    bool prepared = false;
};

// At most this many redirects are followed for one transfer.
constexpr unsigned kMaximumRedirects = 16;

// The connection that carried a request's body, and the bytes written to it (since it opened) once
// the body was sent whole: every one of them must reach the server before it can have the whole body.
struct BodyEnd {
    long localPort = 0;                      // the connection's, which tells it from a later one
    curl_socket_t socket = CURL_SOCKET_BAD;  // none when it could not be found
    std::optional<std::uint64_t> written;    // none when the system does not say
    Clock::time_point noted;                 // when: an answer held since waits from here
};

// Where the body of a request starts on its connection, as far as it can be told: at most `bound` of
// the bytes written to the connection (since it opened) are not the body's. The first look after the
// library has written bytes of the body notes it: the bytes written to the connection by then, less
// those of the body (over TLS, each byte of the body is a byte on the wire; the handshake, the head
// and the records' framing are the rest). Once the next hop has acknowledged more than `bound`
// bytes, some of them were the body's.
struct BodyStart {
    long localPort = 0;  // the connection's, which tells it from a later one
    curl_socket_t socket = CURL_SOCKET_BAD;
    std::uint64_t bound = 0;
    Clock::time_point noted;     // when: the looks for the acknowledgement wait from here
    Clock::time_point nextLook;  // when the engine next looks (no event tells of an acknowledgement)
};

// A socket the library named to the engine (see `State::watchSocket`), as the engine watches it.
//
// The library may ask to hear when a socket is writable while it has nothing it may write: an HTTP/2
// body waiting for the server to open its flow-control window, or one the library has stopped
// sending while it still asks. A writable socket is reported at once, every time it is asked about,
// so the engine would spin through the library for as long as that lasts. When the library, told the
// socket is writable, writes nothing to it, the engine stops reporting that until the peer sends
// something the library reads (which may open the window), the library asks anew, or a pause has
// passed (doubling while the library still writes nothing, the only look that costs time). So a
// transfer that cannot go on costs CPU for what the peer does, not for how long it waits. Meanwhile
// the engine hears when the peer closes the connection, which a library not reading would not notice.
struct WatchedSocket {
    bool watched = true;        // the library still watches it; once not, it leaves at its next event
    int wanted = 0;             // what the library waits for: CURL_POLL_IN, CURL_POLL_OUT, or both
    unsigned changes = 0;       // how often the library said what it waits for, to tell a call that did
    bool writesPaused = false;  // writability is not reported, until `writesDue`
    Clock::time_point writesDue;
    Clock::duration writePause{};     // the last pause: the next, without a write between, is twice it
    Clock::time_point writesStopped;  // the first of these pauses: since then the library wrote nothing
    bool peerClosed = false;          // the peer has closed its side, as the engine heard while paused
};

// How far the next hop has taken the body of a request: all of it, not yet (the library is still
// sending it, or its last bytes are on their way), or never (the connection broke first).
enum class BodyAcknowledgement { whole, pending, lost };

// A socket the library opened for a connection, as the engine knows it until it is closed (see
// `openedSocket`). The request of a transfer that ends before the next hop has taken its body whole
// must never be completed there after all: the rest of the body would still be on its way in the
// system's buffers, and a close would send it, then end the connection as if it were whole. So, from
// just before such a request is sent until its body is acknowledged whole, closing the socket resets
// the connection (SO_LINGER 0), whoever closes it: the library, the engine, or the system as the
// process dies; and the engine resets it itself as the transfer ends (see `endRequest`), as the
// library may keep it for another request. A connection whose requests all reached the peer whole
// closes as usual.
struct Connection {
    unsigned unsettledBodies = 0;  // requests on it whose bodies the next hop has not acknowledged whole
};

// Where the final answer of a transfer stands, from the first state to one of the last three:
//
//   awaited ── a refusal, or a success once the body was acknowledged whole ─────────────> accepted
//      └── a success before that ──> held ── the body acknowledged whole ─────────────────> accepted
//                                     │  └── the library ends the transfer ──> heldAfterEnd ──┘
//                                     └── (either held state) the connection ends first, or the
//                                         library stops sending the body ──> lost
//                                         the time-out passes ──────────────> timedOut
//
// A success the server sent before it had the whole body (HTTP lets it answer first and read after)
// is held: not announced, and the library goes on sending the body. A held answer that ends lost or
// timed out is no answer, and the transfer fails `answeredEarly`.
enum class AnswerState {
    awaited,       // no final answer yet (interim heads and redirects followed are none)
    held,          // a success, before the body was acknowledged whole; the library sends on
    heldAfterEnd,  // held, and the library has ended the transfer: the engine waits on the acknowledgement
    accepted,      // the answer: announced once, its kept bytes due (see `acceptAnswer`)
    lost,          // was held; the body never reached the server whole
    timedOut,      // was held; the time-out passed with no more of the body acknowledged
};

struct Transfer {
    std::uint64_t id = 0;
    URLRequest ownRequest;
    // The caller's request, read where it is (see `startBorrowing`); none: `ownRequest`.
    const URLRequest* borrowedRequest = nullptr;
    const URLRequest& request() const { return borrowedRequest ? *borrowedRequest : ownRequest; }
    std::shared_ptr<Dispatch::Queue> queue;  // where `done` runs
    std::function<void(TransferOutcome)> done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;  // the loopback addresses of a "localhost" host, see `setDestination`
    std::FILE* bodyFile = nullptr;
    TransferOutcome outcome;
    std::optional<HTTPURLResponse> response;  // the head being read
    // Its header lines so far, a repeated name's values joined, found by lower-case name; they become
    // the response's headers when the head ends.
    std::vector<HTTPHeader> headLines;
    std::unordered_map<std::string, std::size_t> headLineIndex;
    Clock::time_point lastActivity;
    Clock::duration idleLimit{};
    Clock::time_point deadline = Clock::time_point::max();  // the whole transfer's, when the settings give one
    std::uint64_t maximumBytes = 0;
    // At most this much of the body is read and kept (0: no such cap); `cutAtKeptBytes` once it was reached.
    std::uint64_t keptBytes = 0;
    bool cutAtKeptBytes = false;
    // Told the head of the final answer (see `startBorrowing`), and when that answer's kept bytes are
    // due at the latest.
    std::function<void(const HTTPURLResponse&)> onHead;
    // Told once bytes of the body have reached the next hop (see `startBorrowing`), and, until then,
    // where the body starts on its connection (see `noteBodyMoving`).
    std::function<void()> onBodyMoving;
    std::optional<BodyStart> bodyStart;
    Clock::time_point keptBytesDue = Clock::time_point::max();
    bool headComplete = false;  // the head in `response` ended with its empty line
    // Redirects are followed here, hop by hop, not by the library: the URL of the next hop once the
    // head of a redirect that is followed has arrived (its body is read and dropped), the hops so far,
    // and whether the limit stopped one.
    std::optional<std::string> redirectTo;
    std::uint64_t droppedBytes = 0;
    unsigned redirects = 0;
    bool tooManyRedirects = false;
    TransferStream stream;
    std::uint64_t streamedBytes = 0;
    std::uint64_t expectedBytes = 0;  // the final response's Content-Length, when it gave one
    bool sendsBody = false;           // sends a body (or an empty one with its length)
    std::uint64_t bodyBytes = 0;      // the length of the body it sends
    std::uint64_t bodyRead = 0;       // how far the library has read the body (see `readBody`)
    // The program's background work is cut off before the end of the body could be acknowledged (see
    // `State::keepToDeadline`): `endHeld` once the end was held back from the library, `abandoned` once
    // the engine has given the body up, resetting its connection and taking the transfer out of the
    // library. An abandoned transfer then ends only when it is cancelled, its time-out
    // passes or the engine stops; whatever the library made of it meanwhile (the server's answer to a
    // request it never had whole) is no answer.
    bool endHeld = false;
    bool abandoned = false;
    // The sockets the library opened and the engine has not seen closed, this transfer's connection
    // among them (see `connectionSocket`), and the engine's transfers running, this one among them
    // until it ends (see `othersGoOn`).
    std::unordered_map<curl_socket_t, Connection>* connections = nullptr;
    const std::map<std::uint64_t, std::unique_ptr<Transfer>>* running = nullptr;
    // The connection its request's body goes on, from just before the request is sent until the next
    // hop has acknowledged the body whole (see `Connection`); none otherwise.
    curl_socket_t requestSocket = CURL_SOCKET_BAD;
    // Where the body ended on the connection (see `noteBodySent`), once the library has sent it whole.
    std::optional<BodyEnd> bodyEnd;
    // Where the final answer stands (see `AnswerState`), and, while it is held: when the engine next
    // looks whether the body was acknowledged whole (see `State::lookAtHeldAnswers`), the most the
    // next hop had acknowledged at a look, and what arrived of a stream's body meanwhile.
    AnswerState answer = AnswerState::awaited;
    Clock::time_point nextLook;
    std::uint64_t acknowledgedBytes = 0;
    std::string heldStream;
    bool held() const { return answer == AnswerState::held || answer == AnswerState::heldAfterEnd; }
    bool accepted() const { return answer == AnswerState::accepted; }
    // The answer, accepted, has come whole: its head ended, and its body (not encoded) reached the
    // length the head gave.
    bool answerCameWhole() const { return accepted() && answerIsWhole(); }
    // The final answer so far, accepted or held, has come whole.
    bool answerIsWhole() const {
        if (!headComplete || !response || redirectTo || stream.onData) return false;
        const auto length = response->headers.value("Content-Length");
        const auto encoding = response->headers.value("Content-Encoding");
        return length && (!encoding || equalsIgnoringCase(trim(*encoding), "identity")) &&
               outcome.body.size() == expectedBytes;
    }
    // Whether the transfer ends now, with the answer it has: one that came whole while the library
    // still had body to send (a refusal sent early, which holds whatever the body). Over HTTP/2 the
    // library would stop sending the body and then wait until the time-out for a stream's end the
    // server need not send.
    bool endsWithWholeAnswer() const { return sendsBody && bodyBytes > 0 && !bodyEnd && answerCameWhole(); }
    // A success came before the body, and the body never came to count for it: no answer.
    bool answeredInVain() const { return held() || answer == AnswerState::lost || answer == AnswerState::timedOut; }
    bool plainGet = false;  // a GET without a body: the one kind of transfer a pooled handle keeps options from
    // The origins whose servers refused a handshake that offered HTTP/1.1 alone (the engine's; see
    // `chooseProtocol`), and whether this hop offers it alone.
    std::unordered_set<std::string>* http2Only = nullptr;
    bool offersHTTP1Alone = false;
    // Bytes moved on the wire so far (both ways), as the library's progress reports them.
    std::uint64_t wireBytes = 0;

    // The most bytes of a body read from the wire: what may be kept of it decoded, and a little more,
    // which no honest encoding needs; past it the decoding only burns the engine's time.
    std::uint64_t wireLimit() const {
        const std::uint64_t decoded = keptBytes > 0 && !redirectTo && !held() ? keptBytes : maximumBytes;
        return decoded + decoded / 64 + 64 * 1024;
    }

    // Hands the handle back to `pool` for reuse instead of freeing it: as it is after a plain GET (the
    // next transfer sets every option a GET sets), reset to the library's defaults after any other, so
    // no option of a HEAD (no body), a POST or a custom method is left for the next transfer.
    std::vector<PooledHandle>* pool = nullptr;

    ~Transfer() {
        if (easy) curl_easy_setopt(easy, CURLOPT_PRIVATE, nullptr);  // names no transfer until the next
        if (easy && pool && pool->size() < 16) {
            if (!plainGet) curl_easy_reset(easy);
            pool->push_back({easy, plainGet});
        } else if (easy) {
            curl_easy_cleanup(easy);
        }
        if (headers) curl_slist_free_all(headers);
        if (resolve) curl_slist_free_all(resolve);
        if (bodyFile) std::fclose(bodyFile);
    }
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    transfer->lastActivity = Clock::now();
    if (transfer->redirectTo) {
        // The body of a redirect that is followed: read to its end so the connection stays usable, not kept.
        transfer->droppedBytes += n;
        if (transfer->droppedBytes > transfer->maximumBytes) {
            transfer->outcome.tooLarge = true;
            return 0;
        }
        return n;
    }
    if (transfer->stream.onData) {
        transfer->streamedBytes += n;
        if (transfer->streamedBytes > transfer->maximumBytes) {
            transfer->outcome.tooLarge = true;
            return 0;
        }
        if (transfer->held()) {
            transfer->heldStream.append(data, n);  // handed over once the answer counts
            return n;
        }
        transfer->stream.onData(std::string_view(data, n));
        return n;
    }
    auto& body = transfer->outcome.body;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (transfer->keptBytes > 0) {
        // Past what the caller keeps (never past the maximum): keep its first bytes and stop reading;
        // the answer counts as complete. While the answer is held, the rest is read and dropped
        // instead (bounded on the wire): stopping would stop sending the request's body too.
        if (n > transfer->keptBytes - std::min<std::uint64_t>(transfer->keptBytes, body.size())) {
            body.insert(body.end(), bytes, bytes + (transfer->keptBytes - body.size()));
            if (transfer->held()) return n;
            transfer->cutAtKeptBytes = true;
            return 0;
        }
    } else if (n > transfer->maximumBytes - std::min<std::uint64_t>(transfer->maximumBytes, body.size())) {
        transfer->outcome.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    // The whole body at once when the head announced its length, so it grows without copies.
    const std::uint64_t expected =
        transfer->keptBytes > 0 ? std::min(transfer->expectedBytes, transfer->keptBytes) : transfer->expectedBytes;
    if (body.empty() && expected > n && expected <= transfer->maximumBytes) {
        body.reserve(static_cast<std::size_t>(expected));
    }
    body.insert(body.end(), bytes, bytes + n);
    if (transfer->endsWithWholeAnswer()) {
        transfer->cutAtKeptBytes = true;
        return 0;  // ends the transfer, complete
    }
    return n;
}

// The parts of a URL a redirect is judged by, resolved against `base` when it is relative.
struct URLParts {
    std::string url, scheme, host, port;
    // Scheme, host and port: credentials belong to one origin.
    bool sameOrigin(const URLParts& other) const {
        return scheme == other.scheme && equalsIgnoringCase(host, other.host) && port == other.port;
    }
};

std::optional<URLParts> parseURL(const char* text, const char* base = nullptr) {
    CURLU* handle = curl_url();
    if (!handle) return std::nullopt;
    std::optional<URLParts> parts;
    if ((!base || curl_url_set(handle, CURLUPART_URL, base, 0) == CURLUE_OK) &&
        curl_url_set(handle, CURLUPART_URL, text, 0) == CURLUE_OK) {
        URLParts found;
        bool complete = true;
        for (auto [part, into, flags] :
             {std::tuple{CURLUPART_URL, &found.url, 0u}, std::tuple{CURLUPART_SCHEME, &found.scheme, 0u},
              std::tuple{CURLUPART_HOST, &found.host, 0u},
              std::tuple{CURLUPART_PORT, &found.port, static_cast<unsigned>(CURLU_DEFAULT_PORT)}}) {
            char* value = nullptr;
            if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || !value) {
                complete = false;
                continue;
            }
            *into = value;
            curl_free(value);
        }
        if (complete) parts = std::move(found);
    }
    curl_url_cleanup(handle);
    return parts;
}

// Returns the URL the transfer goes on to after the head of the answer in `t.response`, or none when
// that answer is the last. A redirect is followed only when the request goes on unchanged: 307 and 308
// keep the method and the body, and 301, 302 and 303 (which turn a request into a GET without a body)
// only for a GET or a HEAD; a request with a body gets the redirect as its answer instead. And only where
// the loopback rule lets it go (`redirectRefusal`: https, or plain http on a loopback host from a hop
// that was plain http itself); to another origin than the first URL's only when the request allows it. An empty or unparsable Location is the answer.
std::optional<std::string> redirectTarget(Transfer& t) {
    const int status = t.response->statusCode;
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
    const auto location = t.response->headers.value("Location");
    if (!location || trim(*location).empty()) return std::nullopt;
    const URLRequest& request = t.request();
    if (status != 307 && status != 308 && !t.plainGet && request.method.rawValue != "HEAD") return std::nullopt;
    if (t.redirects >= kMaximumRedirects) {
        t.tooManyRedirects = true;
        return std::nullopt;
    }
    char* current = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
    const auto hop = parseURL(current ? current : request.url.c_str());
    const auto target = hop ? parseURL(std::string(trim(*location)).c_str(), hop->url.c_str()) : std::nullopt;
    if (!hop || !target) return std::nullopt;
    if (redirectRefusal(hop->url, target->url)) return std::nullopt;
    if (!request.followsRedirectsToOtherOrigins) {
        const auto first = parseURL(request.url.c_str());
        if (!first || !first->sameOrigin(*target)) return std::nullopt;
    }
    return target->url;
}

// `address` (numeric IPv4 or IPv6, as the library reports it) and `port` as a socket address; none when
// it does not parse.
std::optional<sockaddr_storage> socketAddress(const char* address, long port) {
    if (!address || port <= 0 || port > 65535) return std::nullopt;
    const std::string numeric(address, std::strcspn(address, "%"));  // without an IPv6 zone
    sockaddr_storage result{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(result);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(result);
    if (inet_pton(AF_INET, numeric.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<std::uint16_t>(port));
    } else if (inet_pton(AF_INET6, numeric.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<std::uint16_t>(port));
    } else {
        return std::nullopt;
    }
    return result;
}

// Whether `a` and `b` are the same address and port.
bool sameEndpoint(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
    const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
    return a.ss_family == AF_INET6 && x.sin6_port == y.sin6_port &&
           std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
}

// The socket, of those in `connections`, whose local end is `localAddress`:`localPort` and remote end
// `remoteAddress`:`remotePort` (numeric addresses, as the library reports them). A connection the
// peer has reset or closed no longer tells its remote end (the hostile case: a server that answered
// early and reset it): it is taken by its local end alone, when no other such socket has that one.
curl_socket_t findSocket(const std::unordered_map<curl_socket_t, Connection>& connections, const char* localAddress,
                         long localPort, const char* remoteAddress, long remotePort) {
    const auto local = socketAddress(localAddress, localPort);
    const auto remote = socketAddress(remoteAddress, remotePort);
    if (!local || !remote) return CURL_SOCKET_BAD;
    curl_socket_t unconnected = CURL_SOCKET_BAD;
    int unconnectedCount = 0;
    for (const auto& [socket, ignored] : connections) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            !sameEndpoint(address, *local)) {
            continue;
        }
        length = sizeof address;
        if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            if (sameEndpoint(address, *remote)) return socket;
        } else if (errno == ENOTCONN) {
            unconnected = socket;
            ++unconnectedCount;
        }
    }
    return unconnectedCount == 1 ? unconnected : CURL_SOCKET_BAD;
}

// The socket of the connection that carries the request of `t` (to the proxy, for a tunnel), found by
// the ends the library reports for it among the sockets it opened. (The library names a kept-alive
// connection's socket to the engine only once it has sent the request on it.)
curl_socket_t connectionSocket(const Transfer& t) {
    long localPort = 0, remotePort = 0;
    char *localAddress = nullptr, *remoteAddress = nullptr;
    if (!t.connections || curl_easy_getinfo(t.easy, CURLINFO_LOCAL_PORT, &localPort) != CURLE_OK ||
        curl_easy_getinfo(t.easy, CURLINFO_LOCAL_IP, &localAddress) != CURLE_OK ||
        curl_easy_getinfo(t.easy, CURLINFO_PRIMARY_PORT, &remotePort) != CURLE_OK ||
        curl_easy_getinfo(t.easy, CURLINFO_PRIMARY_IP, &remoteAddress) != CURLE_OK) {
        return CURL_SOCKET_BAD;
    }
    return findSocket(*t.connections, localAddress, localPort, remoteAddress, remotePort);
}

// What the system says of the connection of `socket`: the bytes the peer has acknowledged since it
// opened, and whether it has ended (reset, or closed); none when it does not say.
struct ConnectionState {
    std::uint64_t acknowledged = 0;
    bool ended = false;
};
std::optional<ConnectionState> connectionState(curl_socket_t socket) {
    constexpr std::uint8_t closed = 7;  // TCP_CLOSE, which <linux/tcp.h> does not name
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
        return std::nullopt;
    }
    return ConnectionState{info.tcpi_bytes_acked, info.tcpi_state == closed};
}

std::optional<std::uint64_t> acknowledgedBytes(curl_socket_t socket) {
    const auto state = connectionState(socket);
    return state ? std::optional(state->acknowledged) : std::nullopt;
}

// The bytes written to `socket` since it opened: those acknowledged and those still in its send queue,
// counted while no acknowledgement arrived between the two (or, failing that, as many as could be).
std::optional<std::uint64_t> writtenBytes(curl_socket_t socket) {
    std::optional<std::uint64_t> written;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto before = acknowledgedBytes(socket);
        int queued = 0;
        if (!before || ioctl(socket, SIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
        const auto after = acknowledgedBytes(socket);
        if (!after) return std::nullopt;
        written = *after + static_cast<std::uint64_t>(queued);
        if (*after == *before) break;
    }
    return written;
}

// Notes where the body of `t` ended on its connection, at the first look after the library counted
// it sent whole (`sent` bytes of it so far): the bytes written to the connection by then. Forgets it
// when the library starts sending the body again (on a fresh connection).
//
// Whichever look comes first (the progress callback after a write, the header callback as the answer
// arrives, the transfer's end), the note is never short of the body's end: the library counts a
// byte sent once it has written it to the connection. A look after the library wrote bytes of its
// own past the body (over HTTP/2, its acknowledgement of the settings that came with the answer)
// counts those too, and the answer then waits for their acknowledgement as well, which a working
// connection gives at once. The library calls the progress callback after each write, before it
// reads what came meanwhile; `ASuccessAfterTheWholeBodyIsTheAnswerWhateverTheClientSentSince` fails
// if that changes.
void noteBodySent(Transfer& t, curl_off_t sent) {
    if (!t.sendsBody || t.bodyBytes == 0) return;
    if (static_cast<std::uint64_t>(std::max<curl_off_t>(sent, 0)) < t.bodyBytes) {
        t.bodyEnd.reset();
        return;
    }
    long localPort = 0;
    curl_easy_getinfo(t.easy, CURLINFO_LOCAL_PORT, &localPort);
    if (t.bodyEnd && t.bodyEnd->localPort == localPort) return;
    const curl_socket_t socket = connectionSocket(t);
    t.bodyEnd =
        BodyEnd{localPort, socket, socket == CURL_SOCKET_BAD ? std::nullopt : writtenBytes(socket), Clock::now()};
    t.nextLook = t.bodyEnd->noted + kFirstAcknowledgementLook;
}

// Tells `t.onBodyMoving`, once, that bytes of the body of `t` have reached the next hop.
void tellBodyMoving(Transfer& t) {
    t.bodyStart.reset();
    if (auto told = std::exchange(t.onBodyMoving, nullptr)) told();
}

// Looks whether the next hop has acknowledged bytes of the body of `t`, of which the library has
// written `sent` bytes to the connection so far, and tells `t.onBodyMoving` once it has (see
// `BodyStart`). The first look after bytes of the body were written notes where it starts.
void noteBodyMoving(Transfer& t, curl_off_t sent) {
    if (!t.onBodyMoving || !t.sendsBody || t.bodyBytes == 0 || sent <= 0 || t.requestSocket == CURL_SOCKET_BAD) {
        return;
    }
    const curl_socket_t socket = t.requestSocket;
    long localPort = 0;
    curl_easy_getinfo(t.easy, CURLINFO_LOCAL_PORT, &localPort);
    if (!t.bodyStart || t.bodyStart->socket != socket || t.bodyStart->localPort != localPort) {
        const auto written = writtenBytes(socket);
        if (!written) return;
        const auto now = Clock::now();
        t.bodyStart = BodyStart{localPort, socket, *written - std::min(*written, static_cast<std::uint64_t>(sent)), now,
                                now + kFirstAcknowledgementLook};
    }
    const auto acknowledged = acknowledgedBytes(socket);
    if (acknowledged && *acknowledged > t.bodyStart->bound) tellBodyMoving(t);
}

// Whether `socket` is still the connection whose local port is `localPort`.
bool isConnection(curl_socket_t socket, long localPort) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    const in_port_t port = address.ss_family == AF_INET    ? reinterpret_cast<const sockaddr_in&>(address).sin_port
                           : address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                                           : 0;
    return ntohs(port) == localPort;
}

// Makes closing `socket` reset its connection (SO_LINGER 0), or end it as usual.
void setResetOnClose(curl_socket_t socket, bool reset) {
    const linger option{.l_onoff = reset ? 1 : 0, .l_linger = 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

// Resets the connection of `socket` now: what is still queued of it is dropped, never sent, and the
// peer sees a reset, not an end of what it was sent. The socket stays open, dead, for whoever closes
// it (the library finds a dead connection unfit for another request, and closes it).
void resetConnection(curl_socket_t socket) {
    setResetOnClose(socket, true);
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    connect(socket, &unspecified, sizeof unspecified);  // the system's disconnect of a stream: a reset
}

// The next hop has acknowledged the body of `t` whole: its connection needs no reset for it any more
// (see `Connection`).
void settleBody(Transfer& t) {
    if (t.requestSocket == CURL_SOCKET_BAD) return;
    const curl_socket_t socket = std::exchange(t.requestSocket, CURL_SOCKET_BAD);
    tellBodyMoving(t);
    const auto it = t.connections->find(socket);
    if (it == t.connections->end() || it->second.unsettledBodies == 0) return;
    if (--it->second.unsettledBodies == 0) setResetOnClose(socket, false);
}

// How far the body of the request of `t` has reached the server: whole once the library has sent
// every byte of it and the next hop has acknowledged every byte written to the connection up to its
// end (a byte still waiting has not reached the server, which then answered without it; bytes
// written after it do not matter); lost when the connection ended before that. A body smaller than
// the buffers on the way may reach a server that never reads it, or stop at a proxy that never
// forwards it; none can tell that from here. A connection whose socket cannot be found (nothing to
// ask) is judged on what the library sent alone.
BodyAcknowledgement bodyAcknowledgement(Transfer& t) {
    if (!t.sendsBody || t.bodyBytes == 0) return BodyAcknowledgement::whole;
    curl_off_t sent = 0;
    if (curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &sent) != CURLE_OK) return BodyAcknowledgement::pending;
    noteBodySent(t, sent);
    if (!t.bodyEnd) return BodyAcknowledgement::pending;  // still being sent
    curl_socket_t socket = t.bodyEnd->socket;
    if (socket == CURL_SOCKET_BAD) {
        socket = connectionSocket(t);
        if (socket == CURL_SOCKET_BAD) return BodyAcknowledgement::whole;
    } else if (!isConnection(socket, t.bodyEnd->localPort)) {
        return BodyAcknowledgement::lost;
    }
    const auto state = connectionState(socket);
    int queued = 0;
    if (state && t.bodyEnd->written ? state->acknowledged >= *t.bodyEnd->written
                                    : ioctl(socket, SIOCOUTQ, &queued) == 0 && queued == 0) {
        settleBody(t);
        return BodyAcknowledgement::whole;
    }
    if (state && state->acknowledged > t.acknowledgedBytes) {
        // Bytes still reaching the server: the transfer is not idle.
        t.acknowledgedBytes = state->acknowledged;
        t.lastActivity = Clock::now();
    }
    return state && state->ended ? BodyAcknowledgement::lost : BodyAcknowledgement::pending;
}

// Whether a transfer other than `t` still goes on in the library on the connection of `socket`: an
// HTTP/2 connection carrying several streams at once (one over HTTP/1.1 carries one request at a
// time), which may not yet have told this transfer's version.
bool othersGoOn(const Transfer& t, curl_socket_t socket) {
    if (!t.running) return false;
    return std::any_of(t.running->begin(), t.running->end(), [&](const auto& entry) {
        const Transfer& other = *entry.second;
        return &other != &t && !other.abandoned && other.answer != AnswerState::heldAfterEnd &&
               connectionSocket(other) == socket;
    });
}

// Ends the request of `t` on its connection, as the transfer ends or goes on to another hop. When the
// next hop has not acknowledged its body whole, the connection is reset now (see `Connection`): what
// is still queued of the body never reaches the peer, which sees a reset instead of the end of a
// whole request; so the request is never completed after the caller was told it failed, or after
// the process has gone, and then sent again. Over HTTP/2, the library resets the transfer's own
// stream instead, which the peer cannot take for a whole request either, unless the end of the body
// was written already or the request is given up for the deadline (`abandoning`: it is the process's
// end, and nothing is left to the library's care): then the connection is reset too, but only while
// it carries no other stream, which that would fail. One that does is left to the stream's reset: a
// body whose end was already written, but not yet acknowledged, may then still reach the server
// whole.
void endRequest(Transfer& t, bool abandoning = false) {
    if (t.requestSocket == CURL_SOCKET_BAD) return;
    if (bodyAcknowledgement(t) == BodyAcknowledgement::whole && t.requestSocket == CURL_SOCKET_BAD) return;
    const curl_socket_t socket = std::exchange(t.requestSocket, CURL_SOCKET_BAD);
    const auto it = t.connections->find(socket);
    if (it == t.connections->end()) return;
    if (it->second.unsettledBodies > 0) --it->second.unsettledBodies;
    long version = 0;
    if ((!abandoning && !t.bodyEnd && curl_easy_getinfo(t.easy, CURLINFO_HTTP_VERSION, &version) == CURLE_OK &&
         version == CURL_HTTP_VERSION_2_0) ||
        othersGoOn(t, socket)) {
        if (it->second.unsettledBodies == 0) setResetOnClose(socket, false);
        return;
    }
    resetConnection(socket);
}

// How long, at most, the answer to a request whose body ends as its end is written to the connection
// of `socket` now takes to be known here, as the connection stands: a round trip (the end's way to
// the server, and the answer's way back, or the acknowledgement's behind an answer sent first), a
// retransmission time-out on each way should either be lost, and the longest wait for the engine's
// next look at an acknowledgement. Where the server's answer has come already (`answered`, held for
// the body), only the end's way and its acknowledgement's are left: one retransmission time-out.
Dispatch::Duration answerTime(curl_socket_t socket, bool answered) {
    Dispatch::Duration roundTrip{}, retransmission = kUnmeasuredRetransmission;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (socket != CURL_SOCKET_BAD && getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
        length >= offsetof(tcp_info, tcpi_rtt) + sizeof info.tcpi_rtt && info.tcpi_rto > 0) {
        roundTrip = std::chrono::microseconds(info.tcpi_rtt);
        retransmission = std::chrono::microseconds(info.tcpi_rto);
    }
    return roundTrip + (answered ? 1 : 2) * retransmission + kLongestAcknowledgementLook;
}

// Whether the end of the body of `t`, handed to the library now, could leave its answer unknown here
// when the program's background work is cut off (`Dispatch::backgroundWorkDeadline`): the server
// could then take the request whole as the process ends, or after it has gone, while the program
// keeps what it sent, and sends it again. Never without such a deadline.
bool endComesTooLate(const Transfer& t) {
    const auto deadline = Dispatch::backgroundWorkDeadline();
    if (deadline == Dispatch::Instant::max()) return false;
    return deadline - Dispatch::MonotonicClock::now() < answerTime(t.requestSocket, t.held());
}

// Whether the end of the body of `t` has left this machine: the library has written the body whole,
// and the system has sent every byte written to the connection up to its end (none of them still
// waits in its send queue). Bytes on their way cannot be called back.
bool endOfBodySent(const Transfer& t) {
    if (!t.bodyEnd || !t.bodyEnd->written || t.bodyEnd->socket == CURL_SOCKET_BAD) return false;
    const auto written = writtenBytes(t.bodyEnd->socket);
    int unsent = 0;
    if (!written || ioctl(t.bodyEnd->socket, SIOCOUTQNSD, &unsent) != 0 || unsent < 0) return false;
    return *written - static_cast<std::uint64_t>(unsent) >= *t.bodyEnd->written;
}

// The library's call just before it sends the request of `t` on a connection, fresh or kept alive: a
// request with a body makes closing its connection reset it until the body is acknowledged whole (see
// `Connection`). Through a proxy, the connection is the one to the proxy.
int beforeRequest(void* user, char* remoteAddress, char* localAddress, int remotePort, int localPort) {
    auto& t = *static_cast<Transfer*>(user);
    if (!t.sendsBody || t.bodyBytes == 0 || !t.connections) return CURL_PREREQFUNC_OK;
    endRequest(t);  // sent before on another connection, should the library send it again
    const curl_socket_t socket = findSocket(*t.connections, localAddress, localPort, remoteAddress, remotePort);
    if (socket == CURL_SOCKET_BAD) return CURL_PREREQFUNC_OK;
    ++t.connections->at(socket).unsettledBodies;
    setResetOnClose(socket, true);
    t.requestSocket = socket;
    return CURL_PREREQFUNC_OK;
}

// Makes the head of the final answer in `t` the transfer's answer: only what arrives within the
// transfer's time-out from here is kept of a body whose first bytes are all that matters, and the
// head is announced (a stream then gets what of its body arrived while the answer was held). Returns
// false when the stream refuses the answer.
bool acceptAnswer(Transfer& t) {
    const bool announce = !t.accepted();
    t.answer = AnswerState::accepted;
    if (t.keptBytes > 0) {
        t.keptBytesDue = Clock::now() + t.idleLimit;
        if (t.outcome.body.size() >= t.keptBytes) t.cutAtKeptBytes = true;  // read on while it was held
    }
    if (announce && t.onHead) t.onHead(*t.response);
    if (announce && t.stream.onResponse && !t.stream.onResponse(*t.response)) return false;
    if (t.stream.onData && !t.heldStream.empty()) {
        const std::string held = std::move(t.heldStream);
        t.heldStream.clear();
        t.stream.onData(held);
    }
    return true;
}

// `acceptAnswer` outside the library's callbacks (the engine's own looks, and the end of a transfer):
// false when a hook refused the answer or threw, which fails the transfer as it would within them.
bool acceptHeldAnswer(Transfer& t) noexcept {
    try {
        return acceptAnswer(t);
    } catch (...) { return false; }
}

std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    transfer->lastActivity = Clock::now();
    const std::string_view line = trim(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
        // A new response head (after an interim 100 or a redirect): start over.
        HTTPURLResponse response;
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            response.statusCode = std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        }
        transfer->response = std::move(response);
        transfer->headLines.clear();
        transfer->headLineIndex.clear();
        transfer->headComplete = false;
        transfer->outcome.body.clear();
        transfer->expectedBytes = 0;
    } else if (transfer->response && line.empty()) {
        // The end of a head: announce it to a stream unless more heads follow.
        transfer->headComplete = true;
        transfer->response->headers = HTTPHeaders::fromEntries(std::move(transfer->headLines));
        transfer->headLines.clear();
        transfer->headLineIndex.clear();
        const int status = transfer->response->statusCode;
        transfer->redirectTo = redirectTarget(*transfer);
        if (status < 200 || transfer->redirectTo) return n;
        // A refusal that came after the whole body leaves a connection that may end as usual.
        if (status >= 300 && transfer->requestSocket != CURL_SOCKET_BAD) bodyAcknowledgement(*transfer);
        if (status < 300 && bodyAcknowledgement(*transfer) != BodyAcknowledgement::whole) {
            // A success the server sent before it had the whole body says nothing of the body yet:
            // HTTP lets a server answer first and read after. The library goes on sending, and the
            // answer counts once the body was acknowledged whole (see `trackProgress` and the
            // transfer's end). A refusal sent early is the answer at once: it holds whatever the
            // body, and the library stops sending it.
            transfer->answer = AnswerState::held;
            return n;
        }
        if (!acceptAnswer(*transfer)) return 0;
        if (transfer->endsWithWholeAnswer()) {
            transfer->cutAtKeptBytes = true;
            return 0;  // ends the transfer, complete
        }
    } else if (transfer->response && !line.empty()) {
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::string name(trim(line.substr(0, colon)));
            std::string value(trim(line.substr(colon + 1)));
            if (equalsIgnoringCase(name, "Content-Length")) {
                transfer->expectedBytes = std::strtoull(value.c_str(), nullptr, 10);
            }
            std::string key = name;
            std::transform(key.begin(), key.end(), key.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            auto& lines = transfer->headLines;
            const auto [place, added] = transfer->headLineIndex.emplace(std::move(key), lines.size());
            if (added) {
                lines.push_back({std::move(name), std::move(value)});
            } else {
                lines[place->second].value += ", " + value;
            }
        }
    }
    return n;
}

// The library's read of the body of `t` (the caller's bytes, or its file), as far as the length given.
// The end of the body is held back when it comes too late (`endComesTooLate`): the library then
// pauses sending, all of the body but its last byte handed over, and the engine gives the body up
// (`State::keepToDeadline`). The server never has the request whole.
std::size_t readBody(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    t.lastActivity = Clock::now();
    const std::uint64_t rest = t.bodyBytes - std::min(t.bodyRead, t.bodyBytes);
    auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size * count, rest));
    if (n > 0 && n == rest && (t.endHeld || endComesTooLate(t))) {
        t.endHeld = true;
        if (--n == 0) return CURL_READFUNC_PAUSE;
    }
    if (t.bodyFile) {
        n = std::fread(buffer, 1, n, t.bodyFile);
        if (n == 0 && std::ferror(t.bodyFile)) return CURL_READFUNC_ABORT;
    } else if (n > 0) {
        std::memcpy(buffer, t.request().httpBody->data() + t.bodyRead, n);
    }
    t.bodyRead += n;
    return n;
}

// The library's rewind of the body of `t`, to send it again (on a fresh connection, when one it kept
// alive had closed).
int seekBody(void* user, curl_off_t offset, int origin) {
    auto& t = *static_cast<Transfer*>(user);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > t.bodyBytes) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    if (t.bodyFile && fseeko(t.bodyFile, static_cast<off_t>(offset), SEEK_SET) != 0) return CURL_SEEKFUNC_FAIL;
    t.bodyRead = static_cast<std::uint64_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// The library's progress callback: bytes moving on the wire are activity, even when decoding makes
// nothing of them yet, and a body's bytes on the wire are bounded (see `Transfer::wireLimit`).
int trackProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(user);
    const auto moved = static_cast<std::uint64_t>(std::max<curl_off_t>(received, 0)) +
                       static_cast<std::uint64_t>(std::max<curl_off_t>(sent, 0));
    if (moved != transfer->wireBytes) {
        transfer->wireBytes = moved;
        transfer->lastActivity = Clock::now();
    }
    noteBodySent(*transfer, sent);
    noteBodyMoving(*transfer, sent);
    if (transfer->held() && bodyAcknowledgement(*transfer) == BodyAcknowledgement::whole) {
        // The server has the whole body now: its early answer counts, and ends the transfer once
        // it has given the bytes kept of its body.
        if (!acceptAnswer(*transfer) || transfer->cutAtKeptBytes) return 1;
    }
    if (static_cast<std::uint64_t>(std::max<curl_off_t>(received, 0)) <= transfer->wireLimit()) return 0;
    if (transfer->keptBytes > 0 && !transfer->redirectTo && transfer->accepted()) {
        transfer->cutAtKeptBytes = true;  // complete with what was kept
    } else {
        transfer->outcome.tooLarge = true;
    }
    return 1;  // ends the transfer
}

int closeSocket(void* state, curl_socket_t socket) noexcept;
int openedSocket(void* state, curl_socket_t socket, curlsocktype purpose) noexcept;

// Whether the library's own list of the system's authorities is a file that is there (it may name a
// folder of them beside it, which says nothing more where the file is the system's whole list).
bool systemAuthoritiesAreOneFile() {
    static const bool oneFile = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        std::error_code error;
        return info && info->cainfo && std::filesystem::is_regular_file(info->cainfo, error);
    }();
    return oneFile;
}

// The options every transfer of an engine shares, which a pooled handle keeps.
void setSharedOptions(CURL* e, const TransferSettings& settings, TransferEngine::State& state) {
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");  // redirects are followed by the engine
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // every decoding the library has (gzip, deflate…)
    // A proxy's answer to CONNECT is the proxy's, not the server's: no head of it reaches `readHeader`.
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // A transfer ended while its host name is looked up leaves the lookup to finish on its own
    // instead of waiting for it: ending it, or the engine, never waits for a name server.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The authorities are one file, without the system's folder of them: the library then reads them
    // once for the engine and keeps them (it keeps none it reads with a folder), instead of parsing
    // the whole system list again for every connection, some 30 ms of CPU each, which a server that
    // closes each connection after its answer would make of every request.
    if (settings.certificateAuthorityFile) {
        curl_easy_setopt(e, CURLOPT_CAINFO, settings.certificateAuthorityFile->c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    } else if (systemAuthoritiesAreOneFile()) {
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, (&LibraryCallback<writeBody, std::size_t{0}>::call));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, (&LibraryCallback<readHeader, std::size_t{0}>::call));
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, (&LibraryCallback<trackProgress, 1>::call));
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // The engine closes the connections: one that carried a body whose answer is held stays open
    // until the body's acknowledgement is known.
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, &state);
    // The engine knows every connection's socket, and which of them a close must reset.
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, openedSocket);
    curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, &state);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, (&LibraryCallback<beforeRequest, CURL_PREREQFUNC_ABORT>::call));
}

void setHeaders(Transfer& t, bool sameOrigin);

// The origin of `url` ("scheme://host:port", in lower case), by which the engine remembers what a
// server speaks; none when it does not parse.
std::optional<std::string> originOf(const char* url) {
    const auto parts = parseURL(url);
    if (!parts) return std::nullopt;
    std::string origin = parts->scheme + "://" + parts->host + ":" + parts->port;
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return origin;
}

// Chooses what the hop of `t` to `url` offers the server. A request with a body goes over HTTP/1.1,
// where HTTP/2 brings an upload nothing and this library fails it: once a server's complete answer
// has come, the library stops sending the body at the end of the stream's first window, and it asks
// to write while it waits for a window it has nothing for. Any other request offers HTTP/2 over TLS
// too. A server that speaks HTTP/2 alone refuses a handshake that offers HTTP/1.1 alone: the hop is
// then made again offering both, and so is every later one to that origin (see `offerHTTP2`).
void chooseProtocol(Transfer& t, const std::string& url) {
    const auto origin = originOf(url.c_str());
    const bool http1 = t.sendsBody && !(origin && t.http2Only && t.http2Only->contains(*origin));
    t.offersHTTP1Alone = http1 && origin && origin->starts_with("https://");
    curl_easy_setopt(t.easy, CURLOPT_HTTP_VERSION,
                     static_cast<long>(http1 ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_2TLS));
}

// Points the handle of `t` at `url`, judged by the loopback rule for this hop: a proxy never carries
// what goes to this machine (plain http is allowed there only because it stays on it), and a
// "localhost" host is never looked up in the DNS.
void setDestination(Transfer& t, const std::string& url) {
    curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_NOPROXY, noProxyFor(url));
    if (t.resolve) curl_slist_free_all(t.resolve);
    t.resolve = nullptr;
    if (const auto entry = localhostResolveEntry(url)) t.resolve = curl_slist_append(nullptr, entry->c_str());
    curl_easy_setopt(t.easy, CURLOPT_RESOLVE, t.resolve);  // none clears the previous transfer's
}

// Sets the transfer up; returns false (with the outcome's code set) when it cannot start.
bool setUp(Transfer& t, TransferEngine::State& state, const TransferSettings& settings,
           std::vector<PooledHandle>& pool) {
    // Plain http only to this machine, and nothing to an address that names no host.
    if (const auto refusal = transferRefusal(t.request().url)) {
        t.outcome.curlCode = *refusal == TransferRefusal::unparsable ? CURLE_URL_MALFORMAT
                             : *refusal == TransferRefusal::noHost   ? CURLE_COULDNT_CONNECT
                                                                     : CURLE_UNSUPPORTED_PROTOCOL;
        return false;
    }
    PooledHandle handle;
    if (!pool.empty()) {
        handle = pool.back();
        pool.pop_back();
    } else {
        handle.easy = curl_easy_init();
    }
    t.easy = handle.easy;
    t.pool = &pool;
    if (!t.easy) {
        t.outcome.curlCode = CURLE_FAILED_INIT;
        return false;
    }
    CURL* e = t.easy;
    if (!handle.prepared) setSharedOptions(e, settings, state);
    // From here on every option a transfer may set differently is set, so none is left from the
    // handle's previous transfer.
    const URLRequest& r = t.request();
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    setDestination(t, r.url);  // judged again for every hop
    // A body announced past the maximum is refused before it is read; one the caller keeps only the
    // first bytes of is never too large (it is cut there).
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(t.keptBytes > 0 ? 0 : settings.maximumResponseBytes));
    const auto connectMs = std::chrono::duration_cast<std::chrono::milliseconds>(t.idleLimit).count();
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, connectMs)));

    const std::string& method = r.method.rawValue;
    bool& sendsBody = t.sendsBody;
    if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);  // also makes the request a HEAD after a GET
    } else if (method == "GET" && !r.httpBody && !r.httpBodyFile) {
        t.plainGet = true;
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        sendsBody = true;
        if (r.httpBodyFile) {
            t.bodyFile = std::fopen(r.httpBodyFile->c_str(), "rb");
            std::error_code ec;
            const auto size = std::filesystem::file_size(*r.httpBodyFile, ec);
            if (!t.bodyFile || ec) {
                t.outcome.curlCode = CURLE_READ_ERROR;
                return false;
            }
            t.bodyBytes = size;
        } else {
            t.bodyBytes = r.httpBody ? r.httpBody->size() : 0;
        }
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.bodyBytes));
        if (t.bodyFile || (t.bodyBytes > 0 && Dispatch::backgroundWorkDeadline() != Dispatch::Instant::max())) {
            // Read through the engine: a file, and, where the program's background work is cut off at a
            // deadline, the caller's bytes, so that the end of a body that comes too late is held back.
            // Otherwise the library is given the bytes as they are: it then sends up to 64 KiB of them
            // with the request's head (what it reads it sends once the head was sent, when an answer
            // that ends the connection may have come first and stopped it).
            curl_easy_setopt(e, CURLOPT_READFUNCTION,
                             (&LibraryCallback<readBody, std::size_t{CURL_READFUNC_ABORT}>::call));
            curl_easy_setopt(e, CURLOPT_READDATA, &t);
            curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, (&LibraryCallback<seekBody, int{CURL_SEEKFUNC_FAIL}>::call));
            curl_easy_setopt(e, CURLOPT_SEEKDATA, &t);
        } else {
            // Body-less methods other than GET still say "Content-Length: 0", so no server waits for a body.
            static const std::uint8_t empty[] = {0};
            const auto& body = r.httpBody;
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body && !body->empty() ? body->data() : empty);
        }
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    chooseProtocol(t, r.url);
    setHeaders(t, true);
    return true;
}

// Sets the request's headers for the next hop of `t`; on another origin than the first URL's (after a
// redirect) only the headers that describe the content go along, so no credential (an authorization,
// a cookie, a key in a header of the caller's own) reaches another host.
void setHeaders(Transfer& t, bool sameOrigin) {
    static constexpr std::string_view contentHeaders[] = {"Accept",        "Accept-Encoding",  "Accept-Language",
                                                          "Cache-Control", "Content-Encoding", "Content-Language",
                                                          "Content-Type",  "User-Agent"};
    const URLRequest& r = t.request();
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
    auto appendHeader = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(t.headers, line.c_str());
        if (next) t.headers = next;
    };
    for (const auto& header : r.headers) {
        if (!sameOrigin && std::none_of(std::begin(contentHeaders), std::end(contentHeaders),
                                        [&](std::string_view name) { return equalsIgnoringCase(name, header.name); })) {
            continue;
        }
        appendHeader(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // No implicit form content type for bodies the caller did not type, and no 100-continue round trip
    // (the library adds neither to a request without a body).
    if (t.sendsBody && !r.headers.contains("Content-Type")) appendHeader("Content-Type:");
    if (t.sendsBody && !r.headers.contains("Expect")) appendHeader("Expect:");
    if (r.cachePolicy == CachePolicy::reloadIgnoringLocalAndRemoteCacheData && !r.headers.contains("Cache-Control")) {
        appendHeader("Cache-Control: no-cache");
    }
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);  // none clears the previous transfer's
}

}  // namespace

struct TransferEngine::State {
    explicit State(TransferSettings s) : settings(std::move(s)) {}
    ~State() {
        for (const int fd : {epollFd, wakeFd}) {
            if (fd >= 0) close(fd);
        }
    }

    TransferSettings settings;
    std::thread thread;  // none for an engine made after the transfers ended
    std::thread::id threadId;
    std::mutex joinMutex;                 // held while `thread` is joined: the engine and the end may race
    std::atomic<bool> threadDone{false};  // `run` has returned: joining the thread takes no time
    std::atomic<std::uint64_t> nextId{1};

    // Handed over by other threads, under `mutex`.
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> pendingStarts;
    std::vector<std::uint64_t> pendingCancels;
    bool stopping = false;
    bool stopped = false;  // the engine's thread has ended: starts complete at once, cancelled
    // Set when `wakeFd` was written and the engine's thread has not read it yet: one write wakes it for
    // every hand-over until then.
    std::atomic<bool> wakePending{false};
    int wakeFd = -1;  // an eventfd in `epollFd`

    // The engine's thread only. The library is driven through its socket interface: `epollFd` holds
    // the sockets it names and `wakeFd`.
    CURLM* multi = nullptr;
    int epollFd = -1;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> active;
    std::vector<PooledHandle> handlePool;
    // The sockets in `epollFd`.
    std::unordered_map<curl_socket_t, WatchedSocket> sockets;
    // The sockets the library opened for connections, until they are closed (see `Connection`).
    std::unordered_map<curl_socket_t, Connection> connections;
    // Sockets the library has closed that the engine keeps open: each carried a body whose answer is
    // held (see `closeSocket`).
    std::unordered_set<curl_socket_t> keptOpen;
    // The origins whose servers refused a handshake that offered HTTP/1.1 alone (see `chooseProtocol`).
    std::unordered_set<std::string> http2Only;
    std::vector<epoll_event> events = std::vector<epoll_event>(64);
    int running = 0;  // what the library reports running (unused)

    // Asks the engine's thread to end what runs and stop.
    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake();
    }

    // Waits until the engine's thread has ended (at once when it has, or runs none).
    void join() {
        std::lock_guard lock(joinMutex);
        if (thread.joinable()) thread.join();
    }

    // Called after handing something over, outside `mutex`.
    void wake() {
        if (wakePending.exchange(true)) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wakeFd, &one, sizeof one);
    }

    // The library's socket callback: keeps `epollFd` to the sockets and directions it waits for. A
    // socket the library stops watching stays in the set until it next reports something (then it
    // leaves), so a kept-alive connection costs one change per request (re-arming it) instead of two.
    static int watchSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
        auto* state = static_cast<State*>(user);
        if (what == CURL_POLL_REMOVE) {
            if (auto it = state->sockets.find(socket); it != state->sockets.end()) {
                it->second.watched = false;
                ++it->second.changes;
            }
            return 0;
        }
        // A socket closed meanwhile left the set, and one opened under the same number is not in it.
        const bool known = state->sockets.contains(socket);
        auto& watched = state->sockets[socket];
        const unsigned changes = watched.changes + 1;
        watched = WatchedSocket{.wanted = what, .changes = changes};
        epoll_event event = state->epollEvent(socket, watched);
        if (epoll_ctl(state->epollFd, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event) != 0) {
            epoll_ctl(state->epollFd, known ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, socket, &event);
        }
        return 0;
    }

    // What `epollFd` reports of `socket`, watched as `watched` says.
    static epoll_event epollEvent(curl_socket_t socket, const WatchedSocket& watched) {
        epoll_event event{};
        event.events = (watched.wanted & CURL_POLL_IN ? EPOLLIN : 0u) |
                       (watched.wanted & CURL_POLL_OUT && !watched.writesPaused ? EPOLLOUT : 0u) |
                       (watched.writesPaused && !watched.peerClosed ? EPOLLRDHUP : 0u);
        event.data.fd = socket;
        return event;
    }

    // Reports again that `socket` is writable, when the library waits for that.
    void resumeWrites(curl_socket_t socket, WatchedSocket& watched) {
        if (!watched.writesPaused) return;
        watched.writesPaused = false;
        epoll_event event = epollEvent(socket, watched);
        epoll_ctl(epollFd, EPOLL_CTL_MOD, socket, &event);
    }

    // Stops reporting that `socket` is writable for a while: the library, told so, wrote nothing.
    void pauseWrites(curl_socket_t socket, WatchedSocket& watched) {
        const auto now = Clock::now();
        if (watched.writePause == Clock::duration{}) watched.writesStopped = now;
        watched.writePause = std::clamp<Clock::duration>(watched.writePause * 2, kFirstWritePause, kLongestWritePause);
        watched.writesDue = now + watched.writePause;
        watched.writesPaused = true;
        epoll_event event = epollEvent(socket, watched);
        epoll_ctl(epollFd, EPOLL_CTL_MOD, socket, &event);
    }

    // Reports again that a socket is writable where its pause has passed.
    void resumeDueWrites() {
        const auto now = Clock::now();
        for (auto& [socket, watched] : sockets) {
            if (watched.writesPaused && watched.writesDue <= now) resumeWrites(socket, watched);
        }
    }

    // Reports again that every socket is writable: a transfer started or ended, and the library may
    // have something new to write on a connection it shares with others (a request, a stream's reset).
    void resumeAllWrites() {
        for (auto& [socket, watched] : sockets) resumeWrites(socket, watched);
    }

    // Hands `socket`, ready as `events` say, to the library; pauses reporting that it is writable when
    // the library, told so, wrote nothing to it and still waits for it (see `WatchedSocket`).
    void act(curl_socket_t socket, std::uint32_t events) {
        const int mask = (events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP) ? CURL_CSELECT_IN : 0) |
                         (events & (EPOLLOUT | EPOLLERR) ? CURL_CSELECT_OUT : 0);
        auto it = sockets.find(socket);
        if (it == sockets.end()) {
            curl_multi_socket_action(multi, socket, mask, &running);
            return;
        }
        if (events & EPOLLRDHUP && !(it->second.wanted & CURL_POLL_IN)) {
            // The peer closed the connection while the library, not reading, waited to write: what it
            // has not sent of a body never will reach the server.
            it->second.peerClosed = true;
            resumeWrites(socket, it->second);
            loseHeldAnswersOn(socket);
            return;
        }
        if (mask & CURL_CSELECT_IN) resumeWrites(socket, it->second);  // the peer may have opened a window
        const unsigned changes = it->second.changes;
        const auto before = mask & CURL_CSELECT_OUT ? writtenBytes(socket) : std::nullopt;
        curl_multi_socket_action(multi, socket, mask, &running);
        if (!before) return;
        it = sockets.find(socket);  // the library may have named other sockets meanwhile
        if (it == sockets.end() || it->second.changes != changes || !(it->second.wanted & CURL_POLL_OUT)) return;
        if (writtenBytes(socket) == before) {
            pauseWrites(socket, it->second);
            if (Clock::now() - it->second.writesStopped >= kStoppedSending) loseStoppedBodiesOn(socket);
        } else {
            it->second.writePause = {};
        }
    }

    // Ends, without an answer, the transfers whose answer is held on the connection of `socket`, which
    // the peer has closed before it took their bodies whole.
    void loseHeldAnswersOn(curl_socket_t socket) {
        std::vector<std::uint64_t> lost;
        for (const auto& [id, t] : active) {
            if (t->answer == AnswerState::held && !t->abandoned && connectionSocket(*t) == socket) lost.push_back(id);
        }
        for (const auto id : lost) {
            auto t = take(id);
            t->answer = AnswerState::lost;
            complete(std::move(t));
        }
    }

    // Ends, without an answer, the transfers on the HTTP/2 connection of `socket` that hold a success
    // the server sent whole before their bodies, which the library has written nothing of for a while
    // (`kStoppedSending`) as it asked to write. Once a stream's whole answer has come, this library
    // stops sending the stream's body at the end of its first window, whatever window the server
    // grants, and asks to write all the same: the body never reaches the server whole, and the
    // time-out would say so only at its end, which may be past the caller's own.
    void loseStoppedBodiesOn(curl_socket_t socket) {
        std::vector<std::uint64_t> lost;
        for (const auto& [id, t] : active) {
            long version = 0;
            if (t->answer != AnswerState::held || t->abandoned || t->bodyEnd || !t->answerIsWhole() ||
                curl_easy_getinfo(t->easy, CURLINFO_HTTP_VERSION, &version) != CURLE_OK ||
                version != CURL_HTTP_VERSION_2_0 || connectionSocket(*t) != socket) {
                continue;
            }
            lost.push_back(id);
        }
        for (const auto id : lost) {
            auto t = take(id);
            t->answer = AnswerState::lost;
            complete(std::move(t));
        }
    }

    // Hands `t` to the library; false (with the outcome's code set) when it cannot start.
    bool begin(Transfer& t) {
        t.lastActivity = Clock::now();
        t.connections = &connections;
        t.running = &active;
        t.http2Only = &http2Only;
        if (settings.resourceTimeout > 0) {
            t.deadline = t.lastActivity + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(settings.resourceTimeout));
        }
        if (!setUp(t, *this, settings, handlePool) || curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
            if (t.outcome.curlCode == 0) t.outcome.curlCode = CURLE_FAILED_INIT;
            return false;
        }
        return true;
    }

    // Whether a transfer whose answer is held waits on the connection of `socket`.
    bool holdsAnswerOn(curl_socket_t socket) const {
        return std::any_of(active.begin(), active.end(), [&](const auto& entry) {
            const Transfer& t = *entry.second;
            return t.held() && !t.abandoned && t.bodyEnd && t.bodyEnd->socket == socket;
        });
    }

    // Closes the socket the library closed while `t` held its answer on it, unless another transfer
    // still does.
    void letGoOfConnection(const Transfer& t) {
        if (!t.bodyEnd || !keptOpen.contains(t.bodyEnd->socket) || holdsAnswerOn(t.bodyEnd->socket)) return;
        keptOpen.erase(t.bodyEnd->socket);
        if (auto it = sockets.find(t.bodyEnd->socket); it != sockets.end() && !it->second.watched) sockets.erase(it);
        forgetConnection(t.bodyEnd->socket);
        close(t.bodyEnd->socket);
    }

    // Forgets the connection of `socket`, which is being closed (reset, unless every body sent on it
    // was acknowledged whole): no transfer's body goes on it any more.
    void forgetConnection(curl_socket_t socket) noexcept {
        connections.erase(socket);
        for (auto& [id, t] : active) {
            if (t->requestSocket == socket) t->requestSocket = CURL_SOCKET_BAD;
        }
    }

    // Takes a finished transfer out of the library, gives its handle back to the pool, and posts its
    // `done` with the outcome to its queue.
    void complete(std::unique_ptr<Transfer> t) {
        if (t->easy) endRequest(*t);  // before the library lets go of the connection
        if (t->easy && multi) {
            curl_multi_remove_handle(multi, t->easy);
            resumeAllWrites();
            if (!t->outcome.cancelled) {
                long osErrno = 0;
                curl_easy_getinfo(t->easy, CURLINFO_OS_ERRNO, &osErrno);
                t->outcome.osErrno = osErrno;
                if (t->response) {
                    char* url = nullptr;
                    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
                    t->response->url = url ? url : t->request().url;
                }
            }
        }
        if (t->response && !t->headComplete) t->response->headers = HTTPHeaders::fromEntries(std::move(t->headLines));
        if (t->response && t->response->statusCode < 200) t->response.reset();  // an interim head is no response
        if (t->held()) t->answer = AnswerState::lost;  // the library ended it, or it was cancelled
        if (t->answeredInVain()) {
            // A success sent before the body, which the body never came to count for (the connection
            // broke, the library stopped sending it, or the time-out passed): no answer to this request.
            t->outcome.earlyAnswer = std::move(t->response);
            t->response.reset();
            t->outcome.answeredEarly = true;
            if (t->outcome.curlCode == 0) t->outcome.curlCode = CURLE_SEND_ERROR;
        }
        letGoOfConnection(*t);
        t->outcome.response = std::move(t->response);
        post(std::move(t));
    }

    // Posts the `done` of `t` with its outcome to its queue, and lets go of the rest of it here. Once
    // the transfers have ended, the `done` is set aside instead.
    static void post(std::unique_ptr<Transfer> t) {
        if (transfersEnded.load()) {
            setAside(std::move(t->done));
            return;
        }
        auto queue = std::move(t->queue);
        auto done = std::move(t->done);
        auto outcome = std::move(t->outcome);
        t.reset();
        queue->async([done = std::move(done), outcome = std::move(outcome)]() mutable {
            if (done) done(std::move(outcome));
        });
    }

    std::unique_ptr<Transfer> take(std::uint64_t id) {
        auto it = active.find(id);
        if (it == active.end()) return nullptr;
        auto t = std::move(it->second);
        active.erase(it);
        return t;
    }

    // Completes the transfers the library reports finished, and sends those that ended with a
    // redirect to follow on to their next hop, and those whose server refused HTTP/1.1 alone to it
    // again offering HTTP/2.
    void collectFinished() {
        int left = 0;
        std::vector<std::uint64_t> redirected, refused;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode code = message->data.result;
            if (!raw) continue;
            if ((raw->endHeld || raw->abandoned) && !raw->accepted()) {
                // The end of its body held back: whatever the library made of the rest (a server's
                // answer to a request it never had whole, a connection the server or the engine ended)
                // is no answer.
                if (!raw->abandoned) abandon(*raw);
                continue;
            }
            if (code == CURLE_OK && raw->redirectTo) {
                redirected.push_back(raw->id);
                continue;
            }
            if (code == CURLE_SSL_CONNECT_ERROR && raw->offersHTTP1Alone) {
                refused.push_back(raw->id);
                continue;
            }
            // An answer that came whole is the answer, whatever befell the exchange after it: over
            // HTTP/2 the library ends a body it stops sending (after an early refusal) short of its
            // length, and a strict server then resets the stream whose answer it has given.
            if ((code == CURLE_HTTP2_STREAM || code == CURLE_HTTP2 || code == CURLE_SEND_ERROR ||
                 code == CURLE_RECV_ERROR) &&
                raw->answerCameWhole()) {
                code = CURLE_OK;
            }
            // Stopped as asked, by the body callback or (past the bytes on the wire) the progress one.
            if ((code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK) && raw->cutAtKeptBytes) {
                code = CURLE_OK;
            }
            if (code == CURLE_FILESIZE_EXCEEDED) raw->outcome.tooLarge = true;  // announced past the maximum
            if (code == CURLE_OK && raw->tooManyRedirects) code = CURLE_TOO_MANY_REDIRECTS;
            // An answer whose head never ended is no answer, whatever the library made of it.
            if (code == CURLE_OK && raw->response && !raw->headComplete) code = CURLE_PARTIAL_FILE;
            if (code == CURLE_OK && raw->held()) {
                // The library has sent what it would of the body, and read the answer: it counts once
                // the body is acknowledged whole, which may still be on its way.
                const auto acknowledgement = bodyAcknowledgement(*raw);
                if (acknowledgement == BodyAcknowledgement::whole) {
                    if (!acceptHeldAnswer(*raw)) code = CURLE_ABORTED_BY_CALLBACK;
                } else if (acknowledgement == BodyAcknowledgement::pending && raw->bodyEnd) {
                    awaitAcknowledgement(*raw);
                    continue;
                }
            }
            if (auto t = take(raw->id)) {
                t->outcome.curlCode = code;
                complete(std::move(t));
            }
        }
        for (const auto id : redirected) {
            auto it = active.find(id);
            if (it == active.end() || followRedirect(*it->second)) continue;
            auto t = take(id);
            t->outcome.curlCode = CURLE_FAILED_INIT;
            complete(std::move(t));
        }
        for (const auto id : refused) {
            auto it = active.find(id);
            if (it == active.end() || offerHTTP2(*it->second)) continue;
            auto t = take(id);
            t->outcome.curlCode = CURLE_FAILED_INIT;
            complete(std::move(t));
        }
    }

    // Keeps `t`, which the library has ended with its answer held, until the body it sent whole is
    // acknowledged (then the answer counts), the connection ends first, or the transfer's time-out
    // passes with no more of it acknowledged: see `lookAtHeldAnswers`.
    void awaitAcknowledgement(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        t.answer = AnswerState::heldAfterEnd;
        t.lastActivity = Clock::now();
    }

    // Whether the engine itself looks when the body of the held answer of `t` is acknowledged: once
    // the body was sent whole, nothing of the library's need come after the acknowledgement (the
    // library has ended the transfer, or waits for more of an answer that may not come for long).
    static bool looksAfter(const Transfer& t) { return t.held() && !t.abandoned && t.bodyEnd; }

    // Looks, for each held answer whose look is due, whether its body was acknowledged whole. The
    // answer then counts: a transfer the library has ended completes with it, and so does one whose
    // kept bytes have all come, or whose hooks refused it; any other goes on in the library. A
    // transfer the library has ended also completes, without an answer, once its connection ended
    // first; in one still running, the library sees that end itself.
    void lookAtHeldAnswers() {
        const auto now = Clock::now();
        std::vector<std::pair<std::uint64_t, CURLcode>> judged;
        for (const auto& [id, t] : active) {
            if (!looksAfter(*t) || t->nextLook > now) continue;
            const auto acknowledgement = bodyAcknowledgement(*t);
            const bool libraryEnded = t->answer == AnswerState::heldAfterEnd;
            if (acknowledgement != BodyAcknowledgement::whole) {
                if (acknowledgement == BodyAcknowledgement::lost && libraryEnded) {
                    t->answer = AnswerState::lost;
                    judged.emplace_back(id, CURLE_OK);  // failed, as lost, in `complete`
                    continue;
                }
                t->nextLook = now + std::clamp<Clock::duration>((now - t->bodyEnd->noted) / 8,
                                                                kFirstAcknowledgementLook, kLongestAcknowledgementLook);
                continue;
            }
            if (!acceptHeldAnswer(*t)) {
                judged.emplace_back(id, CURLE_ABORTED_BY_CALLBACK);
            } else if (libraryEnded || t->cutAtKeptBytes) {
                judged.emplace_back(id, CURLE_OK);
            }
        }
        for (const auto& [id, code] : judged) {
            auto t = take(id);
            t->outcome.curlCode = code;
            complete(std::move(t));
        }
    }

    // Looks, for each upload whose look is due, whether bytes of its body have reached the next hop
    // since (see `noteBodyMoving`): often at first, then less, as for a held answer.
    void lookAtMovingBodies() {
        const auto now = Clock::now();
        for (const auto& [id, t] : active) {
            if (!t->bodyStart || t->abandoned || t->bodyStart->nextLook > now) continue;
            curl_off_t sent = 0;
            if (curl_easy_getinfo(t->easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK) noteBodyMoving(*t, sent);
            if (!t->bodyStart) continue;
            t->bodyStart->nextLook =
                now + std::clamp<Clock::duration>((now - t->bodyStart->noted) / 8, kFirstAcknowledgementLook,
                                                  kLongestAcknowledgementLook);
        }
    }

    // Keeps the uploads to the end of the program's background work (`Dispatch::backgroundWorkDeadline`),
    // at which the process ends, whatever still runs: no server may take a request whole that the
    // program could not learn it took, and send again. From the last moment at which the answer to a
    // body's end could still come in time (`answerTime` before the deadline, as its connection
    // stands), the end of a body is no longer handed to the library (`readBody`), and an upload whose
    // end has not left this machine is given up; at the deadline, so is every upload whose body was
    // not acknowledged whole. Each is looked at once more first: a body acknowledged whole goes on
    // (its answer, held, is the answer now), and so does one whose end left before that moment.
    void keepToDeadline() {
        const auto deadline = Dispatch::backgroundWorkDeadline();
        const bool bounded = deadline != Dispatch::Instant::max();
        const auto left = bounded ? deadline - Dispatch::MonotonicClock::now() : Dispatch::Duration::max();
        std::vector<Transfer*> late;
        for (const auto& [id, t] : active) {
            if (t->abandoned) continue;
            if (!t->endHeld) {
                if (!bounded || t->requestSocket == CURL_SOCKET_BAD ||
                    left >= answerTime(t->requestSocket, t->held())) {
                    continue;
                }
                if (bodyAcknowledgement(*t) == BodyAcknowledgement::whole) {
                    t->nextLook = Clock::now();  // an answer held for it counts at once
                    continue;
                }
                if (left > Dispatch::Duration::zero() && endOfBodySent(*t)) continue;
            }
            late.push_back(t.get());
        }
        for (Transfer* t : late) abandon(*t);
    }

    // Gives up the body of `t` (see `Transfer::abandoned`): resets its connection (over HTTP/2 too,
    // with the other streams it carries) and takes the transfer out of the library. The server never
    // has the request whole.
    void abandon(Transfer& t) {
        t.abandoned = true;
        endRequest(t, true);
        curl_multi_remove_handle(multi, t.easy);
        resumeAllWrites();
    }

    // Starts the next hop of `t` at `t.redirectTo`, with the same method and body; false when the
    // library does not take it.
    bool followRedirect(Transfer& t) {
        endRequest(t);
        curl_multi_remove_handle(multi, t.easy);
        const auto first = parseURL(t.request().url.c_str());
        const auto next = parseURL(t.redirectTo->c_str());
        setDestination(t, *t.redirectTo);
        chooseProtocol(t, *t.redirectTo);
        setHeaders(t, first && next && first->sameOrigin(*next));
        t.redirectTo.reset();
        ++t.redirects;
        t.droppedBytes = 0;
        return startHopAgain(t);
    }

    // Makes the hop of `t`, whose handshake offering HTTP/1.1 alone the server refused, again offering
    // HTTP/2 too, and every later hop to its origin; false when the library does not take it.
    bool offerHTTP2(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        char* current = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
        const std::string url = current ? current : t.request().url;
        if (const auto origin = originOf(url.c_str())) http2Only.insert(*origin);
        chooseProtocol(t, url);
        return startHopAgain(t);
    }

    // Starts the hop `t` is at from its beginning, sending its body again; false when the library
    // does not take it.
    bool startHopAgain(Transfer& t) {
        if (t.bodyFile) std::rewind(t.bodyFile);
        t.bodyRead = 0;
        t.response.reset();
        t.headComplete = false;
        t.outcome.body.clear();
        t.expectedBytes = 0;
        t.wireBytes = 0;
        t.bodyEnd.reset();
        t.bodyStart.reset();
        t.lastActivity = Clock::now();
        return curl_multi_add_handle(multi, t.easy) == CURLM_OK;
    }

    // Hands the ready descriptors of `epollFd` to the library, waiting at most `timeoutMs` for one.
    void poll(int timeoutMs) {
        const int ready = epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), timeoutMs);
        for (int i = 0; i < ready; ++i) {
            const auto& event = events[static_cast<std::size_t>(i)];
            if (event.data.fd == wakeFd) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto n = read(wakeFd, &count, sizeof count);
                wakePending.store(false);  // what was handed over so far is taken next
                continue;
            }
            if (auto it = sockets.find(event.data.fd); it != sockets.end() && !it->second.watched) {
                epoll_ctl(epollFd, EPOLL_CTL_DEL, event.data.fd, nullptr);  // no longer watched
                sockets.erase(it);
                continue;
            }
            act(event.data.fd, event.events);
        }
        long due = -1;
        curl_multi_timeout(multi, &due);
        if (due == 0) curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        collectFinished();
    }

    static Clock::time_point dueAt(const Transfer& t) {
        return std::min({t.lastActivity + t.idleLimit, t.deadline, t.keptBytesDue});
    }

    // Ends the transfers whose time is up, judged on evidence: those that seem late are failed only
    // after every answer already waiting on a socket was read, so a spell in which this thread was busy
    // fails none whose server answered in time.
    void expireLate() {
        const auto now = Clock::now();
        if (std::none_of(active.begin(), active.end(),
                         [&](const auto& entry) { return dueAt(*entry.second) <= now; })) {
            return;
        }
        poll(0);
        std::vector<std::uint64_t> expired;
        for (const auto& [id, t] : active) {
            if (dueAt(*t) <= now) expired.push_back(id);
        }
        for (const auto id : expired) {
            auto t = take(id);
            const bool libraryEnded = t->answer == AnswerState::heldAfterEnd;
            if (t->held() && !t->abandoned && bodyAcknowledgement(*t) == BodyAcknowledgement::whole &&
                acceptHeldAnswer(*t) && (libraryEnded || t->keptBytes > 0 || t->answerCameWhole())) {
                // Looked at once more: the body was acknowledged whole, and its answer, held, has come.
                t->outcome.curlCode = CURLE_OK;
            } else if (t->keptBytes > 0 && t->accepted()) {
                // The answer has come, and as much of its body as it may take: complete with what was kept.
                t->outcome.curlCode = CURLE_OK;
            } else {
                t->outcome.curlCode = CURLE_OPERATION_TIMEDOUT;
                t->outcome.timedOut = true;
                if (t->held()) t->answer = AnswerState::timedOut;
            }
            complete(std::move(t));
        }
    }

    // Milliseconds until the library's next timer or the next time-out, at most a second.
    int nextWait() const {
        const auto now = Clock::now();
        auto next = now + std::chrono::seconds(1);
        for (const auto& [id, t] : active) {
            next = std::min(next, dueAt(*t));
            if (looksAfter(*t)) next = std::min(next, t->nextLook);  // no event tells of an acknowledgement
            if (t->bodyStart && !t->abandoned) next = std::min(next, t->bodyStart->nextLook);
        }
        // The moments `keepToDeadline` looks at an upload: at once once the end of its body was held
        // back; for one not yet acknowledged whole, when it is too late for the end of its body to go,
        // then at the deadline.
        const auto deadline = Dispatch::backgroundWorkDeadline();
        const auto left = deadline - Dispatch::MonotonicClock::now();
        for (const auto& [id, t] : active) {
            if (t->abandoned) continue;
            if (t->endHeld) {
                next = now;
            } else if (deadline != Dispatch::Instant::max() && t->requestSocket != CURL_SOCKET_BAD) {
                const auto needed = answerTime(t->requestSocket, t->held());
                const auto wait = left > needed ? left - needed : std::max(left, Dispatch::Duration::zero());
                next = std::min(next, now + std::chrono::duration_cast<Clock::duration>(
                                                std::min<Dispatch::Duration>(wait, std::chrono::seconds(1))));
            }
        }
        for (const auto& [socket, watched] : sockets) {
            if (watched.writesPaused) next = std::min(next, watched.writesDue);
        }
        long waitMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
        waitMs = std::clamp(waitMs, 0L, 1000L);
        long libraryTimeout = -1;
        curl_multi_timeout(multi, &libraryTimeout);
        if (libraryTimeout >= 0) waitMs = std::min(waitMs, libraryTimeout);
        return static_cast<int>(waitMs);
    }

    void run() {
        std::vector<std::unique_ptr<Transfer>> starts;
        std::vector<std::uint64_t> cancels;
        for (;;) {
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                starts.swap(pendingStarts);
                cancels.swap(pendingCancels);
                stop = stopping;
            }
            bool begun = false;
            for (auto& t : starts) {
                if (begin(*t)) {
                    const auto id = t->id;
                    active.emplace(id, std::move(t));
                    begun = true;
                } else {
                    complete(std::move(t));
                }
            }
            starts.clear();
            for (const auto id : cancels) {
                if (auto t = take(id)) {
                    t->outcome.cancelled = true;
                    complete(std::move(t));
                }
            }
            cancels.clear();
            if (stop) break;
            if (begun) {
                // Sends what was started now, rather than after a wait that returns at once.
                resumeAllWrites();
                curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
                collectFinished();
            }
            poll(nextWait());
            resumeDueWrites();
            keepToDeadline();
            lookAtMovingBodies();
            lookAtHeldAnswers();
            expireLate();
        }
        while (!active.empty()) {
            auto t = take(active.begin()->first);
            t->outcome.cancelled = true;
            complete(std::move(t));
        }
        std::vector<std::unique_ptr<Transfer>> late;
        for (const auto& handle : handlePool) curl_easy_cleanup(handle.easy);
        handlePool.clear();
        curl_multi_cleanup(multi);
        multi = nullptr;
        for (const auto socket : keptOpen) {
            forgetConnection(socket);
            close(socket);
        }
        keptOpen.clear();
        {
            std::lock_guard lock(mutex);
            stopped = true;
            late.swap(pendingStarts);
        }
        // Started while the engine stopped, after this thread took its last starts.
        for (auto& t : late) {
            t->outcome.cancelled = true;
            post(std::move(t));
        }
    }
};

namespace {

// The library's close of a socket: done at once, unless a transfer whose answer is held waits on its
// connection (for the acknowledgement of the body it sent): the engine closes it once that transfer
// is judged.
int closeSocket(void* state, curl_socket_t socket) noexcept {
    auto& engine = *static_cast<TransferEngine::State*>(state);
    try {
        if (engine.holdsAnswerOn(socket)) {
            engine.keptOpen.insert(socket);
            return 0;
        }
    } catch (...) {}  // closed now: the answer is then judged lost
    engine.forgetConnection(socket);
    return close(socket);
}

// The library's call once it has made the socket of a connection, before it connects: the engine
// knows it from now on (see `Connection`). A socket it cannot note is not used.
int openedSocket(void* state, curl_socket_t socket, curlsocktype) noexcept {
    try {
        static_cast<TransferEngine::State*>(state)->connections[socket] = Connection{};
        return CURL_SOCKOPT_OK;
    } catch (...) { return CURL_SOCKOPT_ERROR; }
}

// The threads of every engine of the process, so that they all end before it does (see
// `endTransfers`). An engine destroyed on its own thread (by a completion's last reference to it)
// cannot join that thread: its thread stays here, ending, until the next engine is made or the
// transfers end.
struct EngineThreads {
    std::mutex mutex;
    bool ended = false;
    std::vector<std::shared_ptr<TransferEngine::State>> engines;
};

EngineThreads& engineThreads() {
    static auto* instance = new EngineThreads;  // used as the process ends, after static destruction began
    return *instance;
}

// Ends every transfer and engine's thread of the process for good, then the transfer library: run by
// `Dispatch::endBackgroundWork`. What was still running ends without its `done`, and so does every
// transfer started later: an engine made from now on runs no thread.
void endTransfers() {
    std::vector<std::shared_ptr<TransferEngine::State>> engines;
    {
        std::lock_guard lock(engineThreads().mutex);
        engineThreads().ended = true;
        engines.swap(engineThreads().engines);
    }
    transfersEnded = true;
    for (const auto& engine : engines) engine->stop();
    for (const auto& engine : engines) engine->join();
    engines.clear();
    // Only once the library ran: cleaning up what was never set up would set it up first.
    bool initialised = true;
    std::call_once(curlInitialised, [&] { initialised = false; });
    if (initialised) curl_global_cleanup();
}

}  // namespace

TransferEngine::TransferEngine(TransferSettings settings) : state_(std::make_shared<State>(std::move(settings))) {
    static std::once_flag registered;
    std::call_once(registered, [] { Dispatch::atBackgroundWorkEnd(endTransfers); });
    std::vector<std::shared_ptr<State>> finished;
    std::unique_lock threads(engineThreads().mutex);
    std::erase_if(engineThreads().engines, [&](const std::shared_ptr<State>& engine) {
        if (!engine->threadDone.load()) return false;
        finished.push_back(engine);
        return true;
    });
    if (engineThreads().ended) {
        threads.unlock();
        state_->stopped = true;  // every transfer ends at once, cancelled
        return;
    }
    initialiseCurl();
    auto& state = *state_;
    state.multi = curl_multi_init();
    curl_multi_setopt(state.multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    state.epollFd = epoll_create1(EPOLL_CLOEXEC);
    state.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = state.wakeFd;
    epoll_ctl(state.epollFd, EPOLL_CTL_ADD, state.wakeFd, &event);
    curl_multi_setopt(state.multi, CURLMOPT_SOCKETFUNCTION, (&LibraryCallback<&State::watchSocket, -1>::call));
    curl_multi_setopt(state.multi, CURLMOPT_SOCKETDATA, state_.get());
    state.thread = std::thread([state = state_] {
        state->run();
        state->threadDone = true;
    });
    state.threadId = state.thread.get_id();
    engineThreads().engines.push_back(state_);
    threads.unlock();
    for (const auto& engine : finished) engine->join();
}

TransferEngine::~TransferEngine() {
    state_->stop();
    // Dropped on its own thread (by a completion's or a hook's last reference): the thread ends once
    // that returns, and the next engine made, or the end of the transfers, joins it.
    if (state_->threadId == std::this_thread::get_id()) return;
    {
        std::lock_guard lock(engineThreads().mutex);
        std::erase(engineThreads().engines, state_);
    }
    state_->join();
}

namespace {

// Hands the transfer `t` to the engine's thread; returns its id.
std::uint64_t submit(TransferEngine::State& state, std::unique_ptr<Transfer> t) {
    t->id = state.nextId++;
    const double timeout = t->request().timeoutInterval;
    t->idleLimit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(timeout > 0 ? timeout : defaultTimeoutInterval));
    t->maximumBytes = state.settings.maximumResponseBytes;
    // What is kept of a body is cut at the maximum too.
    if (t->keptBytes > t->maximumBytes) t->keptBytes = t->maximumBytes;
    const auto id = t->id;
    {
        std::lock_guard lock(state.mutex);
        if (!state.stopped) { state.pendingStarts.push_back(std::move(t)); }
    }
    if (t) {
        t->outcome.cancelled = true;
        TransferEngine::State::post(std::move(t));
    } else {
        state.wake();
    }
    return id;
}

}  // namespace

std::uint64_t TransferEngine::start(URLRequest request, std::shared_ptr<Dispatch::Queue> queue,
                                    std::function<void(TransferOutcome)> done, TransferStream stream) {
    auto t = std::make_unique<Transfer>();
    t->ownRequest = std::move(request);
    t->queue = std::move(queue);
    t->done = std::move(done);
    t->stream = std::move(stream);
    return submit(*state_, std::move(t));
}

std::uint64_t TransferEngine::startBorrowing(const URLRequest& request, std::shared_ptr<Dispatch::Queue> queue,
                                             std::function<void(TransferOutcome)> done, std::uint64_t keptBodyBytes,
                                             std::function<void(const HTTPURLResponse&)> onHead,
                                             std::function<void()> onBodyMoving) {
    auto t = std::make_unique<Transfer>();
    t->borrowedRequest = &request;
    t->keptBytes = keptBodyBytes;
    t->onHead = std::move(onHead);
    t->onBodyMoving = std::move(onBodyMoving);
    t->queue = std::move(queue);
    t->done = std::move(done);
    return submit(*state_, std::move(t));
}

void TransferEngine::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(state_->mutex);
        state_->pendingCancels.push_back(id);
    }
    state_->wake();
}

}  // namespace HTTP::detail
