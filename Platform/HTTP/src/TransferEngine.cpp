#include "TransferEngine.h"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "Dispatch/MainQueue.h"
#include "HTTP/HTTPHeaders.h"
#include "HTTP/Loopback.h"

namespace HTTP::detail {
namespace {

using Clock = std::chrono::steady_clock;

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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

struct Transfer {
    std::uint64_t id = 0;
    URLRequest ownRequest;
    // The caller's request, read where it is (see `startBorrowing`); none: `ownRequest`.
    const URLRequest* borrowedRequest = nullptr;
    const URLRequest& request() const { return borrowedRequest ? *borrowedRequest : ownRequest; }
    std::function<void(TransferOutcome)> done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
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
    bool announced = false;
    bool sendsBody = false;  // sends a body (or an empty one with its length)
    bool plainGet = false;   // a GET without a body: the one kind of transfer a pooled handle keeps options from
    bool completesOnMainQueue = false;  // its `done` ends by submitting to the main queue

    // Hands the handle back to `pool` for reuse instead of freeing it: as it is after a plain GET (the
    // next transfer sets every option a GET sets), reset to the library's defaults after any other, so
    // no option of a HEAD (no body), a POST or a custom method is left for the next transfer.
    std::vector<PooledHandle>* pool = nullptr;

