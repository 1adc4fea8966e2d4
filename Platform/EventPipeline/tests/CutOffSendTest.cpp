// Pushes that end before the collector has taken their batch: each push is a process of its own, as
// the notification host is, which tracks its events, flushes, and ends when the test says its time is
// up, in the middle of a send or not, the way the host ends at its time limit.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "Dispatch/BackgroundWork.h"
#include "EventPipeline/Pipeline.h"
#include "HTTP/Testing/AnswerFirstServer.h"
#include "PipelineFixture.h"
#include "TestSupport/ChildProcess.h"

namespace EventPipelineTesting {
namespace {

namespace fs = std::filesystem;

// Events of this size make a batch of 40 (the most a batch holds here) some 400 KB.
const std::string kPadding(10 * 1024, 'p');
constexpr unsigned kBatchEvents = 40;

// One push: run only when `ACollectorSlowerThanAPushGetsEveryEventOnceAndTheQueueDrains` starts this
// program with the variables set. It tracks its events, flushes, writes a byte to the "done" pipe
// once the round has ended, and ends (as the host does: what runs in the background ends with it)
// once the "end" pipe closes. Given a "flushing" pipe, it writes a byte to it as it flushes.
TEST(CutOffSendTest, DISABLED_Push) {
    const char* store = std::getenv("CUT_OFF_SEND_STORE");
    const char* api = std::getenv("CUT_OFF_SEND_API_HOST");
    const char* cdn = std::getenv("CUT_OFF_SEND_CDN_HOST");
    const char* events = std::getenv("CUT_OFF_SEND_EVENTS");
    const char* done = std::getenv("CUT_OFF_SEND_DONE_FD");
    const char* end = std::getenv("CUT_OFF_SEND_END_FD");
    if (!store || !api || !cdn || !events || !done || !end) {
        GTEST_SKIP() << "run by CutOffSendTest.ACollectorSlowerThanAPushGetsEveryEventOnceAndTheQueueDrains";
    }
    EventPipeline::Configuration c;
    c.writeKey = PipelineFixture::writeKey;
    c.apiHost = api;
    c.cdnHost = cdn;
    c.storageDirectory = store;
    c.flushAt = 0;
    c.maximumBatchEvents = kBatchEvents;
    c.logHandler = [](EventPipeline::LogLevel, const std::string&) {};
    auto pipeline = EventPipeline::Pipeline::create(c);
    ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
    for (int i = 0, count = std::atoi(events); i < count; ++i) {
        pipeline->track("Event", AnyValue::Dictionary{{"padding", kPadding}});
    }
    const int doneFd = std::atoi(done);
    pipeline->flush([doneFd](EventPipeline::FlushReport) {
        const char byte = 'd';
        [[maybe_unused]] const auto written = ::write(doneFd, &byte, 1);
    });
    char byte = 'f';
    if (const char* flushing = std::getenv("CUT_OFF_SEND_FLUSHING_FD")) {
        [[maybe_unused]] const auto written = ::write(std::atoi(flushing), &byte, 1);
    }
    while (::read(std::atoi(end), &byte, 1) > 0) {}
    pipeline.reset();
    Dispatch::endBackgroundWork();
}

// The batches on disk in `store`'s queue, and the marks of batches being sent.
std::set<std::string> queueFiles(const std::string& store) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(store + "/queue", error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A collector that answers each batch at once and reads 100 KB a push: slower than the pushes, which
// end while it still reads a batch of 400 KB, each time. Each push that ends in the middle of a send
// resets its connection, so the collector never takes that batch whole; the next push sends it in
// halves, halved again while they still do not go in a push. The queue drains over the pushes, and
// the collector gets every event once. So whether the collector answers in HTTP/1.1, keeping the
// connection, or in HTTP/1.0, after which the client stops sending what it had not written whole of
// a batch (split at once, as any batch answered early that did not go whole).
TEST(CutOffSendTest, ACollectorSlowerThanAPushGetsEveryEventOnceAndTheQueueDrains) {
    const char* const answers[] = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}",
                                   "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        TestSupport::TemporarySystemRoot root;
        Collector settings;  // serves the settings
        HTTP::Testing::AnswerFirstServer collector(answer);
        const std::string store = root.pathString() + "/store";
        constexpr int kMostPushes = 30;
        unsigned tracked = 0;
        int push = 0;
        bool drained = false;
        while (!drained && push < kMostPushes) {
            ++push;
            SCOPED_TRACE("push " + std::to_string(push));
            const unsigned events = push == 1 ? kBatchEvents : 1;  // a full batch first, then an event a push
            tracked += events;
            int done[2], end[2];
            ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
            ASSERT_EQ(::pipe2(end, O_CLOEXEC), 0);
            const int childDone = ::dup(done[1]), childEnd = ::dup(end[0]);  // without close-on-exec
            ::close(done[1]);
            ::close(end[0]);
            const pid_t child = TestSupport::startThisProgramsTest(
                "CutOffSendTest.DISABLED_Push",
                {"CUT_OFF_SEND_STORE=" + store,
                 "CUT_OFF_SEND_API_HOST=127.0.0.1:" + std::to_string(collector.port()) + "/v1",
                 "CUT_OFF_SEND_CDN_HOST=" + settings.host(), "CUT_OFF_SEND_EVENTS=" + std::to_string(events),
                 "CUT_OFF_SEND_DONE_FD=" + std::to_string(childDone),
                 "CUT_OFF_SEND_END_FD=" + std::to_string(childEnd)});
            ::close(childDone);
            ::close(childEnd);
            ASSERT_GT(child, 0);
            collector.allow(100 * 1024);  // what it reads in the time of a push
            // The push's time is up once its round has ended, or once the collector holds back a batch.
            std::atomic<bool> roundEnded{false};
            std::thread watcher([&] {
                char byte = 0;
                roundEnded = ::read(done[0], &byte, 1) == 1;
                collector.wake();
            });
            const bool ended = collector.awaitHeldBackOr([&] { return roundEnded.load(); });
            ::close(end[1]);  // the push ends
            int status = 0;
            ::waitpid(child, &status, 0);
            watcher.join();  // its end closed the "done" pipe
            ::close(done[0]);
            ASSERT_TRUE(ended);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // A batch held back as the push ended: the collector reads on until its connection ends
            // (or, were it not reset, until it has the batch whole).
            if (!roundEnded) {
                const auto cutOff = collector.cutOff().size();
                const auto bodies = collector.bodies().size();
                collector.readWhatIsLeft();
                ASSERT_TRUE(collector.awaitMoreThan(cutOff, bodies));
            }
            const auto files = queueFiles(store);
            drained = roundEnded && files.empty();
        }
        EXPECT_TRUE(drained) << "the queue still holds batches after " << push << " pushes";
        EXPECT_GT(push, 2);  // the collector was slower than a push, more than once
        // Every cut-off connection was reset: the collector never took the rest of its batch.
        for (const auto end : collector.cutOff()) EXPECT_EQ(end, HTTP::Testing::AnswerFirstServer::End::reset);
        std::multiset<std::string> ids;
        for (const auto& body : collector.bodies()) {
            const auto batch = Foundation::JSONSerialization::jsonObject(body);
            for (const auto& event : *batch["batch"].asArray()) ids.insert(*event["messageId"].asString());
        }
        EXPECT_EQ(ids.size(), tracked);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());  // each once
    }
}

