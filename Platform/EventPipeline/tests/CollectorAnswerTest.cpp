// How the collector's answer to a batch decides its fate when the answer misbehaves: redirects, a 2xx
// whose body is cut off or trickles, an answer far larger than anything the pipeline reads of it, a
// proxy's answer in its place, a 2xx sent before the collector read the batch, which counts once
// the collector has taken the batch whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <set>

#include "EventPipeline/Pipeline.h"
#include "HTTP/Testing/AnswerFirstServer.h"
#include "HTTP/Testing/HTTP2AnswerFirstServer.h"
#include "HTTP/Testing/RawAnswerServer.h"
#include "HTTP/Testing/RecordingProxy.h"
#include "PipelineFixture.h"

namespace EventPipelineTesting {
namespace {

// A collector on its own loopback server whose batch route answers as the test says, and a second
// route the redirects point at, which records what reaches it.
class MisbehavingCollectorTest : public PipelineFixture {
protected:
    MisbehavingCollectorTest() {
        server.server().Post("/v1/batch",
                             [this](const httplib::Request&, httplib::Response& response) { answer(response); });
        server.server().Post("/v1/moved", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            moved.push_back(request.get_header_value("Authorization").empty() ? request.body
                                                                              : "with the key: " + request.body);
            response.status = 200;
        });
        server.server().Get(R"(/v1/projects/([^/]+)/settings)", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("{}", "application/json");
        });
        server.start();
        // Another origin, which would refuse a batch: its verdict is not the collector's.
        other.server().Post("/v1/moved", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            moved.push_back("on another origin: " + request.body);
            response.status = 401;
        });
        other.start();
    }

    std::shared_ptr<EventPipeline::Pipeline> startedOnServer() {
        auto c = configuration();
        c.apiHost = c.cdnHost = "127.0.0.1:" + std::to_string(server.port()) + "/v1";
        c.logHandler = [this](EventPipeline::LogLevel level, const std::string& line) {
            std::lock_guard lock(mutex);
            if (level == EventPipeline::LogLevel::warning) warnings.push_back(line);
        };
        return started(std::move(c));
    }

    HTTP::Testing::TestServer server, other;
    std::function<void(httplib::Response&)> answer;
    std::mutex mutex;
    std::vector<std::string> moved, warnings;
};

// A batch is delivered only when the collector answered its POST, with its body, with a 2xx: a
// redirect that would resend it as a GET without its body, send it off loopback in clear text, or to
// another origin (whose answer is not the collector's), is not followed (the batch stays, with a
// warning); a 307 or 308 on the collector's origin carries it whole.
TEST_F(MisbehavingCollectorTest, ARedirectDeliversTheBatchOnlyWhenItCarriesItWhole) {
    struct Case {
        int status;
        std::string to;
        bool delivered;
    };
    const std::string here = "/v1/moved";
    const std::string offLoopback = "http://0.0.0.0:" + std::to_string(server.port()) + "/v1/moved";
    const std::string otherOrigin = other.url("/v1/moved");
    const Case cases[] = {{301, here, false},        {302, here, false},        {303, here, false},
                          {307, here, true},         {308, here, true},         {307, offLoopback, false},
                          {308, offLoopback, false}, {307, otherOrigin, false}, {308, otherOrigin, false}};
    auto pipeline = startedOnServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " to " + c.to);
        {
            std::lock_guard lock(mutex);
            moved.clear();
            warnings.clear();
        }
        answer = [&](httplib::Response& r) { r.set_redirect(c.to, c.status); };
        pipeline->track("Event");
        const auto report = flushed(*pipeline);
        EXPECT_EQ(report.sentBatches, c.delivered ? 1u : 0u);
        EXPECT_EQ(report.keptBatches, c.delivered ? 0u : 1u);
        std::lock_guard lock(mutex);
        if (c.delivered) {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_NE(moved[0].find("with the key: {\"batch\":["), std::string::npos) << moved[0];
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_TRUE(moved.empty());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("redirected a batch, which was not followed (status " +
                                       std::to_string(c.status) + ")"),
                      std::string::npos)
                << warnings[0];
        }
        answer = [](httplib::Response& r) { r.status = 200; };
        // A kept batch goes once answered: after the back-off, by whichever round comes first (the flush
        // timer's, the retry's or this flush's), so only the emptied queue tells.
        scheduler->advance(std::chrono::minutes(10));
        flushed(*pipeline);
        EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    }
}

