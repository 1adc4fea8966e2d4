// RecordingProxy: a listener on 127.0.0.1 (ephemeral port) standing in for a proxy, for tests of
// what a transfer does with the proxies the environment names. It counts the connections made to it
// and records the target of every CONNECT request it reads. What it does with a connection is its
// mode, which a test may change between transfers: at first it closes each at once, so a transfer
// sent through it fails; the other modes read the CONNECT request and refuse it (502), or answer
// "200 Connection established" and then close the tunnel, hold it open (noting when the client
// first sends through it, and closing it once the test releases the held tunnels or the proxy ends),
// reset it, or relay its bytes both ways to a server on 127.0.0.1 (whatever host the request named,
// which need not resolve), noting how the client's side of each relayed tunnel ended. Header-only;
// tests only. `ProxyEnvironment` names it in every proxy
// variable the transfer library reads, for its lifetime.
//
//   HTTP::Testing::RecordingProxy proxy;
//   HTTP::Testing::ProxyEnvironment environment(proxy.url());
//   proxy.relayTo(server.port());
//   …  // transfers to https://remote.test:<port>/…
//   EXPECT_EQ(proxy.connectTargets().size(), 1u);
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace HTTP::Testing {

class RecordingProxy {
public:
    enum class Mode {
        closeAtOnce,   // closes each connection unread
        refuseTunnel,  // answers the CONNECT request 502
        closeTunnel,   // answers 200, then closes the connection
        holdTunnel,    // answers 200, then holds the connection open, reading nothing of it, until released
        resetTunnel,   // answers 200, then resets the connection
        relayTunnel,   // answers 200, then relays the bytes to and from the server of `relayTo`
    };
    // How the client's side of a relayed tunnel ended.
    enum class End { closed, reset };

    RecordingProxy() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || stop_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listener_ >= 0) close(listener_);
            if (stop_ >= 0) close(stop_);
            throw std::runtime_error("the recording proxy cannot listen");
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            for (;;) {
                const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) return;
                ++connections_;
                std::lock_guard lock(mutex_);
                if (mode_ == Mode::closeAtOnce) {
                    close(connection);
                    continue;
                }
                handlers_.emplace_back(
                    [this, connection, mode = mode_, relayPort = relayPort_] { serve(connection, mode, relayPort); });
            }
        });
    }
    ~RecordingProxy() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        answered_.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(stop_, &one, sizeof one);
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& handler : handlers_) handler.join();
        close(listener_);
        close(stop_);
    }
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    // "http://127.0.0.1:<port>", as a proxy variable names it.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The connections made to it so far.
    int connections() const { return connections_.load(); }

    // What it does with the connections made from now on.
    void setMode(Mode mode) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        heldTunnelsReleased_ = false;
    }
    // Relays the tunnels asked for from now on to the server at 127.0.0.1:`port`.
    void relayTo(int port) {
        std::lock_guard lock(mutex_);
        mode_ = Mode::relayTunnel;
        relayPort_ = port;
        heldTunnelsReleased_ = false;
    }
    // The "host:port" of every CONNECT request read so far, in order.
    std::vector<std::string> connectTargets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // How the client's side of each relayed tunnel ended, in the order they did.
    std::vector<End> clientEnds() const {
        std::lock_guard lock(mutex_);
        return clientEnds_;
    }
    // Waits (up to 20 s) until the client's side of `count` relayed tunnels has ended; returns whether it has.
    bool awaitClientEnds(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(20), [&] { return clientEnds_.size() >= count; });
    }
    // Waits (up to 20 s) until `count` CONNECT requests have been answered; returns whether they were.
    bool waitForAnswers(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(20), [&] { return answers_ >= count; });
    }
    // Waits (up to 20 s) until clients have sent through `count` held tunnels (so they took the
    // proxy's answer and went on); returns whether they have.
    bool waitForHeldTunnelUse(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(20), [&] { return heldTunnelsUsed_ >= count; });
    }
    // Closes, unread, every held tunnel its client has sent through, and from now on (until the mode
    // is set again) each further one as soon as its client sends through it: a client that tries
    // again meanwhile is not left waiting for its time-out.
    void releaseHeldTunnels() {
        {
            std::lock_guard lock(mutex_);
            heldTunnelsReleased_ = true;
        }
        answered_.notify_all();
    }