    ~Transfer() {
        if (easy && pool && pool->size() < 16) {
            if (!plainGet) curl_easy_reset(easy);
            pool->push_back({easy, plainGet});
        } else if (easy) {
            curl_easy_cleanup(easy);
        }
        if (headers) curl_slist_free_all(headers);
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
        transfer->stream.onData(std::string_view(data, n));
        return n;
    }
    auto& body = transfer->outcome.body;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (transfer->keptBytes > 0) {
        // Past what the caller keeps (never past the maximum): keep its first bytes and stop reading;
        // the answer counts as complete.
        if (n > transfer->keptBytes - std::min<std::uint64_t>(transfer->keptBytes, body.size())) {
            body.insert(body.end(), bytes, bytes + (transfer->keptBytes - body.size()));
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
// only for a GET or a HEAD; a request with a body gets the redirect as its answer instead. And only to
// https, or to plain http on a loopback host from a hop that was plain http itself; to another origin
// than the first URL's only when the request allows it. An empty or unparsable Location is the answer.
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
    const bool allowed = target->scheme == "https" ||
                         (target->scheme == "http" && hop->scheme == "http" && isLoopbackHost(target->host));
    if (!allowed) return std::nullopt;
    if (!request.followsRedirectsToOtherOrigins) {
        const auto first = parseURL(request.url.c_str());
        if (!first || !first->sameOrigin(*target)) return std::nullopt;
    }
    return target->url;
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
        if (transfer->stream.onResponse && !transfer->announced && status >= 200 && !transfer->redirectTo) {
            transfer->announced = true;
            if (!transfer->stream.onResponse(*transfer->response)) return 0;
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

std::size_t readBodyFile(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->lastActivity = Clock::now();
    const std::size_t n = std::fread(buffer, 1, size * count, transfer->bodyFile);
    if (n == 0 && std::ferror(transfer->bodyFile)) return CURL_READFUNC_ABORT;
    return n;
}

// The options every transfer of an engine shares, which a pooled handle keeps.
void setSharedOptions(CURL* e, const TransferSettings& settings) {
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");  // redirects are followed by the engine
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // every decoding the library has (gzip, deflate…)
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (settings.certificateAuthorityFile) {
        curl_easy_setopt(e, CURLOPT_CAINFO, settings.certificateAuthorityFile->c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, readHeader);
}

void setHeaders(Transfer& t, bool sameOrigin);

// Sets the transfer up; returns false (with the outcome's code set) when it cannot start.
bool setUp(Transfer& t, const TransferSettings& settings, std::vector<PooledHandle>& pool) {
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
    if (!handle.prepared) setSharedOptions(e, settings);
    // From here on every option a transfer may set differently is set, so none is left from the
    // handle's previous transfer.
    const URLRequest& r = t.request();
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // A proxy never carries what goes to this machine: plain http is allowed there only because it
    // stays on it. Judged again for every hop.
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxyFor(r.url));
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
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_READFUNCTION, readBodyFile);
            curl_easy_setopt(e, CURLOPT_READDATA, &t);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        } else {
            // Body-less methods other than GET still say "Content-Length: 0", so no server waits for a body.
            static const char empty[] = "";
            const auto& body = r.httpBody;
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             body && !body->empty() ? body->data() : reinterpret_cast<const std::uint8_t*>(empty));
        }
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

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

struct TransferEngine::State final : Dispatch::MainQueueWaiter {
    explicit State(TransferSettings s) : settings(std::move(s)) {}
    ~State() override {
        for (const int fd : {loopEpoll, socketEpoll, leadEpoll, wakeFd}) {
            if (fd >= 0) close(fd);
        }
    }

    // A finished transfer's callback and outcome, run once the library's lock is released.
    struct Ended {
        std::function<void(TransferOutcome)> done;
        TransferOutcome outcome;
    };

    TransferSettings settings;
    // The library is driven through its socket interface: `socketEpoll` holds the sockets the library
    // names, and the loop waits in `loopEpoll` on it and on `wakeFd`, without touching the library, so
    // a caller's thread may start a transfer meanwhile (under `curlMutex`) and its answer still wakes
    // the loop. While the main queue's loop leads (see `waitWhileIdle`), `socketEpoll` leaves
    // `loopEpoll` and the main thread waits on it in `leadEpoll` instead, beside the main queue's wake-up.
    CURLM* multi = nullptr;
    int loopEpoll = -1;
    int socketEpoll = -1;
    int leadEpoll = -1;
    int leadQueueFd = -1;  // the main queue's wake-up in `leadEpoll`, once added
    int wakeFd = -1;       // an eventfd: written to wake the loop
    std::atomic<std::uint64_t> nextId{1};
    std::thread::id loopThread;

    std::mutex mutex;  // the pending lists and the stop flags
    std::vector<std::unique_ptr<Transfer>> pendingStarts;
    std::vector<std::uint64_t> pendingCancels;
    bool stopping = false;
    bool stopped = false;  // the loop has ended: starts complete at once, cancelled
    // Set under `mutex` when starts, cancels or the stop wait for the loop (or a caller left it
    // something to do), cleared when it takes them.
    std::atomic<bool> hasWork{false};
    // Whether the loop waits (or is about to wait) in epoll; only then does a submission need a wake-up.
    std::atomic<bool> polling{false};

    // Held by whichever thread drives the library: the loop, or a caller starting a transfer while the
    // loop waits. Taken before `mutex` when both are held.
    std::mutex curlMutex;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> active;
    std::vector<PooledHandle> handlePool;
    // Transfers that ended while a caller drove the library, for the loop to complete.
    std::vector<std::unique_ptr<Transfer>> endedByCaller;
    std::size_t activeStreams = 0;      // a stream's hooks run on the loop's thread only
    std::size_t activeOnMainQueue = 0;  // running transfers that complete on the main queue
    // The sockets in the epoll set, and whether the library still watches each.
    std::unordered_map<curl_socket_t, bool> sockets;
    std::vector<epoll_event> socketEvents = std::vector<epoll_event>(64);  // what `handleSockets` reads
    Clock::time_point waitsUntil;    // when the loop's current wait ends at the latest
    bool loopWatchesSockets = true;  // `socketEpoll` is in `loopEpoll`
    bool mainLeads = false;          // the main queue's loop is in `waitWhileIdle`
    int running = 0;                 // what the library reports running (unused)
    std::thread thread;

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wakeFd, &one, sizeof one);
    }
    // Called after queueing work for the loop. The loop sets `polling` before it checks `hasWork` and
    // waits, and this sets `hasWork` before it checks `polling` (both sequentially consistent), so
    // either the loop sees the work or this wakes it.
    void submitted() {
        hasWork.store(true);
        if (polling.load()) wake();
    }