// The status of a 2xx is the collector's verdict, once its head has ended: the batch is delivered,
// and sent once, whatever the body then does: longer than the largest answer the pipeline reads
// (announced or chunked), dropped by the connection before its end, or trickling for ever (the round
// goes on at once, and ends, while that body still comes).
TEST_F(MisbehavingCollectorTest, A2xxDeliversTheBatchOnceWhateverItsBodyDoes) {
    static const std::string large = HTTP::Testing::incompressibleBytes(70'000);
    struct Held {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
    };
    const auto held = std::make_shared<Held>();
    struct Case {
        const char* what;
        std::function<void(httplib::Response&)> answer;
    };
    const Case cases[] = {
        {"large, with its length", [](httplib::Response& r) { r.set_content(large, "application/json"); }},
        {"large, chunked",
         [](httplib::Response& r) {
             r.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
                 if (offset >= large.size()) {
                     sink.done();
                     return true;
                 }
                 return sink.write(large.data() + offset, std::min<std::size_t>(large.size() - offset, 7'000));
             });
         }},
        {"cut off",
         [](httplib::Response& r) {
             r.set_content_provider(100, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                 sink.write("{", 1);
                 return false;  // drops the connection with 99 bytes missing
             });
         }},
        {"trickling",
         [held](httplib::Response& r) {
             r.set_chunked_content_provider("application/json", [held](std::size_t offset, httplib::DataSink& sink) {
                 if (offset == 0) return sink.write("{", 1);
                 // The next byte comes when the test is over.
                 std::unique_lock lock(held->mutex);
                 held->released.wait_for(lock, std::chrono::seconds(20), [&] { return held->release; });
                 return false;
             });
         }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto posts = std::make_shared<std::atomic<int>>(0);
        answer = [posts, &c = cases[i]](httplib::Response& r) {
            ++*posts;
            c.answer(r);
        };
        auto c = configuration();
        c.apiHost = c.cdnHost = "127.0.0.1:" + std::to_string(server.port()) + "/v1";
        c.storageDirectory = *c.storageDirectory + std::to_string(i);
        auto pipeline = started(std::move(c));
        pipeline->track("Event");
        const auto report = flushed(*pipeline);
        EXPECT_EQ(report.sentBatches, 1u);
        EXPECT_EQ(report.keptBatches, 0u);
        EXPECT_EQ(pipeline->queuedEventCount(), 0u);
        scheduler->advance(std::chrono::minutes(10));
        flushed(*pipeline);
        EXPECT_EQ(posts->load(), 1);
    }
    std::lock_guard lock(held->mutex);
    held->release = true;
    held->released.notify_all();
}

// The answer's content is never needed: the pipeline reads its first bytes and stops, so a collector
// answering without end delivers the batch and gets no further than the sockets' buffers take.
TEST_F(MisbehavingCollectorTest, AnEndlessAnswerIsReadNoFurtherThanItsFirstBytes) {
    const auto written = std::make_shared<std::atomic<std::size_t>>(0);
    answer = [written](httplib::Response& r) {
        r.set_chunked_content_provider("application/json", [written](std::size_t offset, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, ' ');
            if (offset >= (256u << 20)) return false;  // a watchdog: an unmended reader stops here
            *written += block.size();
            return sink.write(block.data(), block.size());
        });
    };
    auto pipeline = startedOnServer();
    pipeline->track("Event");
    EXPECT_EQ(flushed(*pipeline).sentBatches, 1u);
    EXPECT_LT(written->load(), 32u << 20);
}

// A collector host with user info is no host to send to, whatever its parts: neither the host after
// the "@" nor the one before it gets the batch (or the key), and the events stay.
TEST_F(MisbehavingCollectorTest, ACollectorHostWithUserInfoGetsNothing) {
    const auto posts = std::make_shared<std::atomic<int>>(0);
    answer = [posts](httplib::Response& r) {
        ++*posts;
        r.status = 200;
    };
    const std::string port = std::to_string(server.port());
    const std::string hosts[] = {"127.0.0.1:" + port + "@127.0.0.1:" + port + "/v1",
                                 "127.0.0.1:1@127.0.0.2:" + port + "/v1", "user@127.0.0.1:" + port + "/v1"};
    for (std::size_t i = 0; i < std::size(hosts); ++i) {
        SCOPED_TRACE(hosts[i]);
        std::vector<std::string> errors;
        auto c = configuration();
        c.apiHost = hosts[i];
        c.storageDirectory = *c.storageDirectory + std::to_string(i);
        c.cdnHost = "127.0.0.1:" + port + "/v1";
        c.logHandler = [this, &errors](EventPipeline::LogLevel level, const std::string& line) {
            std::lock_guard lock(mutex);
            if (level == EventPipeline::LogLevel::error) errors.push_back(line);
        };
        auto pipeline = started(std::move(c));
        pipeline->track("Event");
        const auto report = flushed(*pipeline);
        EXPECT_EQ(report.sentBatches, 0u);
        EXPECT_EQ(pipeline->queuedEventCount(), 1u);
        EXPECT_EQ(posts->load(), 0);
        std::lock_guard lock(mutex);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("the collector host is refused"), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find(port), std::string::npos) << errors[0];
    }
}

