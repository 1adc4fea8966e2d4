// RawAnswerServer: a server on 127.0.0.1 (ephemeral port) that answers one connection with fixed
// bytes, whatever was asked, then closes it: for answers no ordinary server gives. It reads the
// request's head, and its body only when told to (as many bytes as its Content-Length gives). A body
// it does not read never reaches it: its receive buffer is kept small, so all but the first few
// kilobytes of a larger body stay with the client, and its close then resets the connection (unless
// told to drop, after its answer, whatever else comes until the client closes, as a server that
// refuses a body early does, so the refusal reaches the client before any reset). Given
// a first answer, it first reads a whole request and answers it so on the same connection, kept
// alive, then the next request as above. Any later connection is reset at once. Header-only; tests
// only.
//
//   HTTP::Testing::RawAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
//   …  // a POST of a large body to server.url()
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "HTTP/Testing/LoopbackListener.h"

namespace HTTP::Testing {

class RawAnswerServer {
public:
    enum class Body {
        unread,              // only the head is read
        read,                // the whole body is read before the answer
        droppedAfterAnswer,  // only the head is read before the answer, the rest then, unkept
    };

    explicit RawAnswerServer(std::string answer, Body body = Body::unread,
                             std::optional<std::string> firstAnswer = std::nullopt)
        : answer_(std::move(answer)), firstAnswer_(std::move(firstAnswer)) {
        listener_ = listenWithSmallReceiveBuffer(port_, "the raw server");
        thread_ = std::thread([this, body] {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            {
                std::lock_guard lock(mutex_);
                connection_ = connection;
            }
            if (!firstAnswer_ || serve(connection, *firstAnswer_, Body::read)) serve(connection, answer_, body);
            {
                std::lock_guard lock(mutex_);
                connection_ = -1;
                close(connection);
            }
            for (;;) {
                const int later = accept(listener_, nullptr, nullptr);
                if (later < 0) return;
                const linger reset{.l_onoff = 1, .l_linger = 0};
                setsockopt(later, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                close(later);
            }
        });
    }
    ~RawAnswerServer() {
        {
            // A connection still served (its client never came back, or stopped reading) ends too.
            std::lock_guard lock(mutex_);
            if (connection_ >= 0) shutdown(connection_, SHUT_RDWR);
        }
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    RawAnswerServer(const RawAnswerServer&) = delete;
    RawAnswerServer& operator=(const RawAnswerServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // The bytes of the request read (its head, and its body when it reads it), once it answered.
    std::size_t received() const { return received_.load(); }
    // The bytes of the answer written so far.
    std::size_t written() const { return written_.load(); }

    // The requests whose head it read.
    int requests() const { return requests_.load(); }

private:
    // Reads a request on `connection` (its body as `body` says) and writes `answer`; returns whether
    // it wrote all of it.
    bool serve(int connection, std::string_view answer, Body body) {
        std::string request;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const auto n = read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        if (headEnd != std::string::npos) ++requests_;
        if (body == Body::read && headEnd != std::string::npos) {
            const std::size_t whole = headEnd + 4 + requestContentLength(std::string_view(request).substr(0, headEnd));
            while (request.size() < whole) {
                const auto n = read(connection, buffer, std::min(sizeof buffer, whole - request.size()));
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
        }
        received_ = request.size();
        // In pieces, counted, until the client stops reading.
        std::size_t at = 0;
        while (at < answer.size()) {
            const auto n =
                send(connection, answer.data() + at, std::min<std::size_t>(answer.size() - at, 16384), MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
            written_ = at;
        }
        if (body == Body::droppedAfterAnswer) {
            while (read(connection, buffer, sizeof buffer) > 0) {}
        }
        return at == answer.size();
    }

    std::string answer_;
    std::optional<std::string> firstAnswer_;
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    int connection_ = -1;  // the connection being served, under `mutex_`
    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> received_{0};
    std::atomic<std::size_t> written_{0};
    std::thread thread_;
};

}  // namespace HTTP::Testing
