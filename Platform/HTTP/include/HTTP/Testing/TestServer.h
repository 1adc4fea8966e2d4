// TestServer: a cpp-httplib server on 127.0.0.1 with an ephemeral port, for tests of the HTTP client
// and its users. Header-only; include it from tests only (link HTTPTesting).
//
// The test installs its routes on `server()` before sending requests; the server runs on its own
// thread and stops when the TestServer is destroyed. `tls()` serves HTTPS with the test-only
// certificate in tests/fixtures, trusted by a session configured with `certificateAuthorityFile()`.
//
// Stopping waits for every connection still open to close, and a connection that a client keeps
// alive stays open until the client closes it (or for the server's keep-alive time, five seconds):
// end a server's clients (their sessions) before it stops.
//
//   HTTP::Testing::TestServer server;
//   server.server().Get("/a", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
//   server.start();
//   auto url = server.url("/a");
#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace HTTP::Testing {

class TestServer {
public:
    // Makes a plain HTTP server.
    TestServer() : server_(std::make_unique<httplib::Server>()) {}
    // Makes an HTTPS server with the test certificate for 127.0.0.1.
    static std::unique_ptr<TestServer> tls() {
        const std::string dir = VURIZ_HTTP_FIXTURES;
        return std::unique_ptr<TestServer>(new TestServer(
            std::make_unique<httplib::SSLServer>((dir + "/server.pem").c_str(), (dir + "/server.key").c_str()), true));
    }
    ~TestServer() { stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Returns the server to install routes on (before `start`).
    httplib::Server& server() { return *server_; }

    // Binds an ephemeral port on 127.0.0.1 and starts serving.
    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the test server cannot bind");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    // Stops serving and waits for the server thread, which ends once every connection has closed.
    void stop() {
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }

    int port() const { return port_; }
    // Returns "http(s)://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns the CA file that signs the TLS server's certificate.
    static std::string certificateAuthorityFile() { return std::string(VURIZ_HTTP_FIXTURES) + "/ca.pem"; }

private:
    TestServer(std::unique_ptr<httplib::Server> server, bool tls) : server_(std::move(server)), tls_(tls) {}
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
};

// Returns `size` bytes that no compression shrinks (a fixed pseudo-random run), so that an answer of
// them is as long on the wire as it is.
inline std::string incompressibleBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace HTTP::Testing