using UploadTest = PipelineFixture;

// Behind a proxy only the collector's own answer decides: a batch stays queued while the proxy
// refuses the tunnel, or establishes it and then closes, resets or holds it, and while the collector
// behind it answers 500; once the tunnel works and the collector takes them, every batch arrives, once.
TEST_F(UploadTest, BehindAProxyOnlyTheCollectorsOwnAnswerDeliversABatch) {
    auto remote = HTTP::Testing::TestServer::tls();
    std::atomic<int> status{500};
    std::mutex mutex;
    std::vector<std::string> accepted;  // the messageIds of the batches it answered 2xx
    int posts = 0;
    remote->server().Post("/v1/batch", [&](const httplib::Request& request, httplib::Response& response) {
        response.status = status.load();
        std::lock_guard lock(mutex);
        ++posts;
        if (response.status != 200) return;
        const auto body = Foundation::JSONSerialization::jsonObject(request.body);
        for (const auto& event : *body["batch"].asArray()) accepted.push_back(*event["messageId"].asString());
    });
    remote->start();
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    auto config = configuration();
    const std::string remoteHost = "remote.test:" + std::to_string(remote->port());
    config.apiHost = remoteHost + "/v1";
    config.certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile();
    auto pipeline = started(std::move(config));

    using Mode = HTTP::Testing::RecordingProxy::Mode;
    struct Case {
        const char* name;
        Mode mode;
        bool reachesCollector;
    };
    const Case cases[] = {
        {"tunnel refused", Mode::refuseTunnel, false},      {"tunnel closed", Mode::closeTunnel, false},
        {"tunnel reset", Mode::resetTunnel, false},         {"tunnel held", Mode::holdTunnel, false},
        {"collector answers 500", Mode::relayTunnel, true},
    };
    unsigned queued = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy.setMode(c.mode);
        if (c.mode == Mode::relayTunnel) proxy.relayTo(remote->port());
        const int postsBefore = [&] {
            std::lock_guard lock(mutex);
            return posts;
        }();
        pipeline->track("Event");
        ++queued;
        // Past the back-off of the case before: each round from here on goes through this case's
        // tunnel, and the last of them has ended once the flush (which joins it) reports.
        pass(std::chrono::minutes(10));
        auto round = std::async(std::launch::async, [&] { return flushed(*pipeline); });
        if (c.mode == Mode::holdTunnel) {
            // Closed once the client has taken the proxy's answer and gone on through the tunnel.
            EXPECT_TRUE(proxy.waitForHeldTunnelUse(1));
            proxy.releaseHeldTunnels();
        }
        const auto report = round.get();
        EXPECT_EQ(report.sentBatches, 0u);
        EXPECT_EQ(report.keptBatches, queued);
        EXPECT_EQ(pipeline->queuedEventCount(), queued);
        std::lock_guard lock(mutex);
        EXPECT_EQ(posts > postsBefore, c.reachesCollector);
        EXPECT_TRUE(accepted.empty());
    }
    status = 200;
    pass(std::chrono::minutes(10));
    flushed(*pipeline);
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    std::lock_guard lock(mutex);
    EXPECT_EQ(accepted.size(), queued);
    EXPECT_EQ(std::set<std::string>(accepted.begin(), accepted.end()).size(), accepted.size());
    for (const auto& target : proxy.connectTargets()) EXPECT_EQ(target, remoteHost);
}