    // The library's socket callback: keeps the epoll set to the sockets and directions it waits for.
    // A socket the library stops watching stays in the set until it next reports something (then it
    // leaves), so a kept-alive connection costs one change per request (re-arming it) instead of two.
    static int watchSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
        auto* state = static_cast<State*>(user);
        if (what == CURL_POLL_REMOVE) {
            if (auto it = state->sockets.find(socket); it != state->sockets.end()) it->second = false;
            return 0;
        }
        epoll_event event{};
        event.events = (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
        event.data.fd = socket;
        // A socket closed meanwhile left the set, and one opened under the same number is not in it.
        const bool known = state->sockets.contains(socket);
        if (epoll_ctl(state->socketEpoll, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event) != 0) {
            epoll_ctl(state->socketEpoll, known ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, socket, &event);
        }
        state->sockets[socket] = true;
        return 0;
    }

    // Hands `t` to the library; false (with the outcome's code set) when it cannot start. Under `curlMutex`.
    bool begin(Transfer& t) {
        t.lastActivity = Clock::now();
        if (settings.resourceTimeout > 0) {
            t.deadline = t.lastActivity + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(settings.resourceTimeout));
        }
        if (!setUp(t, settings, handlePool) || curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
            if (t.outcome.curlCode == 0) t.outcome.curlCode = CURLE_FAILED_INIT;
            return false;
        }
        return true;
    }
    void activate(std::unique_ptr<Transfer> t) {
        if (t->stream.onData || t->stream.onResponse) ++activeStreams;
        if (t->completesOnMainQueue) ++activeOnMainQueue;
        const auto id = t->id;
        active.emplace(id, std::move(t));
        // While the main queue's loop drives the library, the loop's thread stays out of the sockets as
        // long as every transfer is one that loop may take.
        setLoopWatchesSockets(!(mainLeads && mainQueueMayLead()));
    }

