// AnswerFirstServer: a server on 127.0.0.1 (ephemeral port) that answers each request before it reads
// the request's body, as HTTP/1.1 lets a server do ("acknowledge, then ingest"): it reads a request's
// head, writes its fixed answer at once, and reads the body (as many bytes as its Content-Length
// gives) only once the test lets it (`letRead`; from then on at once; a request without a body waits
// for nothing). Its receive buffer is kept small, so all but a few kilobytes of a body stay with the
// client until then. Every connection is served on its own thread and kept alive for the next request
// until the client closes it; given a first answer, it answers each connection's first request with
// that one instead. It records each body it read whole. Ending it ends every connection, reading no
// more: one that still holds bytes of a body it was not let read is reset. Its client is in the same
// process, whose end of each connection it can look at. Told so, it speaks TLS (the test certificate,
// for 127.0.0.1), as a collector that answers first does behind https. It notes how each connection
// it was let read ended: closed by the client (or ended with TLS's own close), or reset (before its
// answer could be written, too); and which of them ended in the middle of a body.
//
// Instead of reading at once, it may read as far as the test allows it (`allow`, in bytes shared by
// every connection), as a collector that reads slowly gets through the time its clients have. A body
// whose rest is at most `kSmallRest` it reads whole at once, allowed or not: its receive buffer being
// small, while more is left the client holds bytes of the body the server never acknowledged, and
// cannot take the answer to count, whatever the timing. Such a body is held back (`awaitHeldBackOr`)
// until more is allowed, or its client is gone (`readWhatIsLeft`). Header-only; tests only.
//
//   HTTP::Testing::AnswerFirstServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
//   …  // a POST to server.url(), meanwhile:
//   EXPECT_TRUE(server.awaitAnswers(1));
//   server.letRead();
#pragma once

#include <linux/sockios.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "HTTP/Testing/LoopbackListener.h"
#include "HTTP/Testing/TestCertificate.h"

namespace HTTP::Testing {

class AnswerFirstServer {
public:
    enum class Transport { plain, tls };
    // How a connection it read ended.
    enum class End { closed, reset };
    // The most of a body's rest it reads at once when it reads as far as it is allowed: far more than
    // its receive buffer holds.
    static constexpr std::size_t kSmallRest = 64 * 1024;