// A collector that answers 200 having read only the head of a batch of 434 KB, and resets the
// connection, has not taken it: its events stay queued (the batch whole, or split in two when the
// pipeline read the 200 before the reset), and the next process sends each of them once.
TEST_F(UploadTest, ABatchAnswered200BeforeItWasReadStaysQueued) {
    HTTP::Testing::RawAnswerServer early("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    auto c = configuration();
    c.maximumBatchEvents = 1000;
    const std::string padding(480, 'p');
    constexpr unsigned kEvents = 450;
    {
        auto hasty = c;
        hasty.apiHost = "127.0.0.1:" + std::to_string(early.port());
        auto pipeline = started(hasty);
        for (unsigned i = 0; i < kEvents; ++i) pipeline->track("Event", AnyValue::Dictionary{{"padding", padding}});
        const auto report = flushed(*pipeline);
        EXPECT_EQ(report.sentBatches, 0u);
        EXPECT_GE(report.keptBatches, 1u);
        EXPECT_LE(report.keptBatches, 2u);
        EXPECT_EQ(pipeline->queuedEventCount(), kEvents);
        EXPECT_GT(early.received(), 0u);
        EXPECT_LT(early.received(), 64u * 1024);
    }
    pass(std::chrono::minutes(10));  // past the back-off the failure saved
    auto pipeline = started(c);
    flushed(*pipeline);
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    std::set<std::string> messageIds;
    std::size_t events = 0;
    for (const auto& batch : collector.received()) {
        for (const auto& event : *batch.body["batch"].asArray()) {
            messageIds.insert(*event["messageId"].asString());
            ++events;
        }
    }
    EXPECT_EQ(events, kEvents);
    EXPECT_EQ(messageIds.size(), kEvents);
}

// A collector that answers 200 at a batch's head and reads the batch only after (acknowledge, then
// ingest) gets every batch once: each is delivered once it was sent whole and taken, and the batches
// after it go then. The first is larger than the buffers on the way, so the client is still sending
// it as the answer arrives; the others fit in them, written whole before it.
TEST_F(UploadTest, ACollectorThatAnswersBeforeItReadsGetsEachBatchOnce) {
    HTTP::Testing::AnswerFirstServer hasty(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    const std::string padding(64 * 1024, 'p');
    const std::size_t largeEvents =
        HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay() / padding.size() + 1;
    auto c = configuration();
    c.apiHost = "127.0.0.1:" + std::to_string(hasty.port());
    c.maximumBatchEvents = static_cast<unsigned>(largeEvents);
    c.maximumBatchBytes = (largeEvents + 1) * (padding.size() + 1024);
    auto pipeline = started(c);
    for (std::size_t i = 0; i < largeEvents; ++i) pipeline->track("Event", AnyValue::Dictionary{{"padding", padding}});
    for (int i = 0; i < 3; ++i) pipeline->track("Small");  // the second batch, closed by the flush
    auto round = std::async(std::launch::async, [&] { return flushed(*pipeline); });
    EXPECT_TRUE(hasty.awaitAnswers(1));
    hasty.letRead();  // the first batch's body, once it has answered, and each later one at once
    auto report = round.get();
    EXPECT_EQ(report.sentBatches, 2u);
    pipeline->track("Small");
    report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 1u);
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);

    // Taken by the server's system as the pipeline saw them acknowledged, read by the server since.
    ASSERT_TRUE(hasty.awaitBodies(3));
    const auto bodies = hasty.bodies();
    ASSERT_EQ(bodies.size(), 3u);
    std::vector<std::string> messageIds;
    std::vector<std::size_t> sizes;
    for (const auto& text : bodies) {
        const auto body = Foundation::JSONSerialization::jsonObject(text);
        sizes.push_back(body["batch"].asArray()->size());
        for (const auto& event : *body["batch"].asArray()) messageIds.push_back(*event["messageId"].asString());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{largeEvents, 3, 1}));
    EXPECT_GT(bodies[0].size(), HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay());
    EXPECT_EQ(std::set<std::string>(messageIds.begin(), messageIds.end()).size(), largeEvents + 4);
}

// The messageIds of the events in `bodies` (batches as a collector read them), in order.
std::vector<std::string> messageIdsOf(const std::vector<std::string>& bodies) {
    std::vector<std::string> ids;
    for (const auto& text : bodies) {
        const auto body = Foundation::JSONSerialization::jsonObject(text);
        for (const auto& event : *body["batch"].asArray()) ids.push_back(*event["messageId"].asString());
    }
    return ids;
}