    // Adds `socketEpoll` to the loop's set, or takes it out. Under `curlMutex`.
    void setLoopWatchesSockets(bool watch) {
        if (loopWatchesSockets == watch) return;
        loopWatchesSockets = watch;
        if (!watch) {
            epoll_ctl(loopEpoll, EPOLL_CTL_DEL, socketEpoll, nullptr);
            return;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = socketEpoll;
        epoll_ctl(loopEpoll, EPOLL_CTL_ADD, socketEpoll, &event);  // wakes the loop if a socket is ready
    }

    // Takes a finished transfer out of the library and returns what its callback gets; the handle
    // goes back to the pool. Under `curlMutex` (once the loop has ended, for transfers without a handle).
    Ended end(std::unique_ptr<Transfer> t) {
        if (t->easy) {
            curl_multi_remove_handle(multi, t->easy);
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
        t->outcome.response = std::move(t->response);
        Ended ended{std::move(t->done), std::move(t->outcome)};
        t.reset();
        return ended;
    }

    std::unique_ptr<Transfer> take(std::uint64_t id) {
        auto it = active.find(id);
        if (it == active.end()) return nullptr;
        auto t = std::move(it->second);
        active.erase(it);
        if (t->stream.onData || t->stream.onResponse) --activeStreams;
        if (t->completesOnMainQueue) --activeOnMainQueue;
        return t;
    }

    // Moves the transfers the library reports finished from `active` to `into`, and sends those that
    // ended with a redirect to follow on to their next hop. Under `curlMutex`.
    void collectFinished(std::vector<std::unique_ptr<Transfer>>& into) {
        int left = 0;
        std::vector<std::uint64_t> redirected;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode code = message->data.result;
            if (!raw) continue;
            if (code == CURLE_OK && raw->redirectTo) {
                redirected.push_back(raw->id);
                continue;
            }
            if (code == CURLE_WRITE_ERROR && raw->cutAtKeptBytes) code = CURLE_OK;  // stopped as asked
            if (code == CURLE_OK && raw->tooManyRedirects) code = CURLE_TOO_MANY_REDIRECTS;
            // An answer whose head never ended is no answer, whatever the library made of it.
            if (code == CURLE_OK && raw->response && !raw->headComplete) code = CURLE_PARTIAL_FILE;
            if (auto t = take(raw->id)) {
                t->outcome.curlCode = code;
                into.push_back(std::move(t));
            }
        }
        for (const auto id : redirected) {
            auto it = active.find(id);
            if (it == active.end() || followRedirect(*it->second)) continue;
            auto t = take(id);
            t->outcome.curlCode = CURLE_FAILED_INIT;
            into.push_back(std::move(t));
        }
    }

    // Starts the next hop of `t` at `t.redirectTo`, with the same method and body; false when the
    // library does not take it. Under `curlMutex`.
    bool followRedirect(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        const auto first = parseURL(t.request().url.c_str());
        const auto next = parseURL(t.redirectTo->c_str());
        curl_easy_setopt(t.easy, CURLOPT_URL, t.redirectTo->c_str());
        curl_easy_setopt(t.easy, CURLOPT_NOPROXY, noProxyFor(*t.redirectTo));
        setHeaders(t, first && next && first->sameOrigin(*next));
        if (t.bodyFile) std::rewind(t.bodyFile);
        t.redirectTo.reset();
        ++t.redirects;
        t.droppedBytes = 0;
        t.response.reset();
        t.headComplete = false;
        t.outcome.body.clear();
        t.expectedBytes = 0;
        t.lastActivity = Clock::now();
        return curl_multi_add_handle(multi, t.easy) == CURLM_OK;
    }

    // Hands what the sockets in `socketEpoll` report now to the library. Under `curlMutex`.
    void handleSockets() {
        const int ready = epoll_wait(socketEpoll, socketEvents.data(), static_cast<int>(socketEvents.size()), 0);
        for (int i = 0; i < ready; ++i) {
            const auto& event = socketEvents[static_cast<std::size_t>(i)];
            if (auto it = sockets.find(event.data.fd); it != sockets.end() && !it->second) {
                epoll_ctl(socketEpoll, EPOLL_CTL_DEL, event.data.fd, nullptr);  // no longer watched
                sockets.erase(it);
                continue;
            }
            const int mask = (event.events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP) ? CURL_CSELECT_IN : 0) |
                             (event.events & (EPOLLOUT | EPOLLERR) ? CURL_CSELECT_OUT : 0);
            curl_multi_socket_action(multi, event.data.fd, mask, &running);
        }
    }

    // Whether the main queue's loop may drive the library: every running transfer completes on the
    // main queue (so what it hands over needs no other thread), and no stream, whose hooks run on the
    // loop's thread only. Under `curlMutex`.
    bool mainQueueMayLead() const {
        return multi && activeStreams == 0 && activeOnMainQueue > 0 && activeOnMainQueue == active.size();
    }

