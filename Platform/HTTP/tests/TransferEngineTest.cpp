#include "TransferEngine.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Dispatch/BackgroundWork.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "HTTP/Testing/AnswerFirstServer.h"
#include "HTTP/Testing/HTTP2AnswerFirstServer.h"
#include "HTTP/Testing/RawAnswerServer.h"
#include "HTTP/Testing/RecordingProxy.h"
#include "HTTP/Testing/TestServer.h"
#include "TestSupport/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

// A queue for the completions of tests that wait for them on their own thread.
std::shared_ptr<Dispatch::Queue> completions() {
    static const auto queue = Dispatch::SerialQueue::create("TransferEngineTest");
    return queue;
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

// Starts `server` with "/now", answered at once, "/held", answered when `held` is released, and
// "/stream", which sends a first piece of its body at once and the rest when `held` is released.
void serveNowAndHeld(HTTP::Testing::TestServer& server, const std::shared_ptr<HeldAnswer>& held) {
    server.server().Get("/now",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("now", "text/plain"); });
    server.server().Get("/held", [held](const httplib::Request&, httplib::Response& r) { held->serve(r); });
    server.server().Get("/stream", [held](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("text/event-stream", [held](std::size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("data: 1\n\n", 9);
            std::unique_lock lock(held->mutex);
            held->changed.wait_for(lock, 20s, [&] { return held->released; });
            sink.done();
            return true;
        });
    });
    server.start();
}

// Each transfer ends exactly once, whatever ends it, and its `done` runs on the queue its start
// named (the main queue or a serial queue), never on the engine's thread, where a stream's hooks run.
TEST(TransferEngineTest, EachTransferCompletesOnTheQueueItsStartNamed) {
    enum class End { answered, refused, cancelled, engineStopped };
    struct Case {
        const char* name;
        End end;
        bool mainQueue;
    };
    const Case cases[] = {
        {"answered, main queue", End::answered, true},
        {"answered, serial queue", End::answered, false},
        {"refused, serial queue", End::refused, false},
        {"cancelled, main queue", End::cancelled, true},
        {"cancelled, serial queue", End::cancelled, false},
        {"engine stopped, main queue", End::engineStopped, true},
        {"engine stopped, serial queue", End::engineStopped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        auto main = Dispatch::MainQueue::shared();
        const std::shared_ptr<Dispatch::Queue> queue =
            c.mainQueue ? std::shared_ptr<Dispatch::Queue>(main) : Dispatch::SerialQueue::create("completions");
        const auto held = std::make_shared<HeldAnswer>();
        HTTP::Testing::TestServer server;
        serveNowAndHeld(server, held);
        auto engine = std::make_unique<HTTP::detail::TransferEngine>(
            HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        // A stream running beside it tells which thread is the engine's.
        std::mutex mutex;
        std::thread::id engineThread;
        std::condition_variable streamed;
        engine->start(
            HTTP::URLRequest{.url = server.url("/stream")}, queue, [](HTTP::detail::TransferOutcome) {},
            HTTP::detail::TransferStream{.onData = [&](std::string_view) {
                std::lock_guard lock(mutex);
                engineThread = std::this_thread::get_id();
                streamed.notify_all();
            }});
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(streamed.wait_for(lock, 20s, [&] { return engineThread != std::thread::id(); }));
        }
        const std::string path = c.end == End::answered ? "/now" : "/held";
        const HTTP::URLRequest request{.url = c.end == End::refused ? "http://127.0.0.1:1/" : server.url(path)};
        std::atomic<int> completions{0};
        std::promise<std::pair<HTTP::detail::TransferOutcome, bool>> ended;
        const auto id = engine->startBorrowing(request, queue, [&](HTTP::detail::TransferOutcome o) {
            const bool onItsQueue = queue->isCurrent() && std::this_thread::get_id() != engineThread;
            if (++completions == 1) ended.set_value({std::move(o), onItsQueue});
            if (c.mainQueue) main->stop();
        });
        std::thread ender([&] {
            if ((c.end != End::cancelled && c.end != End::engineStopped) || !held->awaitArrival()) return;
            if (c.end == End::cancelled) engine->cancel(id);
            if (c.end == End::engineStopped) engine.reset();
        });
        if (c.mainQueue) main->run();
        auto future = ended.get_future();
        ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
        ender.join();
        engine.reset();
        held->release();
        const auto [outcome, onItsQueue] = future.get();
        EXPECT_TRUE(onItsQueue);
        EXPECT_EQ(outcome.cancelled, c.end == End::cancelled || c.end == End::engineStopped);
        EXPECT_EQ(outcome.curlCode == 0 && outcome.response.has_value(), c.end == End::answered);
        if (c.end == End::answered) EXPECT_EQ(std::string(outcome.body.begin(), outcome.body.end()), "now");
        if (c.mainQueue) main->drain();
        EXPECT_EQ(completions.load(), 1);
    }
}

// A transfer started while the engine stops (here by a stream's hook on the engine's thread, as the
// engine is being destroyed) ends all the same, cancelled, on its queue, instead of being left
// without an answer.
TEST(TransferEngineTest, ATransferStartedWhileTheEngineStopsEndsCancelled) {
    const auto held = std::make_shared<HeldAnswer>();
    HTTP::Testing::TestServer server;
    serveNowAndHeld(server, held);
    auto queue = Dispatch::SerialQueue::create("completions");
    auto engine =
        std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    auto* const running = engine.get();  // `engine` reads null while it is being destroyed
    std::mutex mutex;
    std::condition_variable changed;
    bool hookRuns = false, destroying = false;
    std::atomic<int> lateCompletions{0};
    std::promise<HTTP::detail::TransferOutcome> late;
    std::promise<HTTP::detail::TransferOutcome> first;
    engine->start(
        HTTP::URLRequest{.url = server.url("/stream")}, queue,
        [&](HTTP::detail::TransferOutcome o) { first.set_value(std::move(o)); },
        HTTP::detail::TransferStream{.onData = [&](std::string_view) {
            std::unique_lock lock(mutex);
            if (hookRuns) return;
            hookRuns = true;
            changed.notify_all();
            changed.wait_for(lock, 20s, [&] { return destroying; });
            running->start(HTTP::URLRequest{.url = server.url("/held")}, queue, [&](HTTP::detail::TransferOutcome o) {
                if (++lateCompletions == 1) late.set_value(std::move(o));
            });
        }});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return hookRuns; }));
        destroying = true;
        changed.notify_all();
    }
    engine.reset();
    auto lateOutcome = late.get_future();
    ASSERT_EQ(lateOutcome.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(lateOutcome.get().cancelled);
    auto firstOutcome = first.get_future();
    ASSERT_EQ(firstOutcome.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(firstOutcome.get().cancelled);
    held->release();
    queue->sync([] {});
    EXPECT_EQ(lateCompletions.load(), 1);
}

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
        HTTP::Testing::RawAnswerServer server(c.answer);
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.start(HTTP::URLRequest{.url = server.url(), .method = HTTP::HTTPMethod::post()}, completions(),
                     [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
        auto future = promise.get_future();
        ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
        const auto outcome = future.get();
        EXPECT_EQ(outcome.curlCode == 0, c.completes) << outcome.curlCode;
    }
}

// Runs one transfer of `request` on a fresh engine and returns its outcome.
HTTP::detail::TransferOutcome transferred(HTTP::URLRequest request) {
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    std::promise<HTTP::detail::TransferOutcome> promise;
    engine.start(std::move(request), completions(),
                 [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
    auto future = promise.get_future();
    if (future.wait_for(20s) != std::future_status::ready) throw std::runtime_error("the transfer never ended");
    return future.get();
}

// A proxy named by the environment never carries a request to this machine, however its host is
// spelt: the request goes straight to its server (or fails to connect there), and the proxy, a
// listener that records every connection, sees none ("localhost." reaches it without a DNS lookup). Plain http elsewhere and an address that names
// no host fail before any connection. A host elsewhere over https does go through the proxy, also
// as the hop of a redirect from this machine.
TEST(TransferEngineTest, ALoopbackURLNeverGoesThroughAProxy) {
    HTTP::Testing::TestServer server;
    std::atomic<int> arrived{0};
    server.server().Get("/x", [&](const httplib::Request&, httplib::Response& r) {
        ++arrived;
        r.set_content("direct", "text/plain");
    });
    server.server().Get("/away", [](const httplib::Request& request, httplib::Response& r) {
        r.set_redirect(request.get_param_value("to"));
    });
    server.start();
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    const std::string port = std::to_string(server.port());
    struct Spelling {
        const char* host;
        bool reachesServer;  // the server listens on 127.0.0.1 only
    };
    const Spelling spellings[] = {
        {"127.0.0.1", true},  {"LOCALHOST", true},
        {"127.1", true},      {"2130706433", true},
        {"0x7f.0.0.1", true}, {"127.0.0.2", false},
        {"localhost.", true}, {"[::ffff:127.0.0.1]", false},
        {"[::1]", false},     {"127.0.0.1:1@127.0.0.2", false},
        {"LocalHost.", true},
    };
    int answered = 0;
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.host);
        const auto outcome = transferred(
            HTTP::URLRequest{.url = "http://" + std::string(spelling.host) + ":" + port + "/x", .timeoutInterval = 10});
        const bool direct = std::string(outcome.body.begin(), outcome.body.end()) == "direct";
        if (spelling.reachesServer) EXPECT_TRUE(direct);
        answered += direct ? 1 : 0;
        EXPECT_EQ(proxy.connections(), 0);
    }
    EXPECT_EQ(arrived.load(), answered);
    EXPECT_GE(answered, 7);

    struct Refused {
        std::string url;
        int curlCode;
    };
    const Refused refused[] = {
        {"http://192.0.2.1:" + port + "/x", CURLE_UNSUPPORTED_PROTOCOL},
        {"http://127.0.0.1:1@192.0.2.1:" + port + "/x", CURLE_UNSUPPORTED_PROTOCOL},
        {"http://localhost.example:" + port + "/x", CURLE_UNSUPPORTED_PROTOCOL},
        {"http://0.0.0.0:" + port + "/x", CURLE_COULDNT_CONNECT},
        {"https://0.0.0.0:" + port + "/x", CURLE_COULDNT_CONNECT},
        {"https://0:" + port + "/x", CURLE_COULDNT_CONNECT},
        {"https://[::]:" + port + "/x", CURLE_COULDNT_CONNECT},
        {"https://[::ffff:0.0.0.0]:" + port + "/x", CURLE_COULDNT_CONNECT},
        {"ftp://127.0.0.1:" + port + "/x", CURLE_UNSUPPORTED_PROTOCOL},
        // Redirects from this machine to plain http elsewhere or to no host: the redirect is the answer.
        {server.url("/away?to=http://192.0.2.1:" + port + "/x"), 0},
        {server.url("/away?to=https://0.0.0.0:" + port + "/x"), 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url);
        auto request = HTTP::URLRequest{.url = c.url, .timeoutInterval = 10};
        request.followsRedirectsToOtherOrigins = true;
        const auto outcome = transferred(std::move(request));
        EXPECT_EQ(outcome.curlCode, c.curlCode);
        if (c.curlCode == 0) EXPECT_EQ(outcome.response->statusCode, 302);
        EXPECT_EQ(proxy.connections(), 0);
    }
    EXPECT_EQ(arrived.load(), answered);

    // https elsewhere goes through the proxy (which the listener records), also as a redirect's hop.
    EXPECT_NE(transferred(HTTP::URLRequest{.url = "https://192.0.2.1:" + port + "/x", .timeoutInterval = 10}).curlCode,
              0);
    EXPECT_EQ(proxy.connections(), 1);
    auto redirected =
        HTTP::URLRequest{.url = server.url("/away?to=https://192.0.2.1:" + port + "/x"), .timeoutInterval = 10};
    redirected.followsRedirectsToOtherOrigins = true;
    EXPECT_NE(transferred(std::move(redirected)).curlCode, 0);
    EXPECT_EQ(proxy.connections(), 2);
}

// A server on 127.0.0.1 that answers the requests of one kept-alive connection with "ok": the first
// at once, the second once `beforeSecond` returns, then says so with `afterSecond`.
class KeptAliveServer {
public:
    KeptAliveServer(std::function<void()> beforeSecond, std::function<void()> afterSecond) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the kept-alive server cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, beforeSecond = std::move(beforeSecond), afterSecond = std::move(afterSecond)] {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string received;
            char buffer[4096];
            static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            for (int request = 1; request <= 2; ++request) {
                std::size_t end = 0;
                while ((end = received.find("\r\n\r\n")) == std::string::npos) {
                    const auto n = read(connection, buffer, sizeof buffer);
                    if (n <= 0) break;
                    received.append(buffer, static_cast<std::size_t>(n));
                }
                if (end == std::string::npos) break;
                received.erase(0, end + 4);
                if (request == 2) beforeSecond();
                [[maybe_unused]] const auto n = send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
                if (request == 2) afterSecond();
            }
            shutdown(connection, SHUT_WR);
            while (read(connection, buffer, sizeof buffer) > 0) {}
            close(connection);
        });
    }
    ~KeptAliveServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A transfer whose server answered in time is not failed for time because the engine's thread was
