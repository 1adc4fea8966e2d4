#include "TransferEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Dispatch/MainQueue.h"
#include "HTTP/Testing/TestServer.h"

namespace {

using namespace std::chrono_literals;

// A transfer started by a callback of the engine's last round (while the engine is being destroyed)
// is completed all the same, cancelled, instead of being left without an answer.
TEST(TransferEngineTest, CompletesATransferStartedWhileTheEngineStops) {
    std::mutex mutex;
    std::condition_variable changed;
    bool requestArrived = false;
    bool released = false;
    HTTP::Testing::TestServer server;
    server.server().Get("/held", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        requestArrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        response.set_content("late", "text/plain");
    });
    server.start();

    auto engine =
        std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    auto* const running = engine.get();  // `engine` reads null while it is being destroyed
    std::vector<bool> lateOutcomes;      // `cancelled` of each completion of the late transfer
    engine->start(HTTP::URLRequest{.url = server.url("/held")}, [&](HTTP::detail::TransferOutcome outcome) {
        EXPECT_TRUE(outcome.cancelled);
        running->start(HTTP::URLRequest{.url = server.url("/held")},
                       [&](HTTP::detail::TransferOutcome late) { lateOutcomes.push_back(late.cancelled); });
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return requestArrived; }));
    }
    engine.reset();
    EXPECT_EQ(lateOutcomes, std::vector<bool>{true});
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
}

// A server route that holds its answer until released, and says when a request arrived.
struct HeldAnswer {
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false, released = false;

    void serve(httplib::Response& response) {
        std::unique_lock lock(mutex);
        arrived = true;
        changed.notify_all();
        changed.wait_for(lock, 20s, [&] { return released; });
        response.set_content("held", "text/plain");
    }
    bool awaitArrival() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return arrived; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Starts `server` with "/now", answered at once, and "/held", answered when `held` is released.
void serveNowAndHeld(HTTP::Testing::TestServer& server, const std::shared_ptr<HeldAnswer>& held) {
    server.server().Get("/now",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("now", "text/plain"); });
    server.server().Get("/held", [held](const httplib::Request&, httplib::Response& r) { held->serve(r); });
    server.start();
}