    explicit AnswerFirstServer(std::string answer, std::optional<std::string> firstAnswer = std::nullopt,
                               Transport transport = Transport::plain)
        : answer_(std::move(answer)), firstAnswer_(std::move(firstAnswer)) {
        if (transport == Transport::tls) {
            context_ = serverContextWithTestCertificate("the answer-first server");
            // No session tickets after the handshake: the client might never read them, and a client that
            // closes a connection with bytes it has not read resets it, whatever else it does.
            SSL_CTX_set_num_tickets(context_, 0);
        }
        listener_ = listenWithSmallReceiveBuffer(port_, "the answer-first server");
        acceptor_ = std::thread([this] {
            for (;;) {
                const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) return;
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    close(connection);
                    return;
                }
                connections_.push_back(connection);
                changed_.notify_all();
                handlers_.emplace_back([this, connection] { serve(connection); });
            }
        });
    }
    ~AnswerFirstServer() {
        {
            // Connections still served (a client that never comes back, or stopped sending) end too.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (const int connection : connections_) shutdown(connection, SHUT_RDWR);
            changed_.notify_all();
        }
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& handler : handlers_) handler.join();
        for (const int connection : connections_) close(connection);
        close(listener_);
        if (context_) SSL_CTX_free(context_);
    }
    AnswerFirstServer(const AnswerFirstServer&) = delete;
    AnswerFirstServer& operator=(const AnswerFirstServer&) = delete;

    // The bytes a body must pass to be larger than the buffers on the way to a server on this machine
    // that reads none of it, as this one until `letRead`: the most a socket's send buffer grows to by
    // itself, and a mebibyte more.
    static std::size_t largerThanTheBuffersOnTheWay() {
        std::ifstream limits("/proc/sys/net/ipv4/tcp_wmem");
        std::size_t smallest = 0, initial = 0, largest = 0;
        limits >> smallest >> initial >> largest;
        return std::max<std::size_t>(largest, 4 << 20) + (1 << 20);
    }

    int port() const { return port_; }
    std::string url() const {
        return (context_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + "/";
    }

    // Waits (at most 20 s) until it has written `count` answers in all; false when it has not.
    bool awaitAnswers(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return answers_ >= count; });
    }
    // Lets every connection read the bodies of the requests it answered, and of those to come.
    void letRead() {
        std::lock_guard lock(mutex_);
        reads_ = true;
        changed_.notify_all();
    }
    // Lets every connection read `bytes` more of the bodies of the requests it answered, and of those to
    // come (see above).
    void allow(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        metered_ = true;
        allowed_ += bytes;
        changed_.notify_all();
    }
    // Lets the connections that hold back a body read what is left of it, allowed or not: their
    // clients are gone.
    void readWhatIsLeft() {
        std::lock_guard lock(mutex_);
        ++generation_;
        changed_.notify_all();
    }
    // Waits (at most 20 s) until it holds back a body for want of an allowance, or `other` is true
    // (looked at again at `wake`); false when neither came.
    bool awaitHeldBackOr(const std::function<bool()>& other) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return heldBack_ > 0 || other(); });
    }
    // Wakes the waits of `awaitHeldBackOr`.
    void wake() {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
    // Waits (at most 20 s) until more than `cutOff` connections in all have ended in the middle of a
    // body, or more than `bodies` bodies were read whole; false when neither came.
    bool awaitMoreThan(std::size_t cutOff, std::size_t bodies) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return cutOff_.size() > cutOff || bodies_.size() > bodies; });
    }
    // How each connection that ended in the middle of a body ended, in the order they did.
    std::vector<End> cutOff() const {
        std::lock_guard lock(mutex_);
        return cutOff_;
    }
    // Waits (at most 20 s) until it has read `count` bodies whole in all; false when it has not.
    bool awaitBodies(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return bodies_.size() >= count; });
    }
    // The bodies it read whole, in the order it finished reading them.
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    // The connections clients have made to it so far.
    std::size_t connections() const {
        std::lock_guard lock(mutex_);
        return connections_.size();
    }
    // Waits (at most 20 s) until `count` connections it was let read have ended; false when they have
    // not.
    bool awaitEnds(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return ends_.size() >= count; });
    }
    // How the connections it was let read ended, in the order they did.
    std::vector<End> ends() const {
        std::lock_guard lock(mutex_);
        return ends_;
    }

    // Waits (at most 20 s) until everything it wrote has reached the client and the client has read
    // it; false when it has not. The client then knows every answer, while the server may still
    // have read none of the bodies.
    bool awaitAnswersRead() const {
        const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < waitUntil) {
            int ends = 0;
            bool pending = false;
            forEachConnectionEnd(port_, [&](int socket, bool servers) {
                int queued = 0;
                // All the server wrote was acknowledged, so it reached the client; all that reached
                // the client was read.
                if (ioctl(socket, servers ? SIOCOUTQ : SIOCINQ, &queued) != 0) return;
                ++ends;
                pending = pending || queued > 0;
            });
            if (ends > 0 && !pending) return true;
            std::this_thread::yield();
        }
        return false;
    }
    // The client's ends of the connections to it, as the system names them ("socket:[…]").
    std::vector<std::string> clientConnections() const {
        std::vector<std::string> ends;
        forEachConnectionEnd(port_, [&](int socket, bool servers) {
            if (!servers) ends.push_back(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(socket)));
        });
        return ends;
    }
    // How many of `connections` (as `clientConnections` named them) the client still holds open,
    // connected or not.
    static std::size_t stillOpen(const std::vector<std::string>& connections) {
        std::size_t open = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const auto name = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error) open += static_cast<std::size_t>(std::count(connections.begin(), connections.end(), name));
        }
        return open;
    }