// busy meanwhile (decoding another answer; a stream's hook that holds the thread stands in for it):
// the answer waiting on its socket is read before any time-out is judged. The transfer goes on a
// kept-alive connection, so no timer of the library's own wakes it first.
TEST(TransferEngineTest, AStallOfTheEnginesThreadFailsNoTransferItsServerAnswered) {
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false, release = false, answered = false;
    const auto signal = [&](bool& flag) {
        std::lock_guard lock(mutex);
        flag = true;
        changed.notify_all();
    };
    const auto await = [&](const bool& flag) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return flag; });
    };
    KeptAliveServer prompt(
        [&] {
            signal(asked);
            await(release);
        },
        [&] { signal(answered); });
    const auto held = std::make_shared<HeldAnswer>();
    HTTP::Testing::TestServer streaming;
    serveNowAndHeld(streaming, held);
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    constexpr double idleTimeout = 1;
    const HTTP::URLRequest request{.url = prompt.url(), .timeoutInterval = idleTimeout};
    for (int i = 0; i < 2; ++i) {
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.startBorrowing(request, completions(),
                              [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
        if (i == 1) {
            ASSERT_TRUE(await(asked));
            // The stream's first bytes hold the engine's thread until the answer is on its socket and
            // the transfer's whole idle time-out has passed since it was sent.
            const auto sent = std::chrono::steady_clock::now();
            std::atomic<bool> stalled{false};
            engine.start(
                HTTP::URLRequest{.url = streaming.url("/stream")}, completions(), [](HTTP::detail::TransferOutcome) {},
                HTTP::detail::TransferStream{.onData = [&](std::string_view) {
                    if (stalled.exchange(true)) return;
                    signal(release);
                    await(answered);
                    std::this_thread::sleep_until(sent + std::chrono::duration<double>(idleTimeout * 1.2));
                }});
            auto future = promise.get_future();
            ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
            EXPECT_TRUE(stalled.load());
            const auto outcome = future.get();
            EXPECT_FALSE(outcome.timedOut);
            EXPECT_EQ(outcome.curlCode, 0);
            EXPECT_EQ(std::string(outcome.body.begin(), outcome.body.end()), "ok");
        } else {
            auto future = promise.get_future();
            ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
            EXPECT_EQ(future.get().curlCode, 0);
        }
    }
    held->release();
}

// An answer of which only the first bytes are kept is told as soon as its head has come, and its body
// is read for no longer than the request's time-out from there: one that trickles, a byte now and
// then (so the transfer is never idle), completes with what came by then, short of what it may keep,
// and is no failure.
TEST(TransferEngineTest, AKeptAnswerThatTricklesEndsAtTheTimeOutAfterItsHead) {
    constexpr std::uint64_t kept = 100;
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    HTTP::Testing::TestServer server;
    server.server().Get("/trickle", [stop](const httplib::Request&, httplib::Response& r) {
        // A type the server does not compress: each byte goes as it is written.
        r.set_chunked_content_provider("application/octet-stream", [stop](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 2 * kept || stop->load()) {
                sink.done();
                return true;
            }
            if (offset > 0) std::this_thread::sleep_for(20ms);
            return sink.write("x", 1);
        });
    });
    server.start();
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    const HTTP::URLRequest request{.url = server.url("/trickle"), .timeoutInterval = 0.5};
    std::atomic<int> heads{0};
    std::atomic<bool> headBeforeEnd{false};
    std::promise<HTTP::detail::TransferOutcome> promise;
    engine.startBorrowing(
        request, completions(),
        [&](HTTP::detail::TransferOutcome o) {
            headBeforeEnd = heads.load() == 1;
            promise.set_value(std::move(o));
        },
        kept, [&](const HTTP::HTTPURLResponse& head) { heads += head.statusCode == 200; });
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    const auto outcome = future.get();
    *stop = true;
    EXPECT_TRUE(headBeforeEnd.load());
    EXPECT_EQ(outcome.curlCode, 0);
    EXPECT_FALSE(outcome.timedOut);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_GT(outcome.body.size(), 0u);
    EXPECT_LT(outcome.body.size(), kept);
}

// A compressed body that decodes to little or nothing is read no further than the bytes its decoded
// form may have, and a little more: past them the transfer ends too large, or, when only its first
// bytes are kept, complete with what was kept.
TEST(TransferEngineTest, TheWireBytesOfACompressedBodyAreBounded) {
    // A zlib stream of empty stored blocks: 5 bytes each, none of them decoded to anything.
    constexpr std::size_t kBlocks = 8'000'000;
    std::string deflated = "\x78\x01";
    deflated.reserve(2 + 5 * kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) deflated.append("\x00\x00\x00\xff\xff", 5);
    // Its length unannounced, so nothing refuses it before it is read.
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nConnection: close\r\n\r\n" + deflated;
    for (const std::uint64_t kept : {std::uint64_t{0}, std::uint64_t{512}}) {
        SCOPED_TRACE(kept);
        HTTP::Testing::RawAnswerServer server(answer);
        HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 64 * 1024});
        const HTTP::URLRequest request{.url = server.url()};
        std::promise<HTTP::detail::TransferOutcome> promise;
        engine.startBorrowing(
            request, completions(), [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); }, kept);
        auto future = promise.get_future();
        ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
        const auto outcome = future.get();
        if (kept == 0) {
            EXPECT_TRUE(outcome.tooLarge);
            EXPECT_NE(outcome.curlCode, 0);
        } else {
            EXPECT_EQ(outcome.curlCode, 0);
            EXPECT_TRUE(outcome.body.empty());
        }
        // What the sockets' buffers take beside the bytes read.
        EXPECT_LT(server.written(), answer.size() / 4);
    }
}