    // The main queue's loop, with nothing to run while transfers that complete on it are running,
    // waits for their answers itself and drives the library when they come, so each answer and the
    // completion it submits are handled on the thread that runs it, without waking the loop's thread
    // on the way. The loop's thread stands aside meanwhile (`socketEpoll` leaves its set; it still
    // wakes for starts, cancellations and the stop), and takes the sockets back when this returns:
    // once main-queue work is waiting, or the running transfers are no longer all the main queue's.
    bool waitWhileIdle(int queueFd, const std::function<bool()>& stop) override {
        long waitMs = 0;
        {
            std::lock_guard curl(curlMutex);
            if (!mainQueueMayLead()) return false;
            if (leadQueueFd != queueFd) {
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.fd = queueFd;
                if (leadQueueFd >= 0) epoll_ctl(leadEpoll, EPOLL_CTL_DEL, leadQueueFd, nullptr);
                leadQueueFd = -1;
                if (epoll_ctl(leadEpoll, EPOLL_CTL_ADD, queueFd, &event) != 0) return false;
                leadQueueFd = queueFd;
            }
            mainLeads = true;
            setLoopWatchesSockets(false);
            curl_multi_timeout(multi, &waitMs);
        }
        std::vector<std::unique_ptr<Transfer>> finished;
        std::vector<Ended> ended;
        while (!stop()) {
            // The library's next timer, at most a second away, to look again whether this may still lead.
            epoll_event ready[2];
            const int n = epoll_wait(leadEpoll, ready, 2, waitMs < 0 ? 1000 : std::min(waitMs, 1000L));
            bool socketsReady = false;
            for (int i = 0; i < n; ++i) {
                if (ready[i].data.fd == queueFd) {
                    std::uint64_t count = 0;
                    [[maybe_unused]] const auto r = read(queueFd, &count, sizeof count);
                } else {
                    socketsReady = true;
                }
            }
            if (n < 0 || stop()) continue;
            {
                std::lock_guard curl(curlMutex);
                if (!mainQueueMayLead()) break;
                if (socketsReady) handleSockets();
                runTimers();
                collectFinished(finished);
                for (auto& t : finished) ended.push_back(end(std::move(t)));
                finished.clear();
                curl_multi_timeout(multi, &waitMs);
            }
            // Callbacks run without the library's lock, as on the loop's thread.
            for (auto& e : ended) {
                if (e.done) e.done(std::move(e.outcome));
            }
            ended.clear();
        }
        // Transfers still running go back to the loop's thread; with none, the sockets stay out of its
        // set until one starts (a kept-alive connection has nothing to say meanwhile).
        std::lock_guard curl(curlMutex);
        mainLeads = false;
        if (!active.empty()) setLoopWatchesSockets(true);
        return true;
    }

    // Runs the library's timers when they are due.
    void runTimers() {
        long due = -1;
        curl_multi_timeout(multi, &due);
        if (due == 0) curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }

    // Starts `t` on the calling thread when nothing else is queued: the request goes out at once, and
    // the loop (or the main queue's, see `waitWhileIdle`), whose epoll set now holds the connection, wakes
    // only for the answer. An answer already there ends the transfer here: one that completes on the
    // main queue has its `done` submitted there (no other thread involved), any other is left to the
    // loop. Returns `t` back when it must go through the loop instead.
    std::unique_ptr<Transfer> startHere(std::unique_ptr<Transfer> t) {
        if (t->stream.onData || t->stream.onResponse || std::this_thread::get_id() == loopThread) return t;
        // Waited for when the loop's thread holds it (briefly): handing the start to that thread instead
        // would let it take the answer too, a hand-off each way.
        std::unique_lock curl(curlMutex);
        if (activeStreams > 0) return t;
        {
            std::lock_guard lock(mutex);
            if (stopping || !pendingStarts.empty()) return t;
        }
        std::vector<std::unique_ptr<Transfer>> ended;
        bool sooner = false;
        if (begin(*t)) {
            const auto deadline = std::min(t->lastActivity + t->idleLimit, t->deadline);
            activate(std::move(t));
            curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
            collectFinished(ended);
            long due = -1;
            curl_multi_timeout(multi, &due);
            // The loop sleeps past a time-out that is now due earlier: wake it to measure from there.
            sooner = deadline < waitsUntil || (due >= 0 && Clock::now() + std::chrono::milliseconds(due) < waitsUntil);
        } else {
            ended.push_back(std::move(t));
        }
        std::vector<Ended> forMainQueue;
        bool forLoop = sooner;
        for (auto& e : ended) {
            if (e->completesOnMainQueue) {
                forMainQueue.push_back(end(std::move(e)));
            } else {
                endedByCaller.push_back(std::move(e));
                forLoop = true;
            }
        }
        curl.unlock();
        // Never run here: the caller may hold locks its `done` takes.
        for (auto& e : forMainQueue) {
            Dispatch::MainQueue::shared()->async([e = std::move(e)]() mutable {
                if (e.done) e.done(std::move(e.outcome));
            });
        }
        if (forLoop) {
            std::lock_guard lock(mutex);
            submitted();
        }
        return nullptr;
    }