// Transfers whose completion goes to the main queue, while the main queue's loop waits for work:
// each ends exactly once whatever ends it, and answers are taken on the loop's own thread, with no
// other thread handing them over (the first may come before the loop waits; later ones are started by
// completions, as a program's next request would be).
TEST(TransferEngineTest, TheMainQueuesLoopTakesTheAnswersOfTransfersThatCompleteOnIt) {
    enum class End { answered, cancelled, engineStopped };
    struct Case {
        const char* name;
        End end;
        std::size_t transfers;
    };
    const Case cases[] = {
        {"answered", End::answered, 10}, {"cancelled", End::cancelled, 1}, {"engine stopped", End::engineStopped, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        auto main = Dispatch::MainQueue::shared();
        const auto held = std::make_shared<HeldAnswer>();
        HTTP::Testing::TestServer server;
        serveNowAndHeld(server, held);
        auto engine = std::make_unique<HTTP::detail::TransferEngine>(
            HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        const HTTP::URLRequest request{.url = server.url(c.end == End::answered ? "/now" : "/held")};
        std::atomic<int> completions{0}, takenOnLoopThread{0};
        std::vector<HTTP::detail::TransferOutcome> outcomes;
        std::atomic<std::uint64_t> id{0};
        std::function<void()> startOne = [&] {
            id = engine->startBorrowing(
                request,
                [&](HTTP::detail::TransferOutcome o) {
                    ++completions;
                    if (Dispatch::isMainThread()) ++takenOnLoopThread;
                    main->async([&, o = std::move(o)]() mutable {
                        outcomes.push_back(std::move(o));
                        if (outcomes.size() < c.transfers) {
                            startOne();
                        } else {
                            main->stop();
                        }
                    });
                },
                true);
        };
        startOne();
        std::thread ender([&] {
            if (c.end == End::answered || !held->awaitArrival()) return;
            if (c.end == End::cancelled) engine->cancel(id);
            if (c.end == End::engineStopped) engine.reset();
        });
        main->run();
        ender.join();
        engine.reset();
        held->release();
        EXPECT_EQ(completions.load(), static_cast<int>(c.transfers));
        ASSERT_EQ(outcomes.size(), c.transfers);
        for (const auto& outcome : outcomes) {
            EXPECT_EQ(outcome.cancelled, c.end != End::answered);
            if (c.end == End::answered) {
                EXPECT_EQ(outcome.curlCode, 0);
                EXPECT_EQ(std::string(outcome.body.begin(), outcome.body.end()), "now");
            }
        }
        if (c.end == End::answered) EXPECT_GE(takenOnLoopThread.load(), 1);
    }
}

// While the main queue's loop waits for its transfer, another transfer (a plain one completing
// elsewhere, or a stream) is still answered on the engine's thread: the loop leaves it alone.
TEST(TransferEngineTest, TheMainQueuesLoopLeavesOtherTransfersToTheEngineThread) {
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "plain");
        Dispatch::MainQueueTestScope scope;
        auto main = Dispatch::MainQueue::shared();
        const auto held = std::make_shared<HeldAnswer>();
        HTTP::Testing::TestServer server;
        serveNowAndHeld(server, held);
        HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        const HTTP::URLRequest heldRequest{.url = server.url("/held")};
        int mainCompletions = 0;
        engine.startBorrowing(
            heldRequest,
            [&](HTTP::detail::TransferOutcome) {
                main->async([&] {
                    ++mainCompletions;
                    main->stop();
                });
            },
            true);
        std::atomic<int> handledOnLoopThread{0};
        std::promise<HTTP::detail::TransferOutcome> other;
        std::thread worker([&] {
            if (held->awaitArrival()) {
                HTTP::detail::TransferStream hooks;
                if (stream) {
                    hooks.onResponse = [&](const HTTP::HTTPURLResponse&) {
                        if (Dispatch::isMainThread()) ++handledOnLoopThread;
                        return true;
                    };
                    hooks.onData = [&](std::string_view) {
                        if (Dispatch::isMainThread()) ++handledOnLoopThread;
                    };
                }
                engine.start(
                    HTTP::URLRequest{.url = server.url("/now")},
                    [&](HTTP::detail::TransferOutcome o) {
                        if (Dispatch::isMainThread()) ++handledOnLoopThread;
                        other.set_value(std::move(o));
                    },
                    std::move(hooks));
                auto answer = other.get_future();
                if (answer.wait_for(20s) == std::future_status::ready) {
                    const auto o = answer.get();
                    EXPECT_EQ(o.curlCode, 0);
                    EXPECT_TRUE(o.response && o.response->statusCode == 200);
                } else {
                    ADD_FAILURE() << "the other transfer was not answered";
                }
            }
            held->release();
        });
        main->run();
        worker.join();
        EXPECT_EQ(mainCompletions, 1);
        EXPECT_EQ(handledOnLoopThread.load(), 0);
    }
}

// A server on 127.0.0.1 that answers each connection with fixed bytes, whatever was asked, then closes it.
class RawAnswerServer {
public:
    explicit RawAnswerServer(std::string answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the raw server cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const auto n = read(connection, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            [[maybe_unused]] const auto written = write(connection, answer_.data(), answer_.size());
            close(connection);
        });
    }
    ~RawAnswerServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A 2xx answer is a completed exchange only when it arrived whole: a connection dropped after the
