#include "HTTP/EventSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <future>
#include <vector>

#include "Foundation/URLError.h"
#include "HTTP/Testing/RecordingProxy.h"
#include "HTTP/Testing/TestServer.h"

namespace {

using namespace std::chrono_literals;

// Records what the handler hears as lines ("opened", "message <type> <data> <id>", "error <domain> <code>", …).
class Recorder : public HTTP::EventSourceHandler {
public:
    void onOpened() override { add("opened"); }
    void onClosed() override { add("closed"); }
    void onMessage(const std::string& type, const HTTP::EventStreamEvent& e) override {
        add("message " + type + " " + e.data + " " + e.lastEventId);
    }
    void onComment(const std::string& comment) override { add("comment " + comment); }
    void onError(const Foundation::NSError& error) override {
        add("error " + error.domain() + " " + std::to_string(error.code()));
    }

    // Waits until `count` lines arrived (or a generous limit passed) and returns them.
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return lines_.size() >= count; });
        return lines_;
    }

private:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Lets the server's content provider go on only when the test says so.
class Gate {
public:
    void open(int steps = 1) {
        std::lock_guard lock(mutex_);
        allowed_ += steps;
        changed_.notify_all();
    }
    // Waits for the next step; false when the gate was shut for good.
    bool pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return allowed_ > 0 || shut_; });
        if (shut_) return false;
        --allowed_;
        return true;
    }
    void shut() {
        std::lock_guard lock(mutex_);
        shut_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int allowed_ = 0;
    bool shut_ = false;
};

class EventSourceTest : public ::testing::Test {
protected:
    void TearDown() override {
        gate.shut();
        server.stop();
    }

    // Serves `pieces` on /events, each after the gate lets it through, then ends the body when `end`.
    void serve(std::vector<std::string> pieces, bool end = true) {
        server.server().Get(
            "/events", [this, pieces, end](const httplib::Request& request, httplib::Response& response) {
                seenAccept = request.get_header_value("Accept");
                response.set_chunked_content_provider(
                    "text/event-stream",
                    [this, pieces, end, next = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                        if (next == pieces.size()) {
                            if (!gate.pass() || !end) return false;
                            sink.done();
                            return true;
                        }
                        if (!gate.pass()) return false;
                        const auto& piece = pieces[next++];
                        return sink.write(piece.data(), piece.size());
                    });
            });
        server.start();
    }

    std::shared_ptr<HTTP::EventSource> connect(double idleTimeout = 30) {
        return HTTP::EventSource::create(
            {.handler = recorder, .url = server.url("/events"), .idleTimeout = idleTimeout});
    }

    HTTP::Testing::TestServer server;
    Gate gate;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::string seenAccept;
};

TEST_F(EventSourceTest, ReportsEventsSentOneByOneThenTheClose) {
    serve({": hello\n", "event: delta\nid: 1\ndata: {\"t\":", "\"hi\"}\n\n", "data: two\r\n\r\n"});
    auto source = connect();
    source->start();
    gate.open();
    EXPECT_EQ(recorder->waitFor(2), (std::vector<std::string>{"opened", "comment hello"}));
    gate.open(2);
    EXPECT_EQ(recorder->waitFor(3).back(), "message delta {\"t\":\"hi\"} 1");
    gate.open(2);
    EXPECT_EQ(recorder->waitFor(5),
              (std::vector<std::string>{"opened", "comment hello", "message delta {\"t\":\"hi\"} 1",
                                        "message message two 1", "closed"}));
    EXPECT_EQ(seenAccept, "text/event-stream");
}

TEST_F(EventSourceTest, DropsAnEventTheServerDidNotFinish) {
    serve({"data: whole\n\n", "data: half"});
    auto source = connect();
    source->start();
    gate.open(3);
    EXPECT_EQ(recorder->waitFor(3), (std::vector<std::string>{"opened", "message message whole ", "closed"}));
}

TEST_F(EventSourceTest, FailsWithTimedOutWhenTheStreamStalls) {
    serve({"data: one\n\n"}, /*end=*/false);
    auto source = connect(0.2);
    source->start();
    gate.open();  // the second step never comes
    const auto timedOut = std::to_string(static_cast<std::int64_t>(Foundation::URLError::Code::timedOut));
    EXPECT_EQ(recorder->waitFor(3),
              (std::vector<std::string>{"opened", "message message one ", "error NSURLErrorDomain " + timedOut}));
}

TEST_F(EventSourceTest, FailsWhenAnEventOutgrowsItsLimit) {
    serve({"data: short\n\n", "data: " + std::string(64, 'x')}, /*end=*/false);
    auto source =
        HTTP::EventSource::create({.handler = recorder, .url = server.url("/events"), .maximumEventBytes = 32});
    source->start();
    gate.open(2);
    const auto tooLong =
        std::to_string(static_cast<std::int64_t>(Foundation::URLError::Code::dataLengthExceedsMaximum));
    EXPECT_EQ(recorder->waitFor(3),
              (std::vector<std::string>{"opened", "message message short ", "error NSURLErrorDomain " + tooLong}));
}