    void run() {
        std::vector<epoll_event> events(2);
        int ready = 0;
        std::vector<std::unique_ptr<Transfer>> starts, finished;
        std::vector<std::uint64_t> cancels;
        std::vector<Ended> ended;
        for (;;) {
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                starts.swap(pendingStarts);
                cancels.swap(pendingCancels);
                stop = stopping;
                hasWork.store(false, std::memory_order_relaxed);
            }
            long waitMs = 0;
            {
                std::lock_guard curl(curlMutex);
                for (auto& t : endedByCaller) finished.push_back(std::move(t));
                endedByCaller.clear();
                for (auto& t : starts) {
                    if (begin(*t)) {
                        activate(std::move(t));
                    } else {
                        finished.push_back(std::move(t));
                    }
                }
                starts.clear();
                for (const auto id : cancels) {
                    if (auto t = take(id)) {
                        t->outcome.cancelled = true;
                        finished.push_back(std::move(t));
                    }
                }
                cancels.clear();
                if (stop) {
                    while (!active.empty()) {
                        auto t = take(active.begin()->first);
                        t->outcome.cancelled = true;
                        finished.push_back(std::move(t));
                    }
                } else {
                    bool socketsReady = false;
                    for (int i = 0; i < ready; ++i) {
                        const auto& event = events[static_cast<std::size_t>(i)];
                        if (event.data.fd == wakeFd) {
                            std::uint64_t count = 0;
                            [[maybe_unused]] const auto n = read(wakeFd, &count, sizeof count);
                        } else {
                            socketsReady = true;
                        }
                    }
                    if (socketsReady) handleSockets();
                    runTimers();
                    collectFinished(finished);

                    // Time-outs: no bytes moved for a transfer's whole idle time-out, or its deadline passed.
                    const auto now = Clock::now();
                    auto next = now + std::chrono::seconds(1);
                    std::vector<std::uint64_t> expired;
                    for (const auto& [id, t] : active) {
                        const auto deadline = std::min(t->lastActivity + t->idleLimit, t->deadline);
                        if (deadline <= now) {
                            expired.push_back(id);
                        } else {
                            next = std::min(next, deadline);
                        }
                    }
                    for (const auto id : expired) {
                        auto t = take(id);
                        t->outcome.curlCode = CURLE_OPERATION_TIMEDOUT;
                        t->outcome.timedOut = true;
                        finished.push_back(std::move(t));
                    }

                    long libraryTimeout = -1;
                    curl_multi_timeout(multi, &libraryTimeout);
                    waitMs = static_cast<long>(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count()) +
                             1;
                    waitMs = std::clamp(waitMs, 0L, 1000L);
                    if (libraryTimeout >= 0) waitMs = std::min(waitMs, libraryTimeout);
                    waitsUntil = Clock::now() + std::chrono::milliseconds(waitMs);
                }
                for (auto& t : finished) ended.push_back(end(std::move(t)));
                finished.clear();
            }
            ready = 0;
            // Callbacks run without the library's lock: they may start other transfers.
            for (auto& e : ended) {
                if (e.done) e.done(std::move(e.outcome));
            }
            ended.clear();
            if (stop) break;
            if (waitMs == 0 || hasWork.load()) continue;
            polling.store(true);
            if (!hasWork.load()) ready = epoll_wait(loopEpoll, events.data(), static_cast<int>(events.size()), waitMs);
            polling.store(false, std::memory_order_relaxed);
            if (ready < 0) ready = 0;
        }
        std::vector<std::unique_ptr<Transfer>> late;
        {
            std::lock_guard curl(curlMutex);
            for (const auto& handle : handlePool) curl_easy_cleanup(handle.easy);
            handlePool.clear();
            std::lock_guard lock(mutex);
            curl_multi_cleanup(multi);
            multi = nullptr;
            stopped = true;
            late.swap(pendingStarts);
        }
        // Started by the callbacks of the last round, after the loop took its starts.
        for (auto& t : late) {
            t->outcome.cancelled = true;
            auto e = end(std::move(t));
            if (e.done) e.done(std::move(e.outcome));
        }
    }
};