using CutOffBatchTest = PipelineFixture;

// Marks each batch in `store`'s queue that holds an event named `name` as a batch whose send a
// process cut off: its mark left, as a process ending in the middle of a send leaves it.
void markCutOff(const std::string& store, const std::string& name) {
    for (const auto& entry : fs::directory_iterator(store + "/queue")) {
        const auto file = entry.path().filename().string();
        if (!file.ends_with(".batch")) continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        if (text.str().find("\"event\":\"" + name + "\"") == std::string::npos) continue;
        std::ofstream(store + "/queue/" + file.substr(0, file.size() - 6) + ".sending");
    }
}

// A batch whose send the process before cut off goes in two halves, before the batches after it; a
// single event so cut off goes once the others of the round have gone, so it holds back none of them.
// None is dropped, none is sent twice, and no mark is left.
TEST_F(CutOffBatchTest, ABatchCutOffInItsSendGoesInHalvesAndASingleEventLast) {
    const std::string store = root.pathString() + "/store";
    {
        // Three batches, closed by the flushes of rounds that send nothing.
        auto held = configuration();
        held.maximumBatchEvents = 4;
        held.holdForRound = []() -> std::shared_ptr<void> { return nullptr; };
        auto pipeline = started(held);
        for (int i = 0; i < 4; ++i) pipeline->track("Cut off", AnyValue::Dictionary{{"n", i}});
        pipeline->track("Single");
        flushed(*pipeline);
        pipeline->track("Later");
        flushed(*pipeline);
    }
    markCutOff(store, "Cut off");
    markCutOff(store, "Single");
    auto pipeline = started();
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 4u);
    EXPECT_EQ(report.keptBatches, 0u);
    std::vector<std::vector<std::string>> batches;
    for (const auto& received : collector.received()) {
        batches.emplace_back();
        for (const auto& event : *received.body["batch"].asArray())
            batches.back().push_back(*event["event"].asString());
    }
    const std::vector<std::vector<std::string>> expected{
        {"Cut off", "Cut off"}, {"Cut off", "Cut off"}, {"Later"}, {"Single"}};
    EXPECT_EQ(batches, expected);
    EXPECT_TRUE(queueFiles(store).empty());
    const auto lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("a batch of 4 events could not be sent in the time the process before had");
    }));
}

