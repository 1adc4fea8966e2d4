// LoopbackServer: an HTTP server on 127.0.0.1 (ephemeral port) for tests, serving fixed bodies.
//
// Header-only over cpp-httplib; include it from tests only. Routes are set before requests arrive;
// the server counts the requests per path and stops when destroyed. A stalled path holds its
// requests unanswered until it is released (then they get its route's answer) or the server is
// destroyed (then they get 503): a test sees what shows while a load is under way, whatever the
// machine's speed.
//   ImageCache::Testing::LoopbackServer server;
//   server.serve("/a.png", png, "image/png");
//   auto url = server.url("/a.png");
//   server.stall("/a.png");  …  ASSERT_TRUE(server.awaitHits("/a.png", 1));  …  server.release("/a.png");
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/URL.h"

namespace ImageCache::Testing {

class LoopbackServer {
public:
    LoopbackServer() {
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++hits_[request.path];
            changed_.notify_all();
            changed_.wait(lock, [&] { return closing_ || !stalled_.contains(request.path); });
            if (stalled_.contains(request.path)) {  // the server is closing
                response.status = 503;
                return;
            }
            const auto it = routes_.find(request.path);
            if (it == routes_.end()) {
                response.status = 404;
                return;
            }
            response.status = it->second.status;
            if (!it->second.location.empty()) response.set_header("Location", it->second.location);
            response.set_content(it->second.body, it->second.contentType);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the loopback server cannot bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // `stop` only stops a server that is already running: wait until the accept loop runs.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();  // lets stalled requests go
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Serves `body` at `path` with status `status`.
    void serve(const std::string& path, const std::vector<std::uint8_t>& body, std::string contentType,
               int status = 200) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{status, std::string(body.begin(), body.end()), std::move(contentType), {}};
    }
    // Answers `path` with a redirect to `location`.
    void redirect(const std::string& path, std::string location) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{302, {}, "text/plain", std::move(location)};
    }
    // Holds every request for `path` unanswered until `release(path)` or `releaseAll()`; those still
    // held when the server is destroyed get 503.
    void stall(const std::string& path) {
        std::lock_guard lock(mutex_);
        stalled_.insert(path);
    }
    // Answers the held requests for `path`, and later ones, from its route (404 without one).
    void release(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            stalled_.erase(path);
        }
        changed_.notify_all();
    }
    // Releases every stalled path.
    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            stalled_.clear();
        }
        changed_.notify_all();
    }
    // Waits until `path` has been asked for at least `count` times; returns false when that has not
    // happened within 10 seconds (a watchdog for a broken test, not a timing).
    bool awaitHits(const std::string& path, int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            const auto it = hits_.find(path);
            return it != hits_.end() && it->second >= count;
        });
    }
    // Returns "http://127.0.0.1:<port><path>".
    Foundation::URL url(const std::string& path) const {
        return *Foundation::URL::fromString("http://127.0.0.1:" + std::to_string(port_) + path);
    }
    // Returns how many requests asked for `path`.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    struct Route {
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
    };
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a request arrived, a path was released, or the server is closing
    bool closing_ = false;
    std::map<std::string, Route> routes_;
    std::set<std::string> stalled_;
    std::map<std::string, int> hits_;
};

}  // namespace ImageCache::Testing