TransferEngine::TransferEngine(TransferSettings settings) : state_(std::make_shared<State>(std::move(settings))) {
    initialiseCurl();
    auto& state = *state_;
    state.multi = curl_multi_init();
    curl_multi_setopt(state.multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    state.loopEpoll = epoll_create1(EPOLL_CLOEXEC);
    state.socketEpoll = epoll_create1(EPOLL_CLOEXEC);
    state.leadEpoll = epoll_create1(EPOLL_CLOEXEC);
    state.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (const auto& [set, fd] :
         {std::pair{state.loopEpoll, state.wakeFd}, std::pair{state.loopEpoll, state.socketEpoll},
          std::pair{state.leadEpoll, state.socketEpoll}}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(set, EPOLL_CTL_ADD, fd, &event);
    }
    curl_multi_setopt(state.multi, CURLMOPT_SOCKETFUNCTION, &State::watchSocket);
    curl_multi_setopt(state.multi, CURLMOPT_SOCKETDATA, state_.get());
    state.thread = std::thread([state = state_] { state->run(); });
    state.loopThread = state.thread.get_id();
}

TransferEngine::~TransferEngine() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->hasWork.store(true);
        state_->wake();
    }
    if (state_->thread.get_id() == std::this_thread::get_id()) {
        state_->thread.detach();  // the loop ends after the callback that dropped us returns
    } else {
        state_->thread.join();
    }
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
    t = state.startHere(std::move(t));
    if (!t) return id;
    {
        std::lock_guard lock(state.mutex);
        if (!state.stopped) {
            state.pendingStarts.push_back(std::move(t));
            state.submitted();
            return id;
        }
    }
    t->outcome.cancelled = true;
    auto ended = state.end(std::move(t));
    if (ended.done) ended.done(std::move(ended.outcome));
    return id;
}

}  // namespace

std::uint64_t TransferEngine::start(URLRequest request, std::function<void(TransferOutcome)> done,
                                    TransferStream stream) {
    auto t = std::make_unique<Transfer>();
    t->ownRequest = std::move(request);
    t->done = std::move(done);
    t->stream = std::move(stream);
    return submit(*state_, std::move(t));
}

std::uint64_t TransferEngine::startBorrowing(const URLRequest& request, std::function<void(TransferOutcome)> done,
                                             bool completesOnMainQueue, std::uint64_t keptBodyBytes) {
    auto t = std::make_unique<Transfer>();
    t->borrowedRequest = &request;
    t->keptBytes = keptBodyBytes;
    t->done = std::move(done);
    if (completesOnMainQueue) {
        t->completesOnMainQueue = true;
        Dispatch::MainQueue::shared()->offerIdleWaiter(std::weak_ptr<Dispatch::MainQueueWaiter>(state_));
    }
    return submit(*state_, std::move(t));
}

void TransferEngine::cancel(std::uint64_t id) {
    std::lock_guard lock(state_->mutex);
    state_->pendingCancels.push_back(id);
    state_->submitted();
}

}  // namespace HTTP::detail