// status line, inside the head, or before the body's announced end is a failure (so a sender tries
// again), while a body that ends with the connection by design is whole.
TEST(TransferEngineTest, AnAnswerCutOffBeforeItsEndIsAFailure) {
    struct Case {
        const char* name;
        std::string answer;
        bool completes;
    };
    const Case cases[] = {
        {"status line only", "HTTP/1.1 200 OK\r\n", false},
        {"head cut off", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", false},
        {"body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok", false},
        {"last chunk missing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n", false},
        {"body to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nok", true},
        {"whole", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", true},
    };
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawAnswerServer server(c.answer);
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.start(HTTP::URLRequest{.url = server.url(), .method = HTTP::HTTPMethod::post()},
                     [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
        auto future = promise.get_future();
        ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
        const auto outcome = future.get();
        EXPECT_EQ(outcome.curlCode == 0, c.completes) << outcome.curlCode;
    }
}

// A listener on 127.0.0.1 standing in for a proxy: it counts the connections made to it and closes each.
class RecordingListener {
public:
    RecordingListener() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the recording listener cannot listen");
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
    ~RecordingListener() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_.load(); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A proxy named by the environment never carries a request to this machine, however its host is
// spelt: the request goes straight to its server (or fails to connect there), and the proxy, a
// listener that records every connection, sees none. A host elsewhere does go through it.
TEST(TransferEngineTest, ALoopbackURLNeverGoesThroughAProxy) {
    HTTP::Testing::TestServer server;
    std::atomic<int> arrived{0};
    server.server().Get("/x", [&](const httplib::Request&, httplib::Response& r) {
        ++arrived;
        r.set_content("direct", "text/plain");
    });
    server.start();
    RecordingListener proxy;
    const std::string port = std::to_string(server.port());
    struct Spelling {
        const char* host;
        bool reachesServer;  // the server listens on 127.0.0.1 only
    };
    const Spelling spellings[] = {
        {"127.0.0.1", true},   {"LOCALHOST", true},
        {"127.1", true},       {"2130706433", true},
        {"0x7f.0.0.1", true},  {"127.0.0.2", false},
        {"localhost.", false}, {"[::ffff:127.0.0.1]", false},
        {"[::1]", false},      {"127.0.0.1:1@127.0.0.2", false},
    };
    int answered = 0;
    for (const char* variable : {"http_proxy", "ALL_PROXY", "all_proxy"}) {
        for (const auto& spelling : spellings) {
            SCOPED_TRACE(std::string(variable) + " with " + spelling.host);
            ASSERT_EQ(setenv(variable, proxy.url().c_str(), 1), 0);
            HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
            std::promise<HTTP::detail::TransferOutcome> promise;
            engine.start(HTTP::URLRequest{.url = "http://" + std::string(spelling.host) + ":" + port + "/x",
                                          .timeoutInterval = 10},
                         [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
            auto future = promise.get_future();
            const bool ended = future.wait_for(20s) == std::future_status::ready;
            unsetenv(variable);
            ASSERT_TRUE(ended);
            const auto outcome = future.get();
            const bool direct = std::string(outcome.body.begin(), outcome.body.end()) == "direct";
            if (spelling.reachesServer) EXPECT_TRUE(direct);
            answered += direct ? 1 : 0;
            EXPECT_EQ(proxy.connections(), 0);
        }
    }
    EXPECT_EQ(arrived.load(), answered);
    EXPECT_GE(answered, 15);

    // The listener does record what a proxy carries.
    ASSERT_EQ(setenv("http_proxy", proxy.url().c_str(), 1), 0);
    {
        HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.start(HTTP::URLRequest{.url = "http://192.0.2.1:" + port + "/x", .timeoutInterval = 10},
                     [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
        EXPECT_EQ(promise.get_future().wait_for(20s), std::future_status::ready);
    }
    unsetenv("http_proxy");
    EXPECT_EQ(proxy.connections(), 1);
}

// Every header line of a head is kept, in order, the values of a repeated
// name joined in the first one's place.
TEST(TransferEngineTest, AHeadKeepsEveryLineInOrderWithRepeatedNamesJoined) {
    constexpr int kLines = 20'000;
    std::string answer = "HTTP/1.1 200 OK\r\nX-Twice: a\r\n";
    // Short lines: the library takes at most 300 KiB of head.
    for (int i = 0; i < kLines; ++i) answer += "X" + std::to_string(i) + ": " + std::to_string(i % 10) + "\r\n";
    answer += "x-twice: b\r\nContent-Length: 2\r\n\r\nok";
    RawAnswerServer server(answer);
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    std::promise<HTTP::detail::TransferOutcome> promise;
    engine.start(HTTP::URLRequest{.url = server.url()},
                 [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    const auto outcome = future.get();
    ASSERT_EQ(outcome.curlCode, 0);
    ASSERT_TRUE(outcome.response);
    const auto& entries = outcome.response->headers.entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kLines + 2));
    EXPECT_EQ(entries.front(), (HTTP::HTTPHeader{"X-Twice", "a, b"}));
    for (int i = 0; i < kLines; i += 997) {
        EXPECT_EQ(entries[static_cast<std::size_t>(i + 1)],
                  (HTTP::HTTPHeader{"X" + std::to_string(i), std::to_string(i % 10)}));
    }
    EXPECT_EQ(entries.back(), (HTTP::HTTPHeader{"Content-Length", "2"}));
}

}  // namespace
