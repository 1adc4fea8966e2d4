// Pushes that end before the collector has taken their batch: each push is a process of its own, as
// the notification host is, which tracks its events, flushes, and ends when the test says its time is
// up, in the middle of a send or not, the way the host ends at its time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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
// once the "end" pipe closes.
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
    char byte = 0;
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

}  // namespace
}  // namespace EventPipelineTesting