private:
    // Waits until `fd` is readable or the proxy ends; false when it ends.
    bool awaitReadable(int fd) const {
        pollfd fds[] = {{fd, POLLIN, 0}, {stop_, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0) {}
        return (fds[1].revents & POLLIN) == 0;
    }

    // Reads the CONNECT request's head; returns its target, or none when the client went away.
    std::optional<std::string> readConnect(int connection) const {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16 * 1024) {
            if (!awaitReadable(connection)) return std::nullopt;
            const ssize_t n = read(connection, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string_view line = std::string_view(head).substr(0, head.find("\r\n"));
        if (!line.starts_with("CONNECT ")) return std::nullopt;
        const auto target = line.substr(8);
        return std::string(target.substr(0, target.find(' ')));
    }

    static bool writeAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    void serve(int connection, Mode mode, int relayPort) {
        const auto target = readConnect(connection);
        if (target) {
            std::lock_guard lock(mutex_);
            targets_.push_back(*target);
        }
        const bool refused = mode == Mode::refuseTunnel;
        if (target && writeAll(connection, refused ? "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"
                                                   : "HTTP/1.1 200 Connection established\r\n\r\n")) {
            {
                std::lock_guard lock(mutex_);
                ++answers_;
            }
            answered_.notify_all();
            if (mode == Mode::holdTunnel) {
                hold(connection);
            } else if (mode == Mode::resetTunnel) {
                const linger abort{1, 0};
                setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            } else if (mode == Mode::relayTunnel) {
                relay(connection, relayPort);
            }
        }
        close(connection);
    }

    // Holds `connection` unread until its client has sent through it (noted) and the test has released
    // the held tunnels; ends at once when the client goes away first, or the proxy ends.
    void hold(int connection) {
        char first = 0;
        if (!awaitReadable(connection) || recv(connection, &first, 1, MSG_PEEK) != 1) return;
        std::unique_lock lock(mutex_);
        ++heldTunnelsUsed_;
        answered_.notify_all();
        answered_.wait(lock, [&] { return stopping_ || heldTunnelsReleased_; });
    }

    // Copies bytes both ways between `client` and the server at 127.0.0.1:`port` until both ends
    // closed, either failed, or the proxy ends.
    void relay(int client, int port) {
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (server >= 0) close(server);
            return;
        }
        bool open[2] = {true, true};  // client to server, server to client
        char buffer[16 * 1024];
        while (open[0] || open[1]) {
            pollfd fds[] = {{open[0] ? client : -1, POLLIN, 0}, {open[1] ? server : -1, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (poll(fds, 3, -1) < 0) continue;
            if (fds[2].revents & POLLIN) break;
            bool failed = false;
            for (int side = 0; side < 2; ++side) {
                if (!open[side] || fds[side].revents == 0) continue;
                const int from = side == 0 ? client : server, to = side == 0 ? server : client;
                const ssize_t n = read(from, buffer, sizeof buffer);
                if (side == 0 && n <= 0) {
                    const End end = n < 0 && errno == ECONNRESET ? End::reset : End::closed;
                    std::lock_guard lock(mutex_);
                    clientEnds_.push_back(end);
                    answered_.notify_all();
                }
                if (n < 0 || (n > 0 && !writeAll(to, std::string_view(buffer, static_cast<std::size_t>(n))))) {
                    failed = true;
                } else if (n == 0) {
                    open[side] = false;
                    shutdown(to, SHUT_WR);
                }
            }
            if (failed) break;
        }
        close(server);
    }

    int listener_ = -1;
    int stop_ = -1;  // an eventfd, readable once the proxy ends
    int port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    Mode mode_ = Mode::closeAtOnce;
    int relayPort_ = 0;
    std::vector<std::string> targets_;
    std::vector<End> clientEnds_;
    std::size_t answers_ = 0;
    std::size_t heldTunnelsUsed_ = 0;
    bool heldTunnelsReleased_ = false;
    bool stopping_ = false;
    std::vector<std::thread> handlers_;
    std::thread acceptor_;
};

// Sets every proxy variable the transfer library reads to `proxy`, and clears "no_proxy", for its
// lifetime; puts back what was there at its end.
class ProxyEnvironment {
public:
    static constexpr const char* kVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "HTTP_PROXY",
                                                 "ALL_PROXY",  "all_proxy",   "no_proxy",    "NO_PROXY"};

    explicit ProxyEnvironment(const std::string& proxy) {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            const std::string_view variable(name);
            if (variable == "no_proxy" || variable == "NO_PROXY") {
                unsetenv(name);
            } else {
                setenv(name, proxy.c_str(), 1);
            }
        }
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace HTTP::Testing