// Every header line of a head is kept, in order, the values of a repeated
// name joined in the first one's place.
TEST(TransferEngineTest, AHeadKeepsEveryLineInOrderWithRepeatedNamesJoined) {
    constexpr int kLines = 20'000;
    std::string answer = "HTTP/1.1 200 OK\r\nX-Twice: a\r\n";
    // Short lines: the library takes at most 300 KiB of head.
    for (int i = 0; i < kLines; ++i) answer += "X" + std::to_string(i) + ": " + std::to_string(i % 10) + "\r\n";
    answer += "x-twice: b\r\nContent-Length: 2\r\n\r\nok";
    HTTP::Testing::RawAnswerServer server(answer);
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    std::promise<HTTP::detail::TransferOutcome> promise;
    engine.start(HTTP::URLRequest{.url = server.url()}, completions(),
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

// Runs `request` on `engine`, read where it is (keeping at most `keptBodyBytes` of the answer's body,
// when given), and returns its outcome with the status of every head the engine announced as the
// answer's; `meanwhile` runs once the transfer has started.
std::pair<HTTP::detail::TransferOutcome, std::vector<int>> transferredWithHeads(
    HTTP::detail::TransferEngine& engine, const HTTP::URLRequest& request,
    const std::function<void()>& meanwhile = nullptr, std::uint64_t keptBodyBytes = 0) {
    auto heads = std::make_shared<std::vector<int>>();  // written on the engine's thread, before `done`
    // Shared with `done`, which may still come after a wait that gave up.
    auto promise = std::make_shared<std::promise<HTTP::detail::TransferOutcome>>();
    auto future = promise->get_future();
    engine.startBorrowing(
        request, completions(), [promise](HTTP::detail::TransferOutcome o) { promise->set_value(std::move(o)); },
        keptBodyBytes, [heads](const HTTP::HTTPURLResponse& head) { heads->push_back(head.statusCode); });
    if (meanwhile) meanwhile();
    if (future.wait_for(20s) != std::future_status::ready) throw std::runtime_error("the transfer never ended");
    auto outcome = future.get();
    return {std::move(outcome), *heads};
}

// Expects the transfer that ended with `outcome`, whose engine announced `heads`, to have the answer
// `status` (announced once), or, for 0, none: a failure without a response or a head, where the
// server's success before the body (`early`, 0: none) came in vain. A server that resets the
// connection at once may take its success with it before the client has read it (`earlyMayBeLost`).
void expectAnswer(const HTTP::detail::TransferOutcome& outcome, const std::vector<int>& heads, int status,
                  int early = 0, bool earlyMayBeLost = false) {
    if (status == 0) {
        EXPECT_NE(outcome.curlCode, 0);
        EXPECT_FALSE(outcome.response);
        EXPECT_TRUE(heads.empty());
        EXPECT_EQ(outcome.answeredEarly, outcome.earlyAnswer.has_value());
        if (outcome.earlyAnswer || !earlyMayBeLost) {
            EXPECT_EQ(outcome.earlyAnswer ? outcome.earlyAnswer->statusCode : 0, early);
        }
        return;
    }
    EXPECT_FALSE(outcome.earlyAnswer);
    EXPECT_EQ(outcome.curlCode, 0);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, status);
    EXPECT_EQ(heads, std::vector<int>{status});
}

// Through a proxy, the answer is the server's own, never the proxy's: its answer to CONNECT is no
// response, whether it refuses the tunnel or establishes it and then closes, resets or holds it (the
// transfer fails, and no head is announced); through a working tunnel the server's status is the
// answer, a failure as much as a success.
TEST(TransferEngineTest, ThroughAProxyOnlyTheServersOwnAnswerIsTheAnswer) {
    auto server = HTTP::Testing::TestServer::tls();
    std::atomic<int> status{200};
    server->server().Post("/batch", [&](const httplib::Request& request, httplib::Response& response) {
        response.status = status.load();
        response.set_content(request.body.empty() ? "empty" : "took " + std::to_string(request.body.size()),
                             "text/plain");
    });
    server->start();
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    using Mode = HTTP::Testing::RecordingProxy::Mode;
    struct Case {
        const char* name;
        Mode mode;
        int status;  // the server's; 0: no answer
    };
    const Case cases[] = {
        {"tunnel refused", Mode::refuseTunnel, 0},      {"tunnel closed", Mode::closeTunnel, 0},
        {"tunnel reset", Mode::resetTunnel, 0},         {"tunnel held", Mode::holdTunnel, 0},
        {"server answers 500", Mode::relayTunnel, 500}, {"server answers 200", Mode::relayTunnel, 200},
    };
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    const std::string body(100'000, 'e');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy.setMode(c.mode);
        if (c.mode == Mode::relayTunnel) proxy.relayTo(server->port());
        status = c.status;
        HTTP::URLRequest request{.url = "https://remote.test:" + std::to_string(server->port()) + "/batch",
                                 .method = HTTP::HTTPMethod::post(),
                                 .timeoutInterval = 10};
        request.httpBody = std::vector<std::uint8_t>(body.begin(), body.end());
        // A held tunnel is closed once the client has taken the proxy's answer and gone on through it.
        const auto [outcome, heads] = transferredWithHeads(engine, request, [&] {
            if (c.mode != Mode::holdTunnel) return;
            EXPECT_TRUE(proxy.waitForHeldTunnelUse(1));
            proxy.releaseHeldTunnels();
        });
        expectAnswer(outcome, heads, c.status);
        if (c.status != 0) EXPECT_EQ(std::string(outcome.body.begin(), outcome.body.end()), "took 100000");
    }
    // A tunnel that works stays open for the next request.
    const auto targets = proxy.connectTargets();
    EXPECT_GE(targets.size(), std::size(cases) - 1);
    for (const auto& target : targets) EXPECT_EQ(target, "remote.test:" + std::to_string(server->port()));
}

// A success is the answer to a request only when the request's body was sent whole and taken: a
// server that answers 2xx having read the head alone, and resets the connection, has not taken the
// body (the transfer fails, and no head is announced), whether the reset comes while the client is
// still sending the body, or once it wrote it all into buffers the server never emptied (on a fresh
// connection, or on one kept alive from a request answered before; the library may then end the
// transfer as a success or as a failure, as the reset finds it); nor has an interim 1xx. The same
// server answering once it read the whole body has; so has a refusal sent before the body (which the
// library then stops sending).
TEST(TransferEngineTest, ASuccessSentBeforeTheBodyWasSentWholeIsNoAnswer) {
    using Body = HTTP::Testing::RawAnswerServer::Body;
    struct Case {
        const char* name;
        std::string answer;
        Body body;
        std::size_t bodyBytes;
        int status;              // the answer's; 0: no answer
        int early;               // the success that came in vain; 0: none
        bool keptAlive = false;  // sent on the connection of a request answered whole before
    };
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    const Case cases[] = {
        {"200 to the head alone", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", Body::unread, 434'637, 0, 200},
        {"200 to the head alone, reset while the body is sent", ok, Body::unread,
         HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay(), 0, 200},
        // Written whole at once, past what the server's receive buffer takes.
        {"200 to the head alone, the body written whole", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}",
         Body::unread, 24'000, 0, 200},
        {"200 to the head alone on a kept-alive connection, the body written whole", ok, Body::unread, 24'000, 0, 200,
         true},
        {"204 to the head alone", "HTTP/1.1 204 No Content\r\n\r\n", Body::unread, 434'637, 0, 204},
        {"100 to the head alone", "HTTP/1.1 100 Continue\r\n\r\n", Body::unread, 434'637, 0, 0},
        {"200 to the whole request", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", Body::read, 434'637, 200, 0},
        {"413 to the head alone", "HTTP/1.1 413 Content Too Large\r\nContent-Length: 0\r\n\r\n",
         Body::droppedAfterAnswer, 434'637, 413, 0},
    };
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTP::Testing::RawAnswerServer server(c.answer, c.body, c.keptAlive ? std::optional(ok) : std::nullopt);
        HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
        if (c.keptAlive) {
            request.httpBody = std::vector<std::uint8_t>(100, 'e');
            const auto [outcome, heads] = transferredWithHeads(engine, request);
            expectAnswer(outcome, heads, 200);
        }
        request.httpBody = std::vector<std::uint8_t>(c.bodyBytes, 'e');
        const auto [outcome, heads] = transferredWithHeads(engine, request);
        expectAnswer(outcome, heads, c.status, c.early, true);  // the server resets what it leaves unread
        EXPECT_EQ(server.requests(), c.keptAlive ? 2 : 1);
    }
}

// A server may answer before it has read the body (HTTP/1.1 lets it; collectors that acknowledge first
// and ingest after do): the transfer goes on sending the body, and the success is the answer once the
// server has taken the body whole, announced then. A body larger than the buffers on the way is still
// being sent as the answer arrives; a smaller one may be written whole already, and the answer waits
// for its acknowledgement, on a connection the library keeps, or on one it closes at the end of the
// transfer (the server said it would close it). A server that says so makes the library stop sending
// a body it has not written whole: no answer; so is a server that resets the connection instead of
// reading a body written whole, once the library has ended the transfer as a success or before. An
// answer whose first bytes alone are kept is read on meanwhile, as far as the maximum allows, so the
// body goes on being sent, and completes with those bytes. The same over TLS, where a server that
// closes after its answer (HTTP/1.0, as Python's own server speaks) answers a body not yet written.
TEST(TransferEngineTest, ASuccessSentBeforeTheBodyIsTheAnswerOnceTheServerTookTheBody) {
    struct Case {
        const char* name;
        std::string answer;
        std::size_t bodyBytes;
        int status;  // the answer's; 0: no answer (the early success came in vain)
        std::uint64_t keptBytes = 0;
        bool resetUnread = false;  // the server ends after its answer instead of reading the body
    };
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    const std::string closing = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}";
    // An HTTP/1.0 answer says the connection closes after it, as `closing` does.
    const std::string old = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    const std::size_t large = HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay();
    const Case cases[] = {
        {"a body larger than the buffers on the way", ok, large, 200},
        {"a body the buffers hold", ok, 434'637, 200},
        {"a body the buffers hold, the connection closed after the answer", closing, 24'000, 200},
        {"a body larger than the buffers, the connection closed after the answer", closing, large, 0},
        {"a body the buffers hold, an HTTP/1.0 answer", old, 24'000, 200},
        {"a body larger than the buffers, an HTTP/1.0 answer", old, large, 0},
        {"a body the buffers hold, reset unread", ok, 434'637, 0, 0, true},
        // Longer too than the bytes read on the wire for those kept once the answer counts.
        {"an answer longer than the bytes kept of it",
         "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + std::string(200'000, 'a'), large, 200, 512},
    };
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1 << 20});
    using Transport = HTTP::Testing::AnswerFirstServer::Transport;
    for (const auto transport : {Transport::plain, Transport::tls}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(transport == Transport::tls ? "over TLS" : "in the clear");
            std::optional<HTTP::Testing::AnswerFirstServer> server(std::in_place, c.answer, std::nullopt, transport);
            HTTP::URLRequest request{.url = server->url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
            request.httpBody = std::vector<std::uint8_t>(c.bodyBytes, 'e');
            // The server reads the body (or ends) once it has answered.
            const auto [outcome, heads] = transferredWithHeads(
                engine, request,
                [&] {
                    EXPECT_TRUE(server->awaitAnswers(1));
                    if (c.resetUnread) {
                        server.reset();
                    } else {
                        server->letRead();
                    }
                },
                c.keptBytes);
            expectAnswer(outcome, heads, c.status, c.status == 0 ? 200 : 0, c.resetUnread);
            if (c.keptBytes > 0) EXPECT_EQ(outcome.body, std::vector<std::uint8_t>(c.keptBytes, 'a'));
            if (!server) continue;
            if (c.status == 0) {
                EXPECT_TRUE(server->bodies().empty());
                continue;
            }
            ASSERT_TRUE(server->awaitBodies(1));
            EXPECT_EQ(server->bodies().front().size(), c.bodyBytes);
        }
    }
}

// An early success is announced as soon as the server has taken the body, whatever the answer's own
// body does meanwhile: here it stops short and the connection stays quiet, so nothing the library
// hears tells that the answer now counts. The request goes on a connection kept alive from the one
// before, so no timer of the library's own wakes the transfer either.
TEST(TransferEngineTest, AnEarlySuccessIsAnnouncedOnceTheBodyIsTakenWhateverItsOwnBodyDoes) {
    const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n{}";  // two bytes short
    HTTP::Testing::AnswerFirstServer server(answer, first);
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    const auto [before, headsBefore] = transferredWithHeads(engine, HTTP::URLRequest{.url = server.url()});
    expectAnswer(before, headsBefore, 200);
    HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
    request.httpBody = std::vector<std::uint8_t>(16'000, 'e');
    std::promise<int> head;
    std::promise<HTTP::detail::TransferOutcome> done;
    const auto id = engine.startBorrowing(
        request, completions(), [&](HTTP::detail::TransferOutcome o) { done.set_value(std::move(o)); }, 512,
        [&](const HTTP::HTTPURLResponse& response) { head.set_value(response.statusCode); });
    // The server reads the body once the engine has read the answer, which it then holds.
    ASSERT_TRUE(server.awaitAnswers(2));
    ASSERT_TRUE(server.awaitAnswersRead());
    server.letRead();
    ASSERT_TRUE(server.awaitBodies(2));
    auto announced = head.get_future();
    const bool told = announced.wait_for(20s) == std::future_status::ready;
    engine.cancel(id);  // the answer's body would wait for the time-out
    auto ended = done.get_future();
    ASSERT_EQ(ended.wait_for(20s), std::future_status::ready);
    ASSERT_TRUE(told);
    EXPECT_EQ(announced.get(), 200);
    EXPECT_EQ(server.bodies().back().size(), request.httpBody->size());
}

// A connection that the library closes while an answer on it is held for the body (the server said
// it closes it) stays open, so the rest of the body still reaches the server, until the answer is
// judged, and is closed then, whatever judges it: the server takes the body, or ends without it, the
// transfer is cancelled, or its engine is destroyed.
TEST(TransferEngineTest, AConnectionKeptForAHeldAnswerIsClosedOnceTheAnswerIsJudged) {
    enum class End { serverReads, serverEnds, cancelled, engineDestroyed };
    struct Case {
        const char* name;
        End end;
        int status;  // the answer's; 0: no answer
    };
    const Case cases[] = {
        {"the server reads the body", End::serverReads, 200},
        {"the server ends without it", End::serverEnds, 0},
        {"the transfer is cancelled", End::cancelled, 0},
        {"the engine is destroyed", End::engineDestroyed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HTTP::Testing::AnswerFirstServer> server(
            std::in_place, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}");
        auto engine = std::make_unique<HTTP::detail::TransferEngine>(
            HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        HTTP::URLRequest request{.url = server->url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
        request.httpBody = std::vector<std::uint8_t>(16'000, 'e');
        auto heads = std::make_shared<std::vector<int>>();
        std::promise<HTTP::detail::TransferOutcome> promise;
        const auto id = engine->startBorrowing(
            request, completions(), [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); }, 0,
            [heads](const HTTP::HTTPURLResponse& head) { heads->push_back(head.statusCode); });
        // The library has read the whole answer, and so ended the transfer and closed the connection.
        ASSERT_TRUE(server->awaitAnswers(1));
        ASSERT_TRUE(server->awaitAnswersRead());
        const auto connections = server->clientConnections();
        EXPECT_EQ(connections.size(), 1u);
        switch (c.end) {
            case End::serverReads:
                server->letRead();
                break;
            case End::serverEnds:
                server.reset();
                break;
            case End::cancelled:
                engine->cancel(id);
                break;
            case End::engineDestroyed:
                engine.reset();
                break;
        }
        auto future = promise.get_future();
        ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
        const auto outcome = future.get();
        if (c.end == End::cancelled || c.end == End::engineDestroyed) {
            EXPECT_TRUE(outcome.cancelled);
            EXPECT_TRUE(heads->empty());
        } else {
            expectAnswer(outcome, *heads, c.status, c.status == 0 ? 200 : 0);
            EXPECT_FALSE(outcome.timedOut);  // a connection reset is seen as it comes
        }
        EXPECT_EQ(HTTP::Testing::AnswerFirstServer::stillOpen(connections), 0u);
    }
}

// The bytes a body must pass to be larger than every buffer on the way to a server on this machine
// that reads none of it, through a proxy that relays it: the client's send buffer, the proxy's receive
// and send buffers at the most the system grows them to by themselves, and a mebibyte more.
std::size_t largerThanTheBuffersThroughAProxy() {
    std::size_t receive[3] = {}, send[3] = {};
    std::ifstream("/proc/sys/net/ipv4/tcp_rmem") >> receive[0] >> receive[1] >> receive[2];
    std::ifstream("/proc/sys/net/ipv4/tcp_wmem") >> send[0] >> send[1] >> send[2];
    return 2 * std::max<std::size_t>(send[2], 4 << 20) + std::max<std::size_t>(receive[2], 6 << 20) + (1 << 20);
}

// A transfer given up before its server has taken its body whole (cancelled, timed out, or its engine
// destroyed) resets its connection: the rest of the body, still queued in the system's buffers, never
// reaches the server, which, let read, sees a reset and never a request it could complete. So
// whether the server answered first or not yet, whether the library was still sending the body or
// had written it whole (on a connection it keeps alive for the next request, or one it closed as the
// answer said: HTTP/1.0, or "Connection: close"), in the clear and over TLS. A connection so reset
// carries no later request: that goes on a fresh one.
TEST(TransferEngineTest, AnUploadGivenUpBeforeItsBodyWasTakenNeverReachesItsServerWhole) {
    enum class End { cancelled, timedOut, engineDestroyed };
    struct Case {
        const char* name;
        std::string answer;  // the server's, as soon as it has read a head; none: it answers nothing
        std::size_t bodyBytes;
        End end;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    const std::string closing = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}";
    const std::string old = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    const std::size_t large = HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay();
    const Case cases[] = {
        {"no answer, the body still being sent, cancelled", "", large, End::cancelled},
        {"no answer, the body written whole, timed out", "", 40'000, End::timedOut},
        {"answered first, the body still being sent, cancelled", ok, large, End::cancelled},
        {"answered first, the body still being sent, the engine destroyed", ok, large, End::engineDestroyed},
        {"answered first, the body written whole on a connection kept alive, cancelled", ok, 40'000, End::cancelled},
        {"answered first, the body written whole, the connection closed, the engine destroyed", closing, 40'000,
         End::engineDestroyed},
        {"answered first in HTTP/1.0, the body written whole, timed out", old, 40'000, End::timedOut},
    };
    using Transport = HTTP::Testing::AnswerFirstServer::Transport;
    for (const auto transport : {Transport::plain, Transport::tls}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(transport == Transport::tls ? "over TLS" : "in the clear");
            HTTP::Testing::AnswerFirstServer server(c.answer, std::nullopt, transport);
            auto engine = std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{
                .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
                .maximumResponseBytes = 1024});
            // Nothing moves until the time-out, whatever the machine's speed: the server reads nothing.
            HTTP::URLRequest request{.url = server.url(),
                                     .method = HTTP::HTTPMethod::post(),
                                     .timeoutInterval = c.end == End::timedOut ? 0.3 : 30};
            request.httpBody = std::vector<std::uint8_t>(c.bodyBytes, 'e');
            auto promise = std::make_shared<std::promise<HTTP::detail::TransferOutcome>>();
            const auto id = engine->startBorrowing(request, completions(), [promise](HTTP::detail::TransferOutcome o) {
                promise->set_value(std::move(o));
            });
            ASSERT_TRUE(server.awaitAnswers(1));  // the server has read the head
            if (!c.answer.empty()) ASSERT_TRUE(server.awaitAnswersRead());
            if (c.end == End::cancelled) engine->cancel(id);
            if (c.end == End::engineDestroyed) engine.reset();
            auto future = promise->get_future();
            ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
            const auto outcome = future.get();
            EXPECT_FALSE(outcome.response);
            EXPECT_EQ(outcome.timedOut, c.end == End::timedOut);
            server.letRead();
            const bool ended = server.awaitEnds(1);
            EXPECT_TRUE(ended);
            EXPECT_EQ(server.ends(), std::vector{HTTP::Testing::AnswerFirstServer::End::reset});
            EXPECT_TRUE(server.bodies().empty());
            if (!ended || !engine || c.answer != ok) continue;
            // The next request, read at once now, takes a connection of its own.
            request.httpBody = std::vector<std::uint8_t>(100, 'n');
            request.timeoutInterval = 30;
            const auto [next, heads] = transferredWithHeads(*engine, request);
            expectAnswer(next, heads, 200);
            EXPECT_EQ(server.connections(), 2u);
            EXPECT_EQ(server.bodies(), std::vector<std::string>{std::string(100, 'n')});
        }
    }
}

// A connection whose requests all reached the server whole ends as usual when it is closed, not with
// a reset: here one that carried a body the server read once it had answered (the answer held until
// then), then a body read at once, and a request without one, in the clear and over TLS.
TEST(TransferEngineTest, AConnectionWhoseBodiesReachedTheServerWholeEndsAsUsual) {
    using Transport = HTTP::Testing::AnswerFirstServer::Transport;
    for (const auto transport : {Transport::plain, Transport::tls}) {
        SCOPED_TRACE(transport == Transport::tls ? "over TLS" : "in the clear");
        HTTP::Testing::AnswerFirstServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", std::nullopt,
                                                transport);
        auto engine = std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{
            .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
            .maximumResponseBytes = 1024});
        HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
        request.httpBody =
            std::vector<std::uint8_t>(HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay(), 'e');
        const auto [first, firstHeads] = transferredWithHeads(*engine, request, [&] {
            EXPECT_TRUE(server.awaitAnswers(1));
            server.letRead();
        });
        expectAnswer(first, firstHeads, 200);
        request.httpBody = std::vector<std::uint8_t>(16'000, 'f');
        const auto [second, secondHeads] = transferredWithHeads(*engine, request);
        expectAnswer(second, secondHeads, 200);
        const auto [third, thirdHeads] = transferredWithHeads(*engine, HTTP::URLRequest{.url = server.url()});
        expectAnswer(third, thirdHeads, 200);
        engine.reset();
        ASSERT_TRUE(server.awaitEnds(1));
        EXPECT_EQ(server.connections(), 1u);
        EXPECT_EQ(server.ends(), std::vector{HTTP::Testing::AnswerFirstServer::End::closed});
        EXPECT_EQ(server.bodies().size(), 3u);  // the last one empty
    }
}

// Through a proxy, the connection of a transfer given up is the one to the proxy: that is reset, so
// the proxy relays no more of the body and the server never completes the request.
TEST(TransferEngineTest, ThroughAProxyAnUploadGivenUpResetsTheConnectionToTheProxy) {
    HTTP::Testing::AnswerFirstServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", std::nullopt,
                                            HTTP::Testing::AnswerFirstServer::Transport::tls);
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    proxy.relayTo(server.port());
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    HTTP::URLRequest request{.url = "https://remote.test:" + std::to_string(server.port()) + "/",
                             .method = HTTP::HTTPMethod::post(),
                             .timeoutInterval = 30};
    request.httpBody = std::vector<std::uint8_t>(largerThanTheBuffersThroughAProxy(), 'e');
    auto promise = std::make_shared<std::promise<HTTP::detail::TransferOutcome>>();
    const auto id = engine.startBorrowing(
        request, completions(), [promise](HTTP::detail::TransferOutcome o) { promise->set_value(std::move(o)); });
    ASSERT_TRUE(server.awaitAnswers(1));
    engine.cancel(id);
    auto future = promise->get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(future.get().cancelled);
    server.letRead();  // and so the proxy, waiting for the server to read, reads on
    ASSERT_TRUE(proxy.awaitClientEnds(1));
    EXPECT_EQ(proxy.clientEnds(), std::vector{HTTP::Testing::RecordingProxy::End::reset});
    ASSERT_TRUE(server.awaitEnds(1));
    EXPECT_TRUE(server.bodies().empty());
}

// A transfer started with `startBorrowing`, whose outcome and announced heads can be waited for.
struct Started {
    std::shared_ptr<std::promise<HTTP::detail::TransferOutcome>> promise =
        std::make_shared<std::promise<HTTP::detail::TransferOutcome>>();
    std::future<HTTP::detail::TransferOutcome> future = promise->get_future();
    std::shared_ptr<std::vector<int>> heads = std::make_shared<std::vector<int>>();  // before `done`

    Started(HTTP::detail::TransferEngine& engine, const HTTP::URLRequest& request) {
        engine.startBorrowing(
            request, completions(),
            [promise = promise](HTTP::detail::TransferOutcome o) { promise->set_value(std::move(o)); }, 0,
            [heads = heads](const HTTP::HTTPURLResponse& head) { heads->push_back(head.statusCode); });
    }
    bool ended() { return future.wait_for(0s) == std::future_status::ready; }
};

// The program's background work cut off now: passed, whatever the time a look at it takes.
Dispatch::Instant deadlinePassed() { return Dispatch::MonotonicClock::now(); }
// Far enough for anything a test sends on this machine.
Dispatch::Instant deadlineFarOff() { return Dispatch::MonotonicClock::now() + 60s; }

// Where the program's background work is cut off at a deadline, the end of an upload's body is handed
// over only while there is time for it to be acknowledged. With time enough, the body goes whole, and
// an answer the server sent first is the answer. An upload whose end would come too close to the
// deadline (here, passed) is sent all but its end, which is held back, and the engine gives it up: its
// server, reading as it comes, never has the request whole, and sees the connection reset (the
// library closes one that an answer in HTTP/1.0 ends, over TLS with TLS's own close first); the
// transfer never ends with the server's answer: it ends as its engine stops, cancelled (or, where an
// answer in HTTP/1.0 stopped the library before it came to the end of the body, without an answer).
// So whether the server answers first, keeping the connection or in HTTP/1.0, or not before the body,
// in the clear and over TLS.
TEST(TransferEngineTest, AnUploadWhoseEndWouldComeTooCloseToTheDeadlineNeverReachesItsServerWhole) {
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    const std::string old = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    struct Case {
        const char* name;
        std::string answer;  // the server's, as soon as it has read a head; none: it answers nothing
        bool late;           // the deadline has passed
    };
    const Case cases[] = {
        {"answered first, time enough", ok, false},           {"answered first, too late", ok, true},
        {"answered first in HTTP/1.0, too late", old, true},  {"not answered before the body, time enough", "", false},
        {"not answered before the body, too late", "", true},
    };
    using Transport = HTTP::Testing::AnswerFirstServer::Transport;
    for (const auto transport : {Transport::plain, Transport::tls}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(transport == Transport::tls ? "over TLS" : "in the clear");
            HTTP::Testing::AnswerFirstServer server(c.answer, std::nullopt, transport);
            server.letRead();
            const Dispatch::BackgroundWorkDeadline deadline(c.late ? deadlinePassed() : deadlineFarOff());
            auto engine = std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{
                .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
                .maximumResponseBytes = 1024});
            HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
            request.httpBody = std::vector<std::uint8_t>(1000, 'e');
            Started upload(*engine, request);
            if (c.late) {
                ASSERT_TRUE(server.awaitEnds(1));
                EXPECT_TRUE(server.bodies().empty());
                if (c.answer != old || transport == Transport::plain) {
                    EXPECT_EQ(server.ends(), std::vector{HTTP::Testing::AnswerFirstServer::End::reset});
                }
                engine.reset();
                ASSERT_EQ(upload.future.wait_for(20s), std::future_status::ready);
                const auto outcome = upload.future.get();
                EXPECT_FALSE(outcome.response);
                EXPECT_TRUE(upload.heads->empty());
                if (c.answer == old) {
                    // Unless the answer came before the library had the body's end to hold back.
                    EXPECT_TRUE(outcome.cancelled || outcome.answeredEarly);
                } else {
                    EXPECT_TRUE(outcome.cancelled);
                }
                continue;
            }
            ASSERT_TRUE(server.awaitBodies(1));
            EXPECT_EQ(server.bodies(), std::vector<std::string>{std::string(1000, 'e')});
            if (c.answer.empty()) continue;
            ASSERT_EQ(upload.future.wait_for(20s), std::future_status::ready);
            expectAnswer(upload.future.get(), *upload.heads, 200);
        }
    }
}

// Waits (at most 20 s) until every byte this process wrote to the server at `port` was acknowledged;
// false when not.
bool awaitSentAcknowledged(int port) {
    for (const auto waitUntil = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < waitUntil;
         std::this_thread::yield()) {
        int ends = 0;
        bool pending = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            const int socket = std::atoi(entry.path().filename().c_str());
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
                ntohs(peer.sin_port) != port) {
                continue;
            }
            int queued = 0;
            if (ioctl(socket, SIOCOUTQ, &queued) != 0) continue;
            ++ends;
            pending = pending || queued > 0;
        }
        if (ends > 0 && !pending) return true;
    }
    return false;
}

// At the deadline, the engine gives up each upload whose body was not acknowledged whole, looking at
// each once more first. One whose server had its body whole and had not answered yet goes on, and the
// answer that comes after is the answer; one whose server answered first and has not taken its body
// whole is reset, and never ends with that answer. In the clear and over TLS.
TEST(TransferEngineTest, AtTheDeadlineOnlyAnUploadWhoseBodyWasAcknowledgedWholeGoesOn) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "over TLS" : "in the clear");
        auto taken = tls ? HTTP::Testing::TestServer::tls() : std::make_unique<HTTP::Testing::TestServer>();
        const auto held = std::make_shared<HeldAnswer>();
        taken->server().Post("/held", [held](const httplib::Request&, httplib::Response& r) { held->serve(r); });
        taken->start();
        HTTP::Testing::AnswerFirstServer answeredFirst("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", std::nullopt,
                                                       tls ? HTTP::Testing::AnswerFirstServer::Transport::tls
                                                           : HTTP::Testing::AnswerFirstServer::Transport::plain);
        const Dispatch::BackgroundWorkDeadline deadline(deadlineFarOff());
        HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
            .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
            .maximumResponseBytes = 1024});
        HTTP::URLRequest toTaken{.url = taken->url("/held"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
        toTaken.httpBody = std::vector<std::uint8_t>(40'000, 't');
        HTTP::URLRequest toAnsweredFirst{
            .url = answeredFirst.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
        toAnsweredFirst.httpBody =
            std::vector<std::uint8_t>(HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay(), 'f');
        Started uploadTaken(engine, toTaken);
        Started uploadAnsweredFirst(engine, toAnsweredFirst);
        ASSERT_TRUE(held->awaitArrival());  // the server has read the body whole
        ASSERT_TRUE(awaitSentAcknowledged(taken->port()));
        ASSERT_TRUE(answeredFirst.awaitAnswers(1));
        {
            const Dispatch::BackgroundWorkDeadline passed(deadlinePassed());
            answeredFirst.letRead();  // wakes the engine, which looks at both uploads at once
            ASSERT_TRUE(answeredFirst.awaitEnds(1));
            EXPECT_EQ(answeredFirst.ends(), std::vector{HTTP::Testing::AnswerFirstServer::End::reset});
            EXPECT_TRUE(answeredFirst.bodies().empty());
            held->release();
            ASSERT_EQ(uploadTaken.future.wait_for(20s), std::future_status::ready);
        }
        const auto outcome = uploadTaken.future.get();
        expectAnswer(outcome, *uploadTaken.heads, 200);
        EXPECT_EQ(std::string(outcome.body.begin(), outcome.body.end()), "held");
        EXPECT_FALSE(uploadAnsweredFirst.ended());
    }
}

// Over HTTP/2 the end of a body that would come too close to the deadline is held back too, and the
// connection reset: the server, which answers at once and reads the body as it comes, never has the
// whole request, and the transfer ends only as its engine stops. With time enough, the body goes
// whole. (The first connection to this server, which offers HTTP/1.1 alone, is refused.)
TEST(TransferEngineTest, OverHTTP2TheEndOfABodyThatWouldComeTooCloseToTheDeadlineIsHeldBack) {
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "too late" : "time enough");
        HTTP::Testing::HTTP2AnswerFirstServer server;
        const Dispatch::BackgroundWorkDeadline deadline(late ? deadlinePassed() : deadlineFarOff());
        auto engine = std::make_unique<HTTP::detail::TransferEngine>(HTTP::detail::TransferSettings{
            .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
            .maximumResponseBytes = 1024});
        HTTP::URLRequest request{
            .url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
        request.httpBody = std::vector<std::uint8_t>(1000, 'e');
        Started upload(*engine, request);
        if (!late) {
            ASSERT_EQ(upload.future.wait_for(20s), std::future_status::ready);
            expectAnswer(upload.future.get(), *upload.heads, 200);
            ASSERT_TRUE(server.awaitBodies(1));
            continue;
        }
        ASSERT_TRUE(server.awaitConnectionEnds(2));
        EXPECT_LT(server.bodyBytes(), 1000u);
        EXPECT_TRUE(server.bodies().empty());
        EXPECT_FALSE(upload.ended());
        engine.reset();
        ASSERT_EQ(upload.future.wait_for(20s), std::future_status::ready);
        const auto outcome = upload.future.get();
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.response);
        EXPECT_TRUE(upload.heads->empty());
    }
}

// Over HTTP/2, an upload given up for the deadline on a connection that carries another stream still
// going on (a GET whose answer is still coming) resets its own stream alone: the other stream goes on,
// and the server, which never had the end of the body, never has the request whole.
TEST(TransferEngineTest, OverHTTP2AnUploadGivenUpResetsItsStreamAloneWhereAnotherGoesOn) {
    HTTP::Testing::HTTP2AnswerFirstServer server;
    server.leaveBodilessAnswersOpen();
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    auto head = std::make_shared<std::promise<void>>();
    auto getEnded = std::make_shared<std::atomic<bool>>(false);
    engine.start(
        HTTP::URLRequest{.url = server.url("/settings"), .timeoutInterval = 30}, completions(),
        [getEnded](HTTP::detail::TransferOutcome) { *getEnded = true; },
        HTTP::detail::TransferStream{.onResponse =
                                         [head](const HTTP::HTTPURLResponse&) {
                                             head->set_value();
                                             return true;
                                         },
                                     .onData = [](std::string_view) {}});
    ASSERT_EQ(head->get_future().wait_for(20s), std::future_status::ready);
    const Dispatch::BackgroundWorkDeadline deadline(deadlinePassed());
    HTTP::URLRequest request{.url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
    request.httpBody = std::vector<std::uint8_t>(1000, 'e');
    Started upload(engine, request);
    ASSERT_TRUE(server.awaitStreamResets(1));
    EXPECT_LE(server.connectionEnds(), 1u);  // the first handshake, which offered HTTP/1.1 alone
    EXPECT_LT(server.bodyBytes(), 1000u);
    EXPECT_TRUE(server.bodies().empty());
    EXPECT_FALSE(*getEnded);
    EXPECT_FALSE(upload.ended());
}

// Through a proxy, the end of a body that would come too close to the deadline is held back, and the
// connection to the proxy is reset: the server never has the request whole.
TEST(TransferEngineTest, ThroughAProxyTheEndOfABodyThatWouldComeTooCloseToTheDeadlineIsHeldBack) {
    HTTP::Testing::AnswerFirstServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", std::nullopt,
                                            HTTP::Testing::AnswerFirstServer::Transport::tls);
    server.letRead();
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    proxy.relayTo(server.port());
    const Dispatch::BackgroundWorkDeadline deadline(deadlinePassed());
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    HTTP::URLRequest request{.url = "https://remote.test:" + std::to_string(server.port()) + "/",
                             .method = HTTP::HTTPMethod::post(),
                             .timeoutInterval = 30};
    request.httpBody = std::vector<std::uint8_t>(1000, 'e');
    Started upload(engine, request);
    ASSERT_TRUE(proxy.awaitClientEnds(1));
    EXPECT_EQ(proxy.clientEnds(), std::vector{HTTP::Testing::RecordingProxy::End::reset});
    ASSERT_TRUE(server.awaitMoreThan(0, 0));
    EXPECT_TRUE(server.bodies().empty());
    EXPECT_FALSE(upload.ended());
}

// A stream answered before the server took the request's body opens once the server has taken it,
// with what of its body arrived meanwhile.
TEST(TransferEngineTest, AStreamAnsweredBeforeTheBodyOpensOnceTheServerTookTheBody) {
    HTTP::Testing::AnswerFirstServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 18\r\n\r\ndata: 1\n\ndata: 2\n\n");
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
    request.httpBody = std::vector<std::uint8_t>(HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay(), 'e');
    std::mutex mutex;
    std::vector<std::string> seen;  // "open <status>", then the pieces of the body
    std::promise<HTTP::detail::TransferOutcome> promise;
    engine.start(
        request, completions(), [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); },
        HTTP::detail::TransferStream{.onResponse =
                                         [&](const HTTP::HTTPURLResponse& response) {
                                             std::lock_guard lock(mutex);
                                             seen.push_back("open " + std::to_string(response.statusCode));
                                             return true;
                                         },
                                     .onData =
                                         [&](std::string_view piece) {
                                             std::lock_guard lock(mutex);
                                             seen.emplace_back(piece);
                                         }});
    ASSERT_TRUE(server.awaitAnswers(1));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(seen.empty());  // the server cannot have the body: it reads nothing yet
    }
    server.letRead();
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(future.get().curlCode, 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "open 200");
    std::string body;
    for (auto it = seen.begin() + 1; it != seen.end(); ++it) body += *it;
    EXPECT_EQ(body, "data: 1\n\ndata: 2\n\n");
}

// A TLS server on 127.0.0.1 that speaks just enough HTTP/2 to answer one request with a 204: it
// reads the whole request (every frame up to the end of its stream), then sends its own settings and
// the answer together. The client acknowledges those settings as it reads them, before it reads the
// answer: bytes of its own, written after the whole request, that the server never acknowledges: it
// resets the connection once it has read them. It speaks HTTP/2 alone: a handshake that does not
// offer it is refused, and the next connection taken instead.
class HTTP2AnswerServer {
public:
    HTTP2AnswerServer() {
        const std::string fixtures = VURIZ_HTTP_FIXTURES;
        context_ = SSL_CTX_new(TLS_server_method());
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (!context_ || SSL_CTX_use_certificate_chain_file(context_, (fixtures + "/server.pem").c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, (fixtures + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1 ||
            listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the HTTP/2 server cannot listen");
        }
        SSL_CTX_set_num_tickets(context_, 0);  // nothing of the server's but the answer after the request
        SSL_CTX_set_alpn_select_cb(context_, selectHTTP2, nullptr);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HTTP2AnswerServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
        SSL_CTX_free(context_);
    }
    HTTP2AnswerServer(const HTTP2AnswerServer&) = delete;
    HTTP2AnswerServer& operator=(const HTTP2AnswerServer&) = delete;

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/batch"; }
    // Whether it read a whole request (which it then answers).
    bool readWholeRequest() const { return readWholeRequest_.load(); }

private:
    static int selectHTTP2(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
                           unsigned inLength, void*) {
        for (unsigned at = 0; at < inLength; at += 1u + in[at]) {
            if (in[at] == 2 && at + 3 <= inLength && in[at + 1] == 'h' && in[at + 2] == '2') {
                *out = in + at + 1;
                *outLength = 2;
                return SSL_TLSEXT_ERR_OK;
            }
        }
        return SSL_TLSEXT_ERR_ALERT_FATAL;
    }

    // Reads the client's frames, after its first `skipped` bytes, up to one whose type and flags
    // `last` takes; false when the connection ends first.
    static bool readFramesUntil(SSL* ssl, std::size_t skipped, bool (*last)(unsigned char type, unsigned char flags)) {
        std::string bytes;
        std::size_t at = skipped;
        char buffer[16384];
        for (;;) {
            while (bytes.size() >= at + 9) {
                const auto* frame = reinterpret_cast<const unsigned char*>(bytes.data() + at);
                const std::size_t length = (std::size_t{frame[0]} << 16) | (std::size_t{frame[1]} << 8) | frame[2];
                if (bytes.size() < at + 9 + length) break;
                at += 9 + length;
                if (last(frame[3], frame[4])) return true;
            }
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0 || bytes.size() > 1 << 20) return false;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Reads the client's preface and its frames up to one that ends the request's stream (DATA or
    // HEADERS with END_STREAM).
    static bool readRequest(SSL* ssl) {
        return readFramesUntil(ssl, 24, [](unsigned char type, unsigned char flags) {
            return (type == 0 || type == 1) && (flags & 1) != 0;
        });
    }

    // Reads the client's frames up to its acknowledgement of the server's settings (SETTINGS, ACK).
    static bool readUntilSettingsAcknowledged(SSL* ssl) {
        return readFramesUntil(ssl, 0,
                               [](unsigned char type, unsigned char flags) { return type == 4 && (flags & 1) != 0; });
    }

    void serve() {
        int connection = -1;
        SSL* ssl = nullptr;
        for (;;) {
            connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            ssl = SSL_new(context_);
            SSL_set_fd(ssl, connection);
            if (SSL_accept(ssl) == 1) break;
            SSL_free(ssl);
            close(connection);
        }
        if (readRequest(ssl)) {
            readWholeRequest_ = true;  // now: the client may have read the answer before this thread goes on
            // From here, what the client sends is acknowledged only after a delay (or with the next
            // bytes the server sends), which the reset below never lets come.
            const int delayed = 0;
            setsockopt(connection, IPPROTO_TCP, TCP_QUICKACK, &delayed, sizeof delayed);
            // An empty SETTINGS frame, then HEADERS on stream 1 ending it: ":status: 204" (entry 9 of
            // the static table).
            static constexpr unsigned char answer[] = {0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 0, 0, 0, 1, 0x89};
            SSL_write(ssl, answer, sizeof answer);
            if (readUntilSettingsAcknowledged(ssl)) {
                const linger reset{.l_onoff = 1, .l_linger = 0};
                setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
        }
        SSL_free(ssl);
        close(connection);
    }

    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> readWholeRequest_{false};
    std::thread thread_;
};

// A success after the whole body is the answer, whatever the client wrote since: over HTTP/2 it
// acknowledges the server's settings that came with the answer, and the server never acknowledges
// that. The engine notes where the body ended on the connection as the library's progress callback
// looks after its last write of the body, before the library reads what came meanwhile: were the
// first look later, after the client's own bytes, the answer would wait for their acknowledgement in
// vain. (The transfer itself may end with the reset or before it.)
TEST(TransferEngineTest, ASuccessAfterTheWholeBodyIsTheAnswerWhateverTheClientSentSince) {
    HTTP2AnswerServer server;
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    HTTP::URLRequest request{.url = server.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
    request.httpBody = std::vector<std::uint8_t>(1000, 'e');
    const auto [outcome, heads] = transferredWithHeads(engine, request);
    EXPECT_TRUE(server.readWholeRequest());
    EXPECT_EQ(heads, std::vector<int>{204});
    if (outcome.curlCode == 0) expectAnswer(outcome, heads, 204);
}

// The thread ids of this process's threads.
std::vector<std::string> threadIds() {
    std::vector<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.push_back(entry.path().filename().string());
    }
    return ids;
}

// Whether the thread `id` of this process is gone or ending: a thread joined may still be listed for
// a moment, as the system wakes its joiner before it has put the thread away, but it is then ending
// (its flags hold PF_EXITING).
bool threadEnded(const std::string& id) {
    std::ifstream file("/proc/self/task/" + id + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return true;
    // After the name in parentheses: the state, four numbers, the terminal's group, then the flags.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string skipped;
    for (int i = 0; i < 6; ++i) fields >> skipped;
    unsigned long flags = 0;
    fields >> flags;
    constexpr unsigned long exiting = 0x4;  // PF_EXITING
    return fields && (flags & exiting) != 0;
}

// A request with a body goes over HTTP/1.1 (over HTTP/2 the transfer library stops sending a body
// once the server's complete answer has come, see below), any other offers HTTP/2 too. A server that
// speaks HTTP/2 alone refuses the handshake that offers HTTP/1.1 alone: the request goes again
// offering both, and so do later ones to that server, which offer HTTP/1.1 alone no more.
TEST(TransferEngineTest, AnUploadOffersHTTP1AloneUnlessTheServerSpeaksHTTP2Alone) {
    HTTP::Testing::HTTP2AnswerFirstServer server;
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    const auto [read, readHeads] =
        transferredWithHeads(engine, HTTP::URLRequest{.url = server.url("/settings"), .timeoutInterval = 10});
    expectAnswer(read, readHeads, 200);
    EXPECT_EQ(server.offers(), std::vector<std::string>{"h2,http/1.1"});
    HTTP::URLRequest request{.url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
    request.httpBody = std::vector<std::uint8_t>(1000, 'e');
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto [outcome, heads] = transferredWithHeads(engine, request);
        expectAnswer(outcome, heads, 200);
    }
    const auto offers = server.offers();
    ASSERT_GE(offers.size(), 2u);
    EXPECT_EQ(offers[1], "http/1.1");
    EXPECT_EQ(std::count(offers.begin(), offers.end(), "http/1.1"), 1);
    // Taken by the server's system as the engine saw them acknowledged, read by the server since.
    ASSERT_TRUE(server.awaitBodies(2));
    EXPECT_EQ(server.bodies(), std::vector<std::string>(2, std::string(1000, 'e')));
}

// A server that speaks both HTTP/2 and HTTP/1.1 and answers an upload at once, completely, before it
// reads the body, gets the whole body: over HTTP/1.1, where the answer is held while the body goes
// on. (Over HTTP/2 the transfer library would stop sending it at the stream's first window.)
TEST(TransferEngineTest, AnUploadToAServerThatAnswersFirstGoesWholeWhereItSpeaksHTTP1) {
    HTTP::Testing::HTTP2AnswerFirstServer server(HTTP::Testing::HTTP2AnswerFirstServer::Answer::success,
                                                 HTTP::Testing::HTTP2AnswerFirstServer::Protocols::http2AndHTTP1);
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    HTTP::URLRequest request{.url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
    request.httpBody = std::vector<std::uint8_t>(8 * HTTP::Testing::HTTP2AnswerFirstServer::kFirstWindow, 'e');
    const auto [outcome, heads] = transferredWithHeads(engine, request);
    expectAnswer(outcome, heads, 200);
    EXPECT_EQ(server.offers(), std::vector<std::string>{"http/1.1"});
    ASSERT_TRUE(server.awaitBodies(1));
    EXPECT_EQ(server.bodies().front().size(), request.httpBody->size());
}

// A refusal a server sends at once over HTTP/2, complete, is the answer, and the transfer ends with
// it while the library still has body to send, whether the caller keeps all of the answer or its
// first bytes: whatever then befalls the stream (a strict server resets it once the library ends the
// body short of its length), and without waiting for a stream's end that the library would wait for
// until the time-out where the server does nothing more.
TEST(TransferEngineTest, ARefusalSentAtOnceOverHTTP2IsTheAnswerWhateverFollows) {
    using Answer = HTTP::Testing::HTTP2AnswerFirstServer::Answer;
    for (const auto [answer, keptBytes] :
         {std::pair{Answer::refusalAndReset, 0}, std::pair{Answer::refusalAndReset, 512}, std::pair{Answer::refusal, 0},
          std::pair{Answer::refusal, 512}}) {
        SCOPED_TRACE(static_cast<int>(answer));
        SCOPED_TRACE(keptBytes);
        HTTP::Testing::HTTP2AnswerFirstServer server(answer);
        HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
            .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
            .maximumResponseBytes = 1024});
        // A time-out past the test's own wait for the transfer's end.
        HTTP::URLRequest request{
            .url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 60};
        request.httpBody = std::vector<std::uint8_t>(100'000, 'e');
        const auto [outcome, heads] = transferredWithHeads(engine, request, nullptr, keptBytes);
        expectAnswer(outcome, heads, 413);
        EXPECT_TRUE(outcome.body.empty());
    }
}

// The state of the thread `id` of this process, as the system lists it ('R' running, 'S' asleep…).
char threadState(const std::string& id) {
    std::ifstream file("/proc/self/task/" + id + "/stat");
    std::string stat;
    if (!std::getline(file, stat) || stat.rfind(')') == std::string::npos) return '?';
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    char state = '?';
    fields >> state;
    return state;
}

// An upload that cannot go on costs the engine no CPU while it waits. Over HTTP/2, against a server
// that answers at once with a complete 200 and then reads, the library sends the first window of the
// body and then nothing more, whatever window the server grants, while it goes on asking to hear
// when the connection is writable: the engine's thread sleeps all the same (a thread that spins is
// never seen asleep), until the connection ends and the transfer fails without an answer.
TEST(TransferEngineTest, AnUploadThatCannotGoOnCostsNoCPUWhileItWaits) {
    HTTP::Testing::HTTP2AnswerFirstServer server;
    const auto before = threadIds();
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    std::vector<std::string> started;
    for (const auto& id : threadIds()) {
        if (std::find(before.begin(), before.end(), id) == before.end()) started.push_back(id);
    }
    ASSERT_EQ(started.size(), 1u);  // the engine's
    HTTP::URLRequest request{.url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 30};
    request.httpBody = std::vector<std::uint8_t>(507'000, 'e');
    std::promise<HTTP::detail::TransferOutcome> promise;
    engine.startBorrowing(request, completions(),
                          [&](HTTP::detail::TransferOutcome o) { promise.set_value(std::move(o)); });
    ASSERT_TRUE(server.awaitBodyBytes(HTTP::Testing::HTTP2AnswerFirstServer::kFirstWindow));
    int asleep = 0;
    for (const auto waitUntil = std::chrono::steady_clock::now() + 20s;
         asleep < 20 && std::chrono::steady_clock::now() < waitUntil; std::this_thread::yield()) {
        asleep = threadState(started.front()) == 'S' ? asleep + 1 : 0;
    }
    EXPECT_EQ(asleep, 20);
    EXPECT_EQ(server.bodyBytes(), HTTP::Testing::HTTP2AnswerFirstServer::kFirstWindow);
    server.closeConnections();
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    const auto outcome = future.get();
    EXPECT_NE(outcome.curlCode, 0);
    EXPECT_TRUE(outcome.answeredEarly);
    EXPECT_FALSE(outcome.response);
    ASSERT_TRUE(outcome.earlyAnswer);
    EXPECT_EQ(outcome.earlyAnswer->statusCode, 200);
    EXPECT_TRUE(server.bodies().empty());
}

// Over HTTP/2, once a server's whole success has come before the body, the library stops sending the
// body at the end of the stream's first window and writes nothing more, whatever window the server
// grants: the transfer fails without an answer (the early success with it) soon after, not at its
// time-out, which may lie past the caller's own end.
TEST(TransferEngineTest, ABodyTheLibraryStoppedSendingAfterAWholeEarlySuccessFailsBeforeTheTimeOut) {
    HTTP::Testing::HTTP2AnswerFirstServer server;
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{
        .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile(),
        .maximumResponseBytes = 1024});
    // A time-out past the test's own wait for the transfer's end.
    HTTP::URLRequest request{.url = server.url("/batch"), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 60};
    request.httpBody = std::vector<std::uint8_t>(507'000, 'e');
    const auto [outcome, heads] = transferredWithHeads(engine, request, nullptr, 512);
    expectAnswer(outcome, heads, 0, 200);
    EXPECT_TRUE(outcome.answeredEarly);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(server.bodyBytes(), HTTP::Testing::HTTP2AnswerFirstServer::kFirstWindow);
    EXPECT_TRUE(server.bodies().empty());
}

// As the process's background work ends, every engine's thread ends and is joined, before the end
// returns: a transfer still waiting for its answer ends without its `done` (nobody waits for it any
// more), and a transfer started afterwards, on a new engine too, never reaches its server. In a child
// process: the end is the process's, for good.
TEST(TransferEngineDeathTest, TheEndOfBackgroundWorkEndsEveryTransferAndJoinsTheThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [] {
        const auto held = std::make_shared<HeldAnswer>();
        HTTP::Testing::TestServer server;
        std::atomic<int> arrivals{0};
        server.server().Get("/counted", [&](const httplib::Request&, httplib::Response& r) {
            ++arrivals;
            r.set_content("counted", "text/plain");
        });
        serveNowAndHeld(server, held);
        auto engine = std::make_unique<HTTP::detail::TransferEngine>(
            HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        std::atomic<pid_t> engineThread{0};
        std::atomic<int> done{0};
        engine->start(
            HTTP::URLRequest{.url = server.url("/stream")}, completions(), [&](auto) { ++done; },
            HTTP::detail::TransferStream{.onData = [&](std::string_view) { engineThread = gettid(); }});
        engine->start(HTTP::URLRequest{.url = server.url("/held")}, completions(), [&](auto) { ++done; });
        const auto waitUntil = std::chrono::steady_clock::now() + 20s;
        while (engineThread == 0 && std::chrono::steady_clock::now() < waitUntil) std::this_thread::yield();
        const bool running = held->awaitArrival() && engineThread != 0;
        const std::string thread = std::to_string(engineThread.load());
        const auto before = threadIds();
        const bool listed = std::find(before.begin(), before.end(), thread) != before.end();
        Dispatch::endBackgroundWork();
        if (!running || !listed) return 2;
        if (!threadEnded(thread)) return 3;
        HTTP::detail::TransferEngine later(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        for (auto* e : {engine.get(), &later}) {
            e->start(HTTP::URLRequest{.url = server.url("/counted")}, completions(), [&](auto) { ++done; });
        }
        completions()->sync([] {});
        held->release();
        if (done.load() != 0 || arrivals.load() != 0) return 4;
        engine.reset();
        return 0;
    };
    EXPECT_EXIT(std::exit(child()), ::testing::ExitedWithCode(0), "");
}

// The process's end while uploads wait for their servers to take their bodies: one whose answer is
// held for the acknowledgement of its body, on a connection the library has closed and the engine
// keeps open, and one still being sent. The end returns, each connection is reset and closed (its
// server, let read, never completes the request), and the transfers end without their `done` and
// without an announced head. In a child process: the end is the process's, for good.
TEST(TransferEngineDeathTest, TheEndOfBackgroundWorkResetsTheConnectionOfEachUploadNotYetTaken) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [] {
        HTTP::Testing::AnswerFirstServer held("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}");
        HTTP::Testing::AnswerFirstServer sending("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
        HTTP::URLRequest small{.url = held.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
        small.httpBody = std::vector<std::uint8_t>(40'000, 'e');
        HTTP::URLRequest large{.url = sending.url(), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 10};
        large.httpBody =
            std::vector<std::uint8_t>(HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay(), 'e');
        std::atomic<int> done{0}, heads{0};
        for (const auto* request : {&small, &large}) {
            engine.startBorrowing(
                *request, completions(), [&](auto) { ++done; }, 0, [&](const HTTP::HTTPURLResponse&) { ++heads; });
        }
        if (!held.awaitAnswers(1) || !held.awaitAnswersRead() || !sending.awaitAnswers(1)) return 2;
        const auto connections = held.clientConnections();
        Dispatch::endBackgroundWork();
        if (connections.size() != 1 || HTTP::Testing::AnswerFirstServer::stillOpen(connections) != 0) return 3;
        for (auto* server : {&held, &sending}) {
            server->letRead();
            if (!server->awaitEnds(1)) return 4;
            if (server->ends() != std::vector{HTTP::Testing::AnswerFirstServer::End::reset}) return 5;
            if (!server->bodies().empty()) return 6;
        }
        completions()->sync([] {});
        if (done.load() != 0 || heads.load() != 0) return 7;
        return 0;
    };
    EXPECT_EXIT(std::exit(child()), ::testing::ExitedWithCode(0), "");
}

// The uploads of a process killed while they wait for their servers to take their bodies: the child's
// side, run only when `AKilledProcessResetsTheConnectionOfEachUploadNotYetTaken` starts this program
// with the variable set. It posts a body larger than the buffers on the way to the first URL, and one
// they hold to the second, then waits for its end.
TEST(TransferEngineKillTest, DISABLED_UploadingChild) {
    const char* urls = std::getenv("TRANSFER_ENGINE_KILLED_UPLOADS");
    if (!urls) GTEST_SKIP() << "run by TransferEngineKillTest.AKilledProcessResetsTheConnectionOfEachUploadNotYetTaken";
    const std::string both(urls);
    HTTP::detail::TransferEngine engine(HTTP::detail::TransferSettings{.maximumResponseBytes = 1024});
    HTTP::URLRequest large{
        .url = both.substr(0, both.find(' ')), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 60};
    large.httpBody = std::vector<std::uint8_t>(HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay(), 'e');
    HTTP::URLRequest small{
        .url = both.substr(both.find(' ') + 1), .method = HTTP::HTTPMethod::post(), .timeoutInterval = 60};
    small.httpBody = std::vector<std::uint8_t>(40'000, 'e');
    for (const auto* request : {&large, &small}) engine.startBorrowing(*request, completions(), [](auto) {});
    for (;;) pause();  // until the parent's SIGKILL
}

// A process killed while its uploads wait for their servers to take their bodies (one still being
// sent, one written whole into the system's buffers, each answered first) ends without a word of its
// own: the system closes its connections, and each is reset, so its server, let read, never completes
// the request.
TEST(TransferEngineKillTest, AKilledProcessResetsTheConnectionOfEachUploadNotYetTaken) {
    HTTP::Testing::AnswerFirstServer sending("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    HTTP::Testing::AnswerFirstServer written("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    const pid_t child =
        TestSupport::startThisProgramsTest("TransferEngineKillTest.DISABLED_UploadingChild",
                                           {"TRANSFER_ENGINE_KILLED_UPLOADS=" + sending.url() + " " + written.url()});
    ASSERT_GT(child, 0);
    const bool answered = sending.awaitAnswers(1) && written.awaitAnswers(1);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (auto* server : {&sending, &written}) {
        server->letRead();
        ASSERT_TRUE(server->awaitEnds(1));
        EXPECT_EQ(server->ends(), std::vector{HTTP::Testing::AnswerFirstServer::End::reset});
        EXPECT_TRUE(server->bodies().empty());
    }
}

}  // namespace