// A handler may hold what holds its source (stream wrappers do): the source lets go of it when it
// ends, or the two would keep each other and the connection's state alive.
TEST_F(EventSourceTest, LetsGoOfItsHandlerOnceStoppedOrEnded) {
    // Tells when the source has let go of it.
    struct WatchedRecorder : Recorder {
        std::promise<void> released;
        ~WatchedRecorder() override { released.set_value(); }
    };
    server.server().Get("/ended", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(": keep-alive\n", "text/event-stream");
    });
    serve({": keep-alive\n"}, /*end=*/false);
    for (const bool serverEnds : {false, true}) {
        SCOPED_TRACE(serverEnds);
        auto handler = std::make_shared<WatchedRecorder>();
        auto released = handler->released.get_future();
        auto source =
            HTTP::EventSource::create({.handler = handler, .url = server.url(serverEnds ? "/ended" : "/events")});
        source->start();
        gate.open();
        if (serverEnds) {
            EXPECT_EQ(handler->waitFor(3), (std::vector<std::string>{"opened", "comment keep-alive", "closed"}));
        } else {
            EXPECT_EQ(handler->waitFor(2), (std::vector<std::string>{"opened", "comment keep-alive"}));
            source->stop();
        }
        handler.reset();
        EXPECT_EQ(released.wait_for(10s), std::future_status::ready);
    }
}

TEST_F(EventSourceTest, ReportsTheStatusOfARefusedStream) {
    server.server().Get("/events", [](const httplib::Request&, httplib::Response& response) {
        response.status = 401;
        response.set_content("data: not an event\n\n", "text/event-stream");
    });
    server.start();
    auto source = connect();
    source->start();
    const auto lines = recorder->waitFor(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"error HTTP.EventSourceError 401"}));
    EXPECT_EQ(HTTP::EventSourceError::statusCode(
                  Foundation::NSError::bridging(static_cast<const Foundation::Error&>(HTTP::EventSourceError(401)))),
              401);
    EXPECT_EQ(HTTP::EventSourceError::statusCode(Foundation::NSError("other", 401)), std::nullopt);
}

TEST_F(EventSourceTest, StopsBeforeTheHeadArrivesAndReportsNothing) {
    server.server().Get("/events", [this](const httplib::Request&, httplib::Response& response) {
        gate.pass();  // hold the head back until the test is over
        response.set_content("data: late\n\n", "text/event-stream");
    });
    server.start();
    auto source = connect();
    source->start();
    source->stop();
    source->start();  // an ended source does not connect again
    gate.open();
    // Another source on the same transfer thread finishes after the stopped one would have reported.
    auto probe = std::make_shared<Recorder>();
    auto other = HTTP::EventSource::create({.handler = probe, .url = "http://unknown-host.invalid/events"});
    other->start();
    EXPECT_EQ(probe->waitFor(1).size(), 1u);
    EXPECT_TRUE(recorder->waitFor(0).empty());
}

// Behind a proxy, only the server's own answer opens a stream: the proxy's answer to CONNECT does not,
// whether it refuses the tunnel or establishes it and then closes or resets it. The stream fails, its
// error the first and last thing the handler hears.
TEST(EventSourceProxyTest, TheProxysAnswerToConnectNeverOpensTheStream) {
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    using Mode = HTTP::Testing::RecordingProxy::Mode;
    for (const auto mode : {Mode::refuseTunnel, Mode::closeTunnel, Mode::resetTunnel}) {
        SCOPED_TRACE(static_cast<int>(mode));
        proxy.setMode(mode);
        auto recorder = std::make_shared<Recorder>();
        auto source = HTTP::EventSource::create({.handler = recorder, .url = "https://remote.test/events"});
        source->start();
        const auto lines = recorder->waitFor(1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("error NSURLErrorDomain ")) << lines[0];
    }
    EXPECT_EQ(proxy.connectTargets(), std::vector<std::string>(3, "remote.test:443"));
}

// Through a tunnel that works, the stream hears the server's own answer, never the proxy's: a stream
// the server refuses fails with the server's status and never opens, and one it serves opens and
// carries the server's events to its end.
TEST(EventSourceProxyTest, ThroughATunnelTheServersOwnAnswerOpensOrRefusesTheStream) {
    auto server = HTTP::Testing::TestServer::tls();
    server->server().Get("/refused", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("data: not an event\n\n", "text/event-stream");
    });
    server->server().Get("/events", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("data: one\nid: 7\n\n", "text/event-stream");
    });
    server->start();
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    proxy.relayTo(server->port());
    const std::string origin = "remote.test:" + std::to_string(server->port());
    struct Case {
        const char* path;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"/refused", {"error HTTP.EventSourceError 500"}},
        {"/events", {"opened", "message message one 7", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto recorder = std::make_shared<Recorder>();
        auto source = HTTP::EventSource::create(
            {.handler = recorder,
             .url = "https://" + origin + c.path,
             .certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile()});
        source->start();
        EXPECT_EQ(recorder->waitFor(c.heard.size()), c.heard);
    }
    EXPECT_EQ(proxy.connectTargets(), std::vector<std::string>(std::size(cases), origin));
}

}  // namespace