// A collector that answers "HTTP/1.0 200" at a batch's head, before it reads the batch, keeps no
// connection after its answer: the client stops sending a batch it has not written whole by then, and
// the batch never reaches the collector. That collector is not failing: it takes no batch larger than
// what the client writes before the answer comes. So the batch is split in two, the halves sent next
// and split again until they go, and the batches after it in the round go on: every event arrives
// once, in one round. The first batch is larger than the buffers on the way, so the client is still
// sending it as the answer arrives; batches of two events the client writes whole with their head.
TEST_F(UploadTest, ABatchTheCollectorAnsweredButCouldNotTakeWholeIsSplitAndTheRoundGoesOn) {
    HTTP::Testing::AnswerFirstServer hasty(
        "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    hasty.letRead();  // each body, once it has answered
    const std::string padding(30 * 1024, 'p');
    const std::size_t largeEvents =
        HTTP::Testing::AnswerFirstServer::largerThanTheBuffersOnTheWay() / padding.size() + 1;
    auto c = configuration();
    c.apiHost = "127.0.0.1:" + std::to_string(hasty.port());
    c.maximumBatchEvents = static_cast<unsigned>(largeEvents);
    c.maximumBatchBytes = (largeEvents + 1) * (padding.size() + 1024);
    auto pipeline = started(c);
    for (std::size_t i = 0; i < largeEvents; ++i) pipeline->track("Event", AnyValue::Dictionary{{"padding", padding}});
    for (int i = 0; i < 3; ++i) pipeline->track("Small");  // the second batch, closed by the flush
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.keptBatches, 0u);
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    ASSERT_GE(report.sentBatches, 3u);  // two halves at least, and the second batch

    ASSERT_TRUE(hasty.awaitBodies(report.sentBatches));
    const auto bodies = hasty.bodies();
    EXPECT_EQ(bodies.size(), report.sentBatches);
    const auto ids = messageIdsOf(bodies);
    EXPECT_EQ(ids.size(), largeEvents + 3);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), largeEvents + 3);
    const auto lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("answered a batch of " + std::to_string(largeEvents) + " events before it had it") !=
               std::string::npos;
    }));
}

// A collector that speaks HTTP/2 alone, answers a batch at once with a complete 200, and then reads
// it: the transfer library sends a body no further than its stream's first window once that answer
// has come, whatever the collector grants, so a batch larger than the window never reaches it whole,
// and its transfer runs to its time-out. That batch is split, and the halves, which fit, go next; a
// single event larger than the window is kept and passed over; the batches after them go on. Every
// event that can go arrives once, in one round.
TEST_F(UploadTest, ACollectorThatAnswersAtOnceOverHTTP2GetsWhatFitsAndTheRoundGoesOn) {
    HTTP::Testing::HTTP2AnswerFirstServer hasty;
    HTTP::Testing::RecordingProxy proxy;
    HTTP::Testing::ProxyEnvironment environment(proxy.url());
    proxy.relayTo(hasty.port());
    auto c = configuration();
    c.apiHost = "remote.test:" + std::to_string(hasty.port()) + "/v1";
    c.certificateAuthorityFile = HTTP::Testing::TestServer::certificateAuthorityFile();
    c.requestTimeout = 1;  // what ends a stalled upload
    c.maximumBatchBytes = 80 * 1024;
    auto pipeline = started(c);
    // Batches of 70 KB (one event), 75 KB (three) and 11 KB (three), each closed by the event after it.
    pipeline->track("Too large", AnyValue::Dictionary{{"padding", std::string(70 * 1024, 'p')}});
    for (int i = 0; i < 3; ++i)
        pipeline->track("Event", AnyValue::Dictionary{{"padding", std::string(25 * 1024, 'p')}});
    pipeline->track("Event", AnyValue::Dictionary{{"padding", std::string(10 * 1024, 'p')}});
    for (int i = 0; i < 2; ++i) pipeline->track("Small");
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 3u);  // the second batch's halves, and the third
    EXPECT_EQ(report.keptBatches, 1u);
    EXPECT_EQ(pipeline->queuedEventCount(), 1u);

    ASSERT_TRUE(hasty.awaitBodies(3));
    std::vector<std::string> names;
    std::vector<std::string> ids;
    for (const auto& text : hasty.bodies()) {
        const auto body = Foundation::JSONSerialization::jsonObject(text);
        for (const auto& event : *body["batch"].asArray()) {
            names.push_back(*event["event"].asString());
            ids.push_back(*event["messageId"].asString());
        }
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 6u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Too large"), 0);
    const auto lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("answered a batch of 1 event before it had it") != std::string::npos &&
               line.find("it is kept") != std::string::npos;
    }));
}

}  // namespace
}  // namespace EventPipelineTesting
