// A process killed in the middle of a burst loses no event it had queued: a child process tracks
// 10,000 events and acknowledges each one on a pipe once `track` has returned; it is killed with
// SIGKILL part-way, and a new pipeline on the same storage delivers the rest. Every acknowledged
// event must reach the collector, each copy with one message id.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

#include "EventPipeline/Pipeline.h"
#include "PipelineFixture.h"
#include "TestSupport/ChildProcess.h"

namespace EventPipelineTesting {
namespace {

constexpr int kBurst = 10'000;
constexpr int kKillAfter = 3'000;

// The child's side: run only when the parent test starts this binary with the variables set.
TEST(KillTest, DISABLED_BurstChild) {
    const char* storage = std::getenv("EVENT_PIPELINE_BURST_STORE");
    const char* host = std::getenv("EVENT_PIPELINE_BURST_HOST");
    const char* fd = std::getenv("EVENT_PIPELINE_BURST_FD");
    if (!storage || !host || !fd) GTEST_SKIP() << "run by KillTest.EveryAcknowledgedEventArrivesAfterAKill";
    const int ack = std::atoi(fd);
    EventPipeline::Configuration c;
    c.writeKey = PipelineFixture::writeKey;
    c.apiHost = host;
    c.cdnHost = host;
    c.storageDirectory = storage;
    c.flushAt = 100;
    c.logHandler = [](EventPipeline::LogLevel, const std::string&) {};
    auto pipeline = EventPipeline::Pipeline::create(c);
    for (int i = 0; i < kBurst; ++i) {
        pipeline->track("Burst", AnyValue::Dictionary{{"seq", i}});
        ASSERT_EQ(::write(ack, &i, sizeof i), static_cast<ssize_t>(sizeof i));
    }
    for (;;) ::pause();  // waits for the parent's SIGKILL
}

TEST(KillTest, EveryAcknowledgedEventArrivesAfterAKill) {
    TestSupport::TemporarySystemRoot root;
    Collector collector;
    const std::string storage = root.pathString() + "/store";

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const int childFd = ::dup(fds[1]);  // without close-on-exec: the child's end
    ::close(fds[1]);

    const pid_t child = TestSupport::startThisProgramsTest(
        "KillTest.DISABLED_BurstChild",
        {"EVENT_PIPELINE_BURST_STORE=" + storage, "EVENT_PIPELINE_BURST_HOST=" + collector.host(),
         "EVENT_PIPELINE_BURST_FD=" + std::to_string(childFd)});
    ASSERT_GT(child, 0);
    ::close(childFd);

    int acknowledged = -1;
    int count = 0;
    auto readAck = [&] {
        int seq = 0;
        std::size_t got = 0;
        while (got < sizeof seq) {
            const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&seq) + got, sizeof seq - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(seq, acknowledged + 1);
        acknowledged = seq;
        ++count;
        return true;
    };
    while (count < kKillAfter && readAck()) {}
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (readAck()) {  // acknowledgements written before the kill
    }
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(acknowledged, kKillAfter - 1);

    EventPipeline::Configuration c;
    c.writeKey = PipelineFixture::writeKey;
    c.apiHost = collector.host();
    c.cdnHost = collector.host();
    c.storageDirectory = storage;
    c.flushAt = 0;
    auto pipeline = EventPipeline::Pipeline::create(c);
    ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
    auto done = std::make_shared<std::promise<EventPipeline::FlushReport>>();
    auto finished = done->get_future();
    pipeline->flush([done](EventPipeline::FlushReport report) { done->set_value(report); });
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(finished.get().keptBatches, 0u);

    std::map<std::int64_t, std::set<std::string>> idsBySeq;
    std::size_t copies = 0;
    for (const auto& event : collector.acceptedEvents()) {
        const auto* seq = event["properties"]["seq"].asInteger();
        ASSERT_NE(seq, nullptr);
        idsBySeq[*seq].insert(*event["messageId"].asString());
        ++copies;
    }
    for (int i = 0; i <= acknowledged; ++i) {
        ASSERT_TRUE(idsBySeq.count(i)) << "acknowledged event " << i << " of " << acknowledged << " was lost";
    }
    for (const auto& [seq, ids] : idsBySeq) EXPECT_EQ(ids.size(), 1u) << "event " << seq;
    RecordProperty("acknowledged", acknowledged + 1);
    RecordProperty("deliveredCopies", static_cast<int>(copies));
}

}  // namespace
}  // namespace EventPipelineTesting
