// RecordingProxy: a listener on 127.0.0.1 (ephemeral port) standing in for a proxy, for tests that a
// transfer does or does not go through the proxies the environment names. It counts the connections
// made to it and closes each at once, so a transfer sent through it fails. Header-only; tests only.
// `ProxyEnvironment` names it in every proxy variable the transfer library reads, for its lifetime.
//
//   HTTP::Testing::RecordingProxy proxy;
//   HTTP::Testing::ProxyEnvironment environment(proxy.url());
//   …  // transfers
//   EXPECT_EQ(proxy.connections(), 0);
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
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
    RecordingProxy() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listener_ >= 0) close(listener_);
            throw std::runtime_error("the recording proxy cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int connection = accept(listener_, nullptr, nullptr);
                if (connection < 0) return;
                ++connections_;
                close(connection);
            }
        });
    }
    ~RecordingProxy() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    // "http://127.0.0.1:<port>", as a proxy variable names it.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The connections made to it so far.
    int connections() const { return connections_.load(); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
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
