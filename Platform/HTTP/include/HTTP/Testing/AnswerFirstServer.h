// AnswerFirstServer: a server on 127.0.0.1 (ephemeral port) that answers each request before it reads
// the request's body, as HTTP/1.1 lets a server do ("acknowledge, then ingest"): it reads a request's
// head, writes its fixed answer at once, and reads the body (as many bytes as its Content-Length
// gives) only once the test lets it (`letRead`; from then on at once). Its receive buffer is kept
// small, so all but a few kilobytes of a body stay with the client until then. Every connection is
// served on its own thread and kept alive for the next request until the client closes it; it records
// each body it read whole. Ending it ends every connection, reading no more: one that still holds
// bytes of a body it was not let read is reset. Header-only; tests only.
//
//   HTTP::Testing::AnswerFirstServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
//   …  // a POST to server.url(), meanwhile:
//   EXPECT_TRUE(server.awaitAnswers(1));
//   server.letRead();
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "HTTP/Testing/LoopbackListener.h"

namespace HTTP::Testing {

class AnswerFirstServer {
public:
    explicit AnswerFirstServer(std::string answer) : answer_(std::move(answer)) {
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
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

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

private:
    void serve(int connection) {
        std::string bytes;  // read from the connection and not yet taken
        char buffer[16384];
        const auto readMore = [&] {
            const auto n = read(connection, buffer, sizeof buffer);
            if (n <= 0) return false;
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        };
        for (;;) {
            std::size_t headEnd;
            while ((headEnd = bytes.find("\r\n\r\n")) == std::string::npos) {
                if (!readMore()) return;
            }
            const std::size_t length = requestContentLength(std::string_view(bytes).substr(0, headEnd));
            bytes.erase(0, headEnd + 4);
            for (std::size_t at = 0; at < answer_.size();) {
                const auto n = send(connection, answer_.data() + at, answer_.size() - at, MSG_NOSIGNAL);
                if (n <= 0) return;
                at += static_cast<std::size_t>(n);
            }
            {
                std::unique_lock lock(mutex_);
                ++answers_;
                changed_.notify_all();
                changed_.wait(lock, [&] { return reads_ || stopping_; });
                if (!reads_) return;  // ending: the body stays unread
            }
            while (bytes.size() < length) {
                if (!readMore()) return;
            }
            std::lock_guard lock(mutex_);
            bodies_.push_back(bytes.substr(0, length));
            bytes.erase(0, length);
            changed_.notify_all();
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> connections_;
    std::vector<std::thread> handlers_;  // joined as it ends: the acceptor has stopped adding by then
    int answers_ = 0;
    bool reads_ = false;
    bool stopping_ = false;
    std::vector<std::string> bodies_;
};

}  // namespace HTTP::Testing