// A listener on loopback that never makes a connection: its queue of connections is full (one made
// and never accepted), so the system drops the first packet of every connection after it, as a
// network that silently drops connections does.
class NeverConnects {
public:
    NeverConnects() {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t length = sizeof address;
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_, 0), 0);
        EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~NeverConnects() {
        ::close(filler_);
        ::close(listener_);
    }
    NeverConnects(const NeverConnects&) = delete;
    NeverConnects& operator=(const NeverConnects&) = delete;
    std::string host() const { return "127.0.0.1:" + std::to_string(port_) + "/v1"; }

    // Waits (at most 20 s) until a connection to it is being made (its first packet sent, and no
    // answer); false when none is.
    bool awaitAttempt() const {
        char remote[16];
        std::snprintf(remote, sizeof remote, ":%04X ", port_);
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < until; std::this_thread::yield()) {
            std::ifstream table("/proc/net/tcp");
            // "sl local_address rem_address st ...": a connection sending its first packet is in state 02.
            for (std::string line; std::getline(table, line);) {
                std::istringstream fields(line);
                std::string slot, local, peer, state;
                fields >> slot >> local >> peer >> state;
                if (state == "02" && (peer + ' ').ends_with(remote)) return true;
            }
        }
        return false;
    }

private:
    int listener_ = -1;
    int filler_ = -1;
    std::uint16_t port_ = 0;
};

// A push that ends while its connection to the collector is still being made (a network that drops
// it; so too a name look-up, a handshake or a proxy's CONNECT that hangs) sent nothing of its batch:
// the batch is left as it was, not marked as cut off in its send, and the next push sends it whole
// rather than in halves. Otherwise each such push would halve the batch once more, and the queue
// would fall apart into single events though the collector was never slow.
TEST_F(CutOffBatchTest, ABatchWhoseConnectionWasNeverMadeIsSentWholeNextTime) {
    const std::string store = root.pathString() + "/store";
    {
        NeverConnects unreachable;
        int done[2], end[2];
        ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(end, O_CLOEXEC), 0);
        // The "done" pipe doubles as the "flushing" one: the round never ends.
        const int childDone = ::dup(done[1]), childEnd = ::dup(end[0]);  // without close-on-exec
        ::close(done[1]);
        ::close(end[0]);
        const pid_t child = TestSupport::startThisProgramsTest(
            "CutOffSendTest.DISABLED_Push",
            {"CUT_OFF_SEND_STORE=" + store, "CUT_OFF_SEND_API_HOST=" + unreachable.host(),
             "CUT_OFF_SEND_CDN_HOST=" + collector.host(), "CUT_OFF_SEND_EVENTS=4",
             "CUT_OFF_SEND_DONE_FD=" + std::to_string(childDone),
             "CUT_OFF_SEND_FLUSHING_FD=" + std::to_string(childDone),
             "CUT_OFF_SEND_END_FD=" + std::to_string(childEnd)});
        ::close(childDone);
        ::close(childEnd);
        ASSERT_GT(child, 0);
        char byte = 0;
        const bool attempted = ::read(done[0], &byte, 1) == 1 && byte == 'f' && unreachable.awaitAttempt();
        ::close(end[1]);  // the push ends
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(done[0]);
        ASSERT_TRUE(attempted);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto files = queueFiles(store);
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".batch"); }), 1);
    EXPECT_FALSE(std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".sending"); }));
    auto pipeline = started();
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 1u);
    ASSERT_EQ(collector.received().size(), 1u);
    EXPECT_EQ(collector.received()[0].body["batch"].asArray()->size(), 4u);
}

}  // namespace
}  // namespace EventPipelineTesting