private:
    // Calls `visit` with each socket of this process that is an end of a connection to the server at
    // `port`, and whether it is the server's end.
    template <typename Visit>
    static void forEachConnectionEnd(int port, Visit visit) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            const int socket = std::atoi(entry.path().filename().c_str());
            sockaddr_in local{}, peer{};
            socklen_t length = sizeof local;
            if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) {
                continue;
            }
            length = sizeof peer;
            if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
            if (ntohs(local.sin_port) == port) {
                visit(socket, true);
            } else if (ntohs(peer.sin_port) == port) {
                visit(socket, false);
            }
        }
    }

    void serve(int connection) {
        if (!context_) {
            converse(connection, nullptr);
            return;
        }
        // A write to a connection that has ended fails instead of ending the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) == 1) converse(connection, ssl);
        SSL_free(ssl);
    }

    // Answers the requests on `connection`, over `ssl` when it speaks TLS, until it ends.
    void converse(int connection, SSL* ssl) {
        std::string bytes;  // read from the connection and not yet taken
        char buffer[16384];
        // Reads at most `most` bytes more, in the middle of a body or not; false once the connection ended.
        const auto readMore = [&](std::size_t most, bool inBody) {
            errno = 0;
            const int wanted = static_cast<int>(std::min(most, sizeof buffer));
            const auto n = ssl ? SSL_read(ssl, buffer, wanted) : static_cast<int>(read(connection, buffer, wanted));
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
                return true;
            }
            const End end = errno == ECONNRESET ? End::reset : End::closed;
            std::lock_guard lock(mutex_);
            if (!stopping_) {
                ends_.push_back(end);
                if (inBody) cutOff_.push_back(end);
                changed_.notify_all();
            }
            return false;
        };
        for (bool first = true;; first = false) {
            std::size_t headEnd;
            while ((headEnd = bytes.find("\r\n\r\n")) == std::string::npos) {
                if (!readMore(sizeof buffer, false)) return;
            }
            const std::size_t length = requestContentLength(std::string_view(bytes).substr(0, headEnd));
            bytes.erase(0, headEnd + 4);
            const std::string& answer = first && firstAnswer_ ? *firstAnswer_ : answer_;
            for (std::size_t at = 0; at < answer.size();) {
                errno = 0;
                const auto n = ssl ? SSL_write(ssl, answer.data() + at, static_cast<int>(answer.size() - at))
                                   : send(connection, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
                if (n > 0) {
                    at += static_cast<std::size_t>(n);
                    continue;
                }
                // The client reset the connection before it could be answered.
                std::lock_guard lock(mutex_);
                if (!stopping_ && reads_ && (errno == ECONNRESET || errno == EPIPE)) {
                    ends_.push_back(End::reset);
                    changed_.notify_all();
                }
                return;
            }
            {
                std::unique_lock lock(mutex_);
                ++answers_;
                changed_.notify_all();
                changed_.wait(lock, [&] { return reads_ || metered_ || stopping_ || length == 0; });
                if (stopping_) return;  // ending: the body stays unread
            }
            bool unmetered = false;  // read as it comes: let read, or its client is gone
            while (bytes.size() < length) {
                const std::size_t rest = length - bytes.size();
                std::size_t most = rest;
                std::size_t granted = 0;  // of the allowance
                if (rest > kSmallRest && !unmetered) {
                    std::unique_lock lock(mutex_);
                    const unsigned generation = generation_;
                    if (!reads_ && allowed_ == 0) {
                        ++heldBack_;
                        changed_.notify_all();
                        changed_.wait(lock,
                                      [&] { return reads_ || allowed_ > 0 || generation_ != generation || stopping_; });
                        --heldBack_;
                    }
                    if (stopping_) return;
                    unmetered = reads_ || generation_ != generation;
                    if (!unmetered) {
                        granted = std::min({most, allowed_, sizeof buffer});
                        allowed_ -= granted;
                        most = granted;
                    }
                }
                const std::size_t before = bytes.size();
                if (!readMore(most, true)) return;
                if (granted > 0) {
                    std::lock_guard lock(mutex_);
                    allowed_ += granted - (bytes.size() - before);  // only what it read counts
                }
            }
            std::lock_guard lock(mutex_);
            bodies_.push_back(bytes.substr(0, length));
            bytes.erase(0, length);
            changed_.notify_all();
        }
    }

    std::string answer_;
    std::optional<std::string> firstAnswer_;
    SSL_CTX* context_ = nullptr;  // none: plain HTTP
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> connections_;
    std::vector<std::thread> handlers_;  // joined as it ends: the acceptor has stopped adding by then
    int answers_ = 0;
    bool reads_ = false;
    bool metered_ = false;      // reads as far as it is allowed
    std::size_t allowed_ = 0;   // what is left of the allowance
    unsigned generation_ = 0;   // bumped by `readWhatIsLeft`
    std::size_t heldBack_ = 0;  // bodies waiting for an allowance
    bool stopping_ = false;
    std::vector<std::string> bodies_;
    std::vector<End> ends_;
    std::vector<End> cutOff_;
};

}  // namespace HTTP::Testing
