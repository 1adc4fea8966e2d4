#include <gtest/gtest.h>

#include <libdeflate.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "EventPipeline/Pipeline.h"
#include "PeakMemory.h"
#include "TestSupport/Eventually.h"
#include "PipelineFixture.h"
#include "QueueRecord.h"
#include "Support.h"

namespace EventPipelineTesting {
namespace {

using DeliveryTest = PipelineFixture;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The file's inode: a file replaced by a rename has another one.
ino_t inode(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::vector<std::string> messageIds(const std::vector<AnyValue>& events) {
    std::vector<std::string> ids;
    for (const auto& e : events) ids.push_back(*e["messageId"].asString());
    return ids;
}

TEST_F(DeliveryTest, BatchesArePostedAsJSONWithTheWriteKeyAsUserName) {
    auto pipeline = started();
    for (int i = 0; i < 250; ++i) pipeline->track("Event", AnyValue::Dictionary{{"i", i}});
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 3u);
    EXPECT_EQ(report.keptBatches, 0u);
    const auto received = collector.received();
    ASSERT_EQ(received.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& r : received) {
        EXPECT_EQ(r.authorization, "Basic " + EventPipeline::detail::base64(std::string(writeKey) + ":"));
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(r.body["sentAt"], AnyValue("2026-12-11T14:40:00.250Z"));
        sizes.push_back(r.body["batch"].asArray()->size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    const auto events = collector.acceptedEvents();
    for (int i = 0; i < 250; ++i) EXPECT_EQ(events[i]["properties"]["i"], AnyValue(i));
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
}

TEST_F(DeliveryTest, ABatchIsClosedBeforeItPassesItsByteLimit) {
    auto c = configuration();
    c.maximumBatchBytes = 4'000;
    auto pipeline = started(c);
    const std::string padding(900, 'x');
    for (int i = 0; i < 10; ++i) pipeline->track("Padded", AnyValue::Dictionary{{"padding", padding}});
    EXPECT_EQ(flushed(*pipeline).sentBatches, 5u);
    for (const auto& r : collector.received()) {
        EXPECT_LE(Foundation::JSONSerialization::string(r.body).size(), 4'000u);
    }
    EXPECT_EQ(collector.acceptedEvents().size(), 10u);
}

TEST_F(DeliveryTest, AFailedBatchIsKeptAndSentOnceAfterTheBackOff) {
    collector.answer({500});
    auto pipeline = started();
    for (int i = 0; i < 3; ++i) pipeline->track("Event");
    const auto first = flushed(*pipeline);
    EXPECT_EQ(first.sentBatches, 0u);
    EXPECT_EQ(first.keptBatches, 1u);
    EXPECT_EQ(pipeline->queuedEventCount(), 3u);

    scheduler->advance(std::chrono::minutes(10));  // the retry falls due
    flushed(*pipeline);                            // waits for the round the retry started
    const auto received = collector.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].status, 500);
    EXPECT_EQ(received[1].status, 200);
    EXPECT_EQ(messageIds(*received[0].body["batch"].asArray()), messageIds(collector.acceptedEvents()));
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
}

TEST_F(DeliveryTest, StatusesDecideWhetherABatchIsKeptOrDropped) {
    struct Case {
        int status;
        bool kept;
    };
    const Case cases[] = {{429, true},  {500, true},  {503, true},  {400, false},
                          {401, false}, {413, false}, {202, false}, {204, false}};
    auto pipeline = started();
    std::size_t accepted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        collector.answer({c.status});
        pipeline->track("Event");
        const auto report = flushed(*pipeline);
        EXPECT_EQ(report.keptBatches, c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(flushed(*pipeline).sentBatches, 0u);  // a flush waits for the back-off too
            scheduler->advance(std::chrono::minutes(10));   // its end sends
            ASSERT_TRUE(collector.waitForAcceptedEvents(++accepted));
            flushed(*pipeline);
        } else if (c.status >= 400) {
            EXPECT_EQ(report.droppedBatches, 1u);
            const auto lines = logs();
            EXPECT_NE(lines.back().find("refused a batch of 1 events with status " + std::to_string(c.status)),
                      std::string::npos);
        } else {
            ++accepted;
        }
        EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    }
    for (const auto& line : logs()) EXPECT_EQ(line.find(writeKey), std::string::npos) << line;
}

TEST_F(DeliveryTest, ARefusedBatchDoesNotHoldBackTheBatchesAfterIt) {
    auto c = configuration();
    c.maximumBatchEvents = 1;
    auto pipeline = started(c);
    collector.answer({500});  // the first batch only
    for (int i = 0; i < 7; ++i) pipeline->track("Event", AnyValue::Dictionary{{"i", i}});
    auto report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 6u);
    EXPECT_EQ(report.keptBatches, 1u);
    auto events = collector.acceptedEvents();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events.front()["properties"]["i"], AnyValue(1));
    // The collector took the others: no back-off of the collector's, but one of the kept batch's own
    // (a second at most after one round), which a flush before its end keeps to.
    EXPECT_EQ(flushed(*pipeline).sentBatches, 0u);
    pass(1s);  // its end starts a round
    ASSERT_TRUE(collector.waitForAcceptedEvents(7));
    flushed(*pipeline);
    EXPECT_EQ(collector.acceptedEvents().back()["properties"]["i"], AnyValue(0));
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);

    // A collector that fails batch after batch is failing as a whole: the round stops at the second.
    collector.answer({500, 500, 500, 500, 500});
    for (int i = 0; i < 5; ++i) pipeline->track("Event");
    const auto before = collector.received().size();
    report = flushed(*pipeline);
    EXPECT_EQ(collector.received().size() - before, 2u);
    EXPECT_EQ(report.keptBatches, 5u);
}

// A Retry-After of 120 s, as seconds and as a date, and none (the back-off of one failure, at most
// a second): the pipeline that gets it, and the next one started on its folder, send nothing before.
TEST_F(DeliveryTest, TheWaitAfterAFailureHoldsForTheNextPipelineOnTheFolder) {
    struct Case {
        const char* what;
        Answer answer;
        std::chrono::seconds atLeast;
    };
    const Case cases[] = {
        {"Retry-After in seconds", {429, "120"}, 119s},
        {"Retry-After as a date", {503, "Fri, 11 Dec 2026 14:42:00 GMT"}, 119s},  // the clock's time + 120 s
        {"the back-off", {500}, 0s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        collector.answer({c.answer});
        const auto before = collector.acceptedEvents().size();
        {
            auto first = started();
            first->track("First");
            EXPECT_EQ(flushed(*first).keptBatches, 1u);
        }
        auto second = started();  // a new process on the same folder
        second->track("Second");
        EXPECT_EQ(flushed(*second).keptBatches, 2u);
        scheduler->advance(c.atLeast);
        EXPECT_EQ(flushed(*second).sentBatches, 0u);
        scheduler->advance(2s);  // the wait has passed
        ASSERT_TRUE(collector.waitForAcceptedEvents(before + 2));
        flushed(*second);
        EXPECT_EQ(second->queuedEventCount(), 0u);
        second.reset();
        EXPECT_FALSE(fs::exists(root.pathString() + "/store/backoff.json"));  // a delivery ends the back-off
    }
}

// A batch the collector fails with a 5xx run after run while it takes the others (five short-lived
// pipelines on the folder, one after the other) is sent once a run, never within the wait its last
// failure began, and arrives once the collector takes it again.
TEST_F(DeliveryTest, ABatchFailingRunAfterRunIsSentAgainUntilDelivered) {
    collector.failBatchesHolding("Failing");
    auto c = configuration();
    c.maximumBatchEvents = 1;
    // Rounds send only once the run has tracked its events: the one a pipeline starts by itself, for
    // the batch it finds queued, would otherwise race with them.
    auto open = std::make_shared<std::atomic<bool>>(false);
    c.holdForRound = [open]() -> std::shared_ptr<void> { return *open ? std::make_shared<int>(0) : nullptr; };
    const auto failingSent = [&] {
        std::size_t sent = 0;
        for (const auto& r : collector.received()) sent += r.body["batch"][0]["event"] == AnyValue("Failing");
        return sent;
    };
    const std::string record = root.pathString() + "/store/failing.json";
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        *open = false;
        auto pipeline = started(c);
        if (run == 1) pipeline->track("Failing");
        pipeline->track("Event");
        *open = true;
        auto report = flushed(*pipeline);
        EXPECT_EQ(report.sentBatches, 1u);
        EXPECT_EQ(report.keptBatches, 1u);
        EXPECT_EQ(failingSent(), static_cast<std::size_t>(run));
        // A second round a moment later leaves it to its wait, and its record as it is: not written again.
        const auto written = inode(record);
        pipeline->track("Event");
        report = flushed(*pipeline);
        EXPECT_EQ(report.sentBatches, 1u);
        EXPECT_EQ(failingSent(), static_cast<std::size_t>(run));
        EXPECT_EQ(inode(record), written);
        const auto saved = Foundation::JSONSerialization::jsonObject(root.read("store/failing.json"));
        ASSERT_EQ(saved.asDictionary()->size(), 1u);
        EXPECT_EQ(saved.asDictionary()->begin()->second["rounds"], AnyValue(run));
        pipeline.reset();
        pass(10min);  // the next run comes after the longest wait
    }
    collector.failBatchesHolding("");
    for (int run = 1; run <= 4; ++run) {
        auto pipeline = started(c);
        pipeline->track("Event");
        EXPECT_EQ(flushed(*pipeline).keptBatches, 0u);
        EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    }
    EXPECT_EQ(failingSent(), 6u);
    std::size_t delivered = 0;
    for (const auto& event : collector.acceptedEvents()) delivered += event["event"] == AnyValue("Failing");
    EXPECT_EQ(delivered, 1u);
    EXPECT_FALSE(fs::exists(record));
    for (const auto& line : logs()) EXPECT_EQ(line.find("set aside"), std::string::npos) << line;
}

// A batch failing with a 5xx leaves the queue only as any other does: through the cap, oldest first,
// with the cap's warning; its record goes with it.
TEST_F(DeliveryTest, AFailingBatchLeavesOnlyThroughTheCap) {
    collector.failBatchesHolding("Failing");
    auto c = configuration();
    c.maximumBatchEvents = 1;
    c.maximumQueueBytes = 12'000;
    auto open = std::make_shared<std::atomic<bool>>(true);
    c.holdForRound = [open]() -> std::shared_ptr<void> { return *open ? std::make_shared<int>(0) : nullptr; };
    {
        auto pipeline = started(c);
        pipeline->track("Failing");
        pipeline->track("Event");
        EXPECT_EQ(flushed(*pipeline).keptBatches, 1u);
        ASSERT_TRUE(fs::exists(root.pathString() + "/store/failing.json"));
        *open = false;  // the collector out of reach: the queue fills
        const std::string padding(900, 'x');
        for (int i = 0; i < 40; ++i) pipeline->track("Event", AnyValue::Dictionary{{"padding", padding}});
    }
    const auto lines = logs();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("the event queue went over its limit of 12000 bytes");
    }));
    *open = true;
    collector.failBatchesHolding("");
    pass(10min);
    auto pipeline = started(c);
    flushed(*pipeline);
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    for (const auto& event : collector.acceptedEvents()) EXPECT_NE(event["event"], AnyValue("Failing"));
    EXPECT_FALSE(fs::exists(root.pathString() + "/store/failing.json"));
}

// Another process ends a round on the same folder at the moment this one does, and saves a later wait
// and more rounds for the same failing batch between this one's read of the record and its write: both
// stay, merged (the most rounds, the later wait), and the batch does not start its back-off again.
TEST_F(DeliveryTest, ARoundEndingWithAnotherProcessKeepsItsRoundsAndWait) {
    collector.failBatchesHolding("Failing");
    auto c = configuration();
    c.maximumBatchEvents = 1;
    const std::string queueFolder = root.pathString() + "/store/queue";
    const std::string record = root.pathString() + "/store/failing.json";
    const double theirWait = clock->now().timeIntervalSince1970() + 250;  // within the longest wait
    auto handler = c.logHandler;
    c.logHandler = [=](EventPipeline::LogLevel level, const std::string& line) {
        handler(level, line);
        if (!line.starts_with("the collector answered a batch of")) return;
        for (const auto& entry : fs::directory_iterator(queueFolder)) {
            std::ofstream(record + ".theirs") << "{\"" << entry.path().filename().string()
                                              << "\":{\"rounds\":4,\"retryAt\":" << std::to_string(theirWait) << "}}";
            fs::rename(record + ".theirs", record);
        }
    };
    auto pipeline = started(c);
    pipeline->track("Failing");
    pipeline->track("Event");
    EXPECT_EQ(flushed(*pipeline).keptBatches, 1u);
    const auto saved = Foundation::JSONSerialization::jsonObject(root.read("store/failing.json"));
    ASSERT_EQ(saved.asDictionary()->size(), 1u);
    EXPECT_EQ(saved.asDictionary()->begin()->second["rounds"], AnyValue(4));
    EXPECT_DOUBLE_EQ(*saved.asDictionary()->begin()->second["retryAt"].asDouble(), theirWait);
}

// The record holds an entry for each failing batch however many the queue holds: thousands of batches,
// each within its wait, are all left to it (none is sent), and the record stays as it is.
TEST_F(DeliveryTest, ThousandsOfFailingBatchesAllKeepTheirWait) {
    constexpr int kBatches = 4000;
    const std::string queueFolder = root.pathString() + "/store/queue";
    fs::create_directories(queueFolder);
    const double retryAt = clock->now().timeIntervalSince1970() + 100;
    std::string text = "{";
    for (int i = 1; i <= kBatches; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%020d-%016x.batch", i, i);
        const std::string path = queueFolder + "/" + name;
        std::ofstream(path) << EventPipeline::detail::encodeRecord(
            R"({"type":"track","event":"Waiting","messageId":"w-)" + std::to_string(i) + R"("})");
        fs::permissions(path, fs::perms::owner_read);  // synced already: the start leaves it alone
        text += std::string(i > 1 ? "," : "") + "\"" + name +
                "\":{\"rounds\":30,\"retryAt\":" + std::to_string(retryAt) + "}";
    }
    text += "}";
    ASSERT_GT(text.size(), 256u * 1024);
    root.write("store/failing.json", text);
    const auto written = inode(root.pathString() + "/store/failing.json");
    auto pipeline = started();
    EXPECT_EQ(flushed(*pipeline).keptBatches, static_cast<unsigned>(kBatches));
    EXPECT_TRUE(collector.acceptedEvents().empty());
    EXPECT_EQ(inode(root.pathString() + "/store/failing.json"), written);
}

// The record of failing batches as earlier versions wrote it (a count of rounds, three of which set the
// batch aside for good) and as this one does (rounds and the end of the wait): a batch is sent at once
// unless its wait is still running, and then once it has passed.
TEST_F(DeliveryTest, TheRecordOfFailingBatchesIsReadInEachFormat) {
    struct Case {
        const char* what;
        std::string entry;  // the batch's value in the record
        double waits;       // seconds before it is sent (0: at once)
    };
    const double now = clock->now().timeIntervalSince1970();
    const Case cases[] = {
        {"set aside by an earlier version", "3", 0},
        {"one round, by an earlier version", "1", 0},
        {"a wait that has passed", R"({"rounds":4,"retryAt":)" + std::to_string(now - 1) + "}", 0},
        {"a wait still running", R"({"rounds":2,"retryAt":)" + std::to_string(now + 100) + "}", 100},
        {"a wait beyond the longest, cut to it", R"({"rounds":2,"retryAt":1e12})", 300},
        {"an entry of another shape", R"("waiting")", 0},
    };
    auto held = configuration();
    held.holdForRound = []() -> std::shared_ptr<void> { return nullptr; };  // queues, sends nothing
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto writer = started(held);
            writer->track("Recorded");
            EXPECT_EQ(flushed(*writer).keptBatches, 1u);
        }
        std::string name;
        for (const auto& entry : fs::directory_iterator(root.path() / "store/queue")) {
            name = entry.path().filename().string();
        }
        root.write("store/failing.json", "{\"" + name + "\":" + c.entry + "}");
        const auto before = collector.acceptedEvents().size();
        auto pipeline = started();  // which starts a round of its own, as the queue holds a batch
        flushed(*pipeline);
        EXPECT_EQ(collector.acceptedEvents().size(), before + (c.waits == 0 ? 1 : 0));
        if (c.waits > 0) {
            clock->advance(c.waits - 2);
            flushed(*pipeline);
            EXPECT_EQ(collector.acceptedEvents().size(), before);
            clock->advance(3);
            flushed(*pipeline);
            EXPECT_EQ(collector.acceptedEvents().size(), before + 1);
        }
        EXPECT_FALSE(fs::exists(root.pathString() + "/store/failing.json"));
    }
}

// Entries of batches that have left the queue since the record was written (delivered by a run cut
// off before it wrote the record again) are dropped as it is read, and the record written again
// without them; the entries of batches still queued keep their waits: those batches are sent once
// their waits have passed, the others at once.
TEST_F(DeliveryTest, AStaleEntryIsDroppedAndTheLiveOnesKeepTheirWaits) {
    auto c = configuration();
    c.maximumBatchEvents = 1;
    {
        auto held = c;
        held.holdForRound = []() -> std::shared_ptr<void> { return nullptr; };  // queues, sends nothing
        auto writer = started(held);
        for (int i = 0; i < 12; ++i) writer->track("Queued");
        EXPECT_EQ(flushed(*writer).keptBatches, 12u);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.path() / "store/queue")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 12u);
    const double retryAt = clock->now().timeIntervalSince1970() + 100;
    constexpr int kGone = 20;
    std::string text = "{";
    for (int i = 0; i < 10 + kGone; ++i) {
        // Ten batches still queued, and twenty gone: names the queue gives, of no file.
        char gone[64];
        std::snprintf(gone, sizeof gone, "%020d-%016x.batch", 900 + i, i);
        const std::string name = i < 10 ? names[static_cast<std::size_t>(i)] : std::string(gone);
        text += std::string(i > 0 ? "," : "") + "\"" + name +
                "\":{\"rounds\":2,\"retryAt\":" + std::to_string(retryAt) + "}";
    }
    root.write("store/failing.json", text + "}");

    auto pipeline = started(c);
    flushed(*pipeline);
    EXPECT_EQ(collector.acceptedEvents().size(), 2u);
    EXPECT_EQ(pipeline->queuedEventCount(), 10u);
    const auto saved = Foundation::JSONSerialization::jsonObject(root.read("store/failing.json"));
    ASSERT_NE(saved.asDictionary(), nullptr);
    EXPECT_EQ(saved.asDictionary()->size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(saved[names[static_cast<std::size_t>(i)]]["rounds"], AnyValue(2));
    const auto lines = logs();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "the record of failing batches names " + std::to_string(kGone) +
                             " batches no longer queued; their entries are dropped"),
              1);

    pass(std::chrono::seconds(101));
    flushed(*pipeline);
    EXPECT_EQ(collector.acceptedEvents().size(), 12u);
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
    EXPECT_FALSE(fs::exists(root.pathString() + "/store/failing.json"));
}

// The record holds an entry for each batch the queue's folder can hold at most: a larger one (another
// writer's, a damaged disk's) is not read at all, one that does not parse is read once; either is
// told once, and replaced (by what this process knows: here nothing, so the file goes) when the round
// ends, and the batches are sent as if there were no record.
TEST_F(DeliveryTest, ARecordLargerThanTheQueueCanFillOrUnreadableIsReplacedUnread) {
    auto config = configuration();
    config.maximumQueueBytes = 256 * 1024;  // entries for about a thousand batches: 128 KiB
    std::string entries = "{";
    for (int i = 0; entries.size() < (1 << 20); ++i) {
        char entry[128];
        std::snprintf(entry, sizeof entry, R"(%s"%020d-%016x.batch":{"rounds":3,"retryAt":1797000000.125})",
                      i > 0 ? "," : "", i + 1000, i);
        entries += entry;
    }
    entries += "}";
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> write;
    };
    const Case cases[] = {
        {"1 MiB of well-formed entries", [&](const std::string& path) { std::ofstream(path) << entries; }},
        {"64 MiB of nothing",
         [](const std::string& path) {
             std::ofstream{path};
             fs::resize_file(path, 64 << 20);
         }},
        {"not JSON", [](const std::string& path) { std::ofstream(path) << "{\"x"; }},
        {"not an object", [](const std::string& path) { std::ofstream(path) << "[]"; }},
    };
    const std::string record = root.pathString() + "/store/failing.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pipeline = started(config);
        c.write(record);
        pipeline->track("Event");
        const auto mark = PeakMemory::mark();
        EXPECT_EQ(flushed(*pipeline).sentBatches, 1u);
        EXPECT_LT(PeakMemory::growthSince(mark), 16u << 20);
        EXPECT_FALSE(fs::exists(record));
        const auto lines = logs();
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.starts_with("the record of failing batches"); }),
            1);
        std::lock_guard lock(logMutex);
        logLines.clear();
    }
}

// A wait further ahead than the longest a batch is ever given (a year: a clock set back, a damaged
// record) is cut to the longest and written so: the batch waits that long, not for ever and not at
// all, and its next failure then counts a round.
TEST_F(DeliveryTest, AWaitBeyondTheLongestIsCutToItAndItsFailureThenCounts) {
    collector.failBatchesHolding("Failing");
    auto c = configuration();
    c.maximumBatchEvents = 1;
    auto held = c;
    held.holdForRound = []() -> std::shared_ptr<void> { return nullptr; };  // queues, sends nothing
    {
        auto writer = started(held);
        writer->track("Failing");
        flushed(*writer);
    }
    std::string name;
    for (const auto& entry : fs::directory_iterator(root.path() / "store/queue"))
        name = entry.path().filename().string();
    const std::string record = root.pathString() + "/store/failing.json";
    const double now = clock->now().timeIntervalSince1970();
    root.write("store/failing.json",
               "{\"" + name + "\":{\"rounds\":2,\"retryAt\":" + std::to_string(now + 365 * 86400.0) + "}}");
    const auto entry = [&] {
        const auto saved = Foundation::JSONSerialization::jsonObject(root.read("store/failing.json"));
        return std::pair{*saved[name]["rounds"].asInteger(), *saved[name]["retryAt"].asDouble()};
    };
    const auto failingSent = [&] {
        std::size_t sent = 0;
        for (const auto& r : collector.received()) sent += r.status == 500;
        return sent;
    };
    auto pipeline = started(c);
    pipeline->track("Event");
    EXPECT_EQ(flushed(*pipeline).keptBatches, 1u);
    EXPECT_EQ(failingSent(), 0u);
    EXPECT_EQ(entry().first, 2);
    EXPECT_NEAR(entry().second, now + 300, 1);  // the longest wait, 5 minutes

    pass(std::chrono::seconds(301));
    pipeline->track("Event");
    flushed(*pipeline);
    EXPECT_EQ(failingSent(), 1u);
    EXPECT_EQ(entry().first, 3);
    EXPECT_GT(entry().second, clock->now().timeIntervalSince1970());
    EXPECT_LE(entry().second, clock->now().timeIntervalSince1970() + 300);
}

// Sixteen pipelines on one folder at once, as sixteen hosts, against a collector that fails a third
// of the requests, then one pipeline a run until the queue is empty: every event arrives, and once.
TEST_F(DeliveryTest, EveryEventArrivesOnceFromManyPipelinesWhenAThirdOfRequestsFail) {
    collector.failOneIn(3, 20261216);
    auto c = configuration();
    c.maximumBatchEvents = 2;
    std::vector<std::shared_ptr<EventPipeline::Pipeline>> hosts;
    for (int i = 0; i < 16; ++i) hosts.push_back(started(c));
    std::set<std::string> tracked;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 3; ++j) hosts[i]->track("Event", AnyValue::Dictionary{{"host", i}, {"j", j}});
    }
    std::vector<std::future<EventPipeline::FlushReport>> rounds;
    for (auto& host : hosts) {
        auto done = std::make_shared<std::promise<EventPipeline::FlushReport>>();
        rounds.push_back(done->get_future());
        host->flush([done](EventPipeline::FlushReport report) { done->set_value(report); });
    }
    for (auto& round : rounds) ASSERT_EQ(round.wait_for(20s), std::future_status::ready);
    hosts.clear();
    int runs = 0;
    for (;; ++runs) {
        ASSERT_LT(runs, 40);
        auto pipeline = started(c);
        if (flushed(*pipeline).keptBatches == 0) break;
        pipeline.reset();
        pass(10min);
    }
    std::size_t failed = 0;
    for (const auto& r : collector.received()) failed += r.status == 500;
    EXPECT_GT(failed, 0u);
    const auto ids = messageIds(collector.acceptedEvents());
    EXPECT_EQ(ids.size(), 48u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 48u);
}

// A delivery ends a back-off saved meanwhile by another process on the folder.
TEST_F(DeliveryTest, ADeliveryEndsABackOffAnotherProcessSaved) {
    auto pipeline = started();
    root.write("store/backoff.json", R"({"failures":3,"retryAt":1e12})");
    pipeline->track("Event");
    EXPECT_EQ(flushed(*pipeline).sentBatches, 1u);
    EXPECT_FALSE(fs::exists(root.pathString() + "/store/backoff.json"));
}

// Every round holds what the host gives it until the round ends, the one the end of a back-off
// starts too (no flush holds that one).
TEST_F(DeliveryTest, ARoundHoldsTheHostsTokenUntilItEnds) {
    auto held = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> rounds{0};
    auto c = configuration();
    c.holdForRound = [&rounds, held]() -> std::shared_ptr<void> {
        ++rounds;
        ++*held;
        return std::shared_ptr<void>(new int(0), [held](void* token) {
            delete static_cast<int*>(token);
            --*held;
        });
    };
    collector.answer({500});
    auto pipeline = started(c);
    pipeline->track("Event");
    EXPECT_EQ(flushed(*pipeline).keptBatches, 1u);
    EXPECT_EQ(held->load(), 0);
    const int before = rounds.load();
    collector.stall();
    scheduler->advance(std::chrono::minutes(10));  // the back-off ends: a round starts on its own
    // Held while its batch is out (the stalled collector keeps it out).
    ASSERT_TRUE(TestSupport::eventually([&] { return held->load() == 1; }));
    EXPECT_EQ(rounds.load(), before + 1);
    collector.release();
    ASSERT_TRUE(collector.waitForAcceptedEvents(1));
    flushed(*pipeline);
    EXPECT_EQ(held->load(), 0);
}

// A host that is ending its process gives a round nothing to hold: the round the end of a back-off
// starts then sends nothing (it would be cut off after the collector took a batch still queued) and
// leaves the batch to the next process.
TEST_F(DeliveryTest, ARoundTheHostWillNotHoldSendsNothing) {
    auto ending = std::make_shared<std::atomic<bool>>(false);
    auto c = configuration();
    c.holdForRound = [ending]() -> std::shared_ptr<void> {
        if (*ending) return nullptr;
        return std::make_shared<int>(0);
    };
    collector.answer({500});
    auto pipeline = started(c);
    pipeline->track("Event");
    EXPECT_EQ(flushed(*pipeline).keptBatches, 1u);
    const std::size_t requests = collector.received().size();
    *ending = true;
    scheduler->advance(std::chrono::minutes(10));  // the back-off ends as the host ends
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.sentBatches, 0u);
    EXPECT_EQ(report.keptBatches, 1u);
    EXPECT_EQ(collector.received().size(), requests);
    EXPECT_EQ(pipeline->queuedEventCount(), 1u);
}

// Two batches, [0…5] and [6, 7, 8]: each is split into halves until the collector takes them, the
// first half first and both before the batch after them, so the events arrive in the order tracked.
TEST_F(DeliveryTest, ATooLargeBatchIsSplitUntilSingleEventsRemain) {
    collector.refuseBatchesOver(2);
    auto c = configuration();
    c.maximumBatchEvents = 6;
    auto pipeline = started(c);
    for (int i = 0; i < 9; ++i) { pipeline->track(i == 4 ? "Too large" : "Event", AnyValue::Dictionary{{"i", i}}); }
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.droppedBatches, 1u);  // the event that is too large on its own
    EXPECT_EQ(report.keptBatches, 0u);
    std::vector<std::int64_t> sent;
    for (const auto& event : collector.acceptedEvents()) sent.push_back(*event["properties"]["i"].asInteger());
    EXPECT_EQ(sent, (std::vector<std::int64_t>{0, 1, 2, 3, 5, 6, 7, 8}));
    for (const auto& received : collector.received()) {
        if (received.status == 200) EXPECT_LE(received.body["batch"].asArray()->size(), 2u);
    }
    EXPECT_EQ(pipeline->queuedEventCount(), 0u);
}

TEST_F(DeliveryTest, AConnectionFailureKeepsTheBatch) {
    auto c = configuration();
    c.apiHost = "127.0.0.1:1/v1";
    auto pipeline = started(c);
    pipeline->track("Event");
    const auto report = flushed(*pipeline);
    EXPECT_EQ(report.keptBatches, 1u);
    EXPECT_EQ(pipeline->queuedEventCount(), 1u);
}

TEST_F(DeliveryTest, AStalledCollectorNeverBlocksTrack) {
    collector.stall();
    auto c = configuration();
    c.flushAt = 5;
    auto pipeline = started(c);
    for (int i = 0; i < 200; ++i) pipeline->track("Event", AnyValue::Dictionary{{"i", i}});
    EXPECT_EQ(pipeline->queuedEventCount(), 200u);
    pipeline->flush();
    pipeline->track("After flush");
    EXPECT_EQ(pipeline->queuedEventCount(), 201u);
}

TEST_F(DeliveryTest, TheCountAndTheTimerSendWithoutAFlush) {
    auto c = configuration();
    c.flushAt = 5;
    auto pipeline = started(c);
    for (int i = 0; i < 5; ++i) pipeline->track("Counted");
    ASSERT_TRUE(collector.waitForBatches(1));
    EXPECT_EQ(collector.received()[0].body["batch"].asArray()->size(), 5u);

    pipeline->track("Timed");
    scheduler->advance(30s);
    ASSERT_TRUE(collector.waitForBatches(2));
    EXPECT_EQ(collector.received()[1].body["batch"][0]["event"], AnyValue("Timed"));
}

TEST_F(DeliveryTest, SettingsFallBackToTheDefaultsAndAreCached) {
    collector.serveSettings(500, "");
    {
        auto pipeline = EventPipeline::Pipeline::create(configuration());
        ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
        EXPECT_EQ(pipeline->settings(), EventPipeline::defaultSettings(collector.host()));
        ASSERT_EQ(collector.settingsPaths().size(), 1u);
        EXPECT_EQ(collector.settingsPaths()[0], "/v1/projects/wkSecretKey0123456789/settings");
    }

    const std::string served = R"({"integrations":{"Recorder":{"mode":"remote"}}})";
    collector.serveSettings(200, served);
    {
        auto pipeline = EventPipeline::Pipeline::create(configuration());
        auto recorder = std::make_shared<RecordingDestination>();
        pipeline->add(recorder);
        ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
        EXPECT_EQ(pipeline->settings().integration("Recorder"), (AnyValue::Dictionary{{"mode", "remote"}}));
        std::lock_guard lock(recorder->mutex);
        ASSERT_EQ(recorder->updates.size(), 2u);
        EXPECT_EQ(recorder->updates[0].second, EventPipeline::UpdateType::initial);
        EXPECT_EQ(recorder->updates[1].second, EventPipeline::UpdateType::refresh);
    }

    // Written off the sending queue, where the disk is waited for.
    ASSERT_TRUE(TestSupport::eventually([&] { return fs::exists(root.pathString() + "/store/settings.json"); }));
    collector.serveSettings(404, "");
    auto pipeline = EventPipeline::Pipeline::create(configuration());
    EXPECT_EQ(pipeline->settings().integration("Recorder"), (AnyValue::Dictionary{{"mode", "remote"}}));
    ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
    EXPECT_EQ(pipeline->settings().integration("Recorder"), (AnyValue::Dictionary{{"mode", "remote"}}));
}

// Settings are a small JSON object: an answer larger than settings can be (a valid one, one that
// never ends, a small gzip one that decodes to 64 MiB) is read no further than that size, and neither
// applied nor cached; the pipeline keeps the settings in effect and runs.
TEST_F(DeliveryTest, ASettingsAnswerLargerThanSettingsCanBeIsRefusedUnreadAndNotCached) {
    std::string large = R"({"integrations":{"Recorder":{"mode":"large"}},"padding":")";
    large += std::string(100 * 1024, 'x') + "\"}";
    const std::string zeros(64u << 20, '0');
    std::string bomb(zeros.size() / 512, '\0');
    auto* compressor = libdeflate_alloc_compressor(9);
    bomb.resize(libdeflate_gzip_compress(compressor, zeros.data(), zeros.size(), bomb.data(), bomb.size()));
    libdeflate_free_compressor(compressor);
    ASSERT_GT(bomb.size(), 0u);
    struct Case {
        std::string name, body, encoding;
        bool endless;
    };
    const Case cases[] = {
        {"valid JSON of 100 KiB", large, "", false},
        {"an answer that never ends", "", "", true},
        {"64 MiB of gzip in " + std::to_string(bomb.size()) + " bytes", bomb, "gzip", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.endless) {
            collector.serveEndlessSettings();
        } else {
            collector.serveSettings(200, c.body, c.encoding);
        }
        const auto mark = PeakMemory::mark();
        auto pipeline = EventPipeline::Pipeline::create(configuration());
        ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
        EXPECT_LT(PeakMemory::growthSince(mark), 16u << 20);
        EXPECT_EQ(pipeline->settings(), EventPipeline::defaultSettings(collector.host()));
        EXPECT_FALSE(fs::exists(root.pathString() + "/store/settings.json"));
        EXPECT_NE(logs().back().find("the settings answer is larger than 65536 bytes"), std::string::npos)
            << logs().back();
        if (c.endless) EXPECT_LT(collector.settingsBytesSent(), 64u << 20);
    }
}

// The cached copy is written only as the next process reads it: settings that take more room as
// written than the answer did (numbers in short forms) are applied but not cached.
TEST_F(DeliveryTest, SettingsTooLargeAsWrittenAreAppliedButNotCached) {
    std::string answer = R"({"integrations":{"Recorder":{"mode":"remote"}},"numbers":[1e9)";
    for (int i = 0; i < 10'000; ++i) answer += ",1e9";
    answer += "]}";
    ASSERT_LT(answer.size(), 64u * 1024);
    collector.serveSettings(200, answer);
    auto pipeline = EventPipeline::Pipeline::create(configuration());
    ASSERT_TRUE(pipeline->waitUntilRunning(std::chrono::seconds(20)));
    EXPECT_EQ(pipeline->settings().integration("Recorder"), (AnyValue::Dictionary{{"mode", "remote"}}));
    EXPECT_FALSE(fs::exists(root.pathString() + "/store/settings.json"));
}

TEST_F(DeliveryTest, NothingIsSentBeforeThePipelineRuns) {
    collector.serveSettings(500, "");
    auto pipeline = EventPipeline::Pipeline::create(configuration());
    auto holder = std::make_shared<Unblocker>();
    pipeline->pauseEventProcessing(holder);
    ASSERT_TRUE(collector.waitForSettingsRequests(1));
    pipeline->track("Held");
    EXPECT_EQ(flushed(*pipeline).keptBatches, 1u);
    EXPECT_FALSE(pipeline->isRunning());
    pipeline->resumeEventProcessing(holder);
    EXPECT_TRUE(pipeline->isRunning());
    ASSERT_TRUE(collector.waitForBatches(1));
}

struct DevKeys {
    std::string devKey;
    std::string appID;
    static DevKeys decode(const Foundation::Decoder& decoder) {
        auto c = decoder.container();
        return DevKeys{c.decode<std::string>("devKey"), c.decode<std::string>("appID")};
    }
};

TEST(SettingsTest, ADestinationReadsAndDecodesItsOwnEntry) {
    EventPipeline::Settings settings{AnyValue::Dictionary{
        {"integrations", AnyValue::Dictionary{{"A", AnyValue::Dictionary{{"key", "k"}}}, {"B", "not an object"}}}}};
    EXPECT_EQ(settings.integration("A"), (AnyValue::Dictionary{{"key", "k"}}));
    EXPECT_EQ(settings.integration("B"), std::nullopt);
    EXPECT_EQ(settings.integration("C"), std::nullopt);

    EventPipeline::Settings keyed{AnyValue::Dictionary{
        {"integrations", AnyValue::Dictionary{{"Whole", AnyValue::Dictionary{{"devKey", "d"}, {"appID", "1"}}},
                                              {"Partial", AnyValue::Dictionary{{"devKey", "d"}}}}}}};
    auto whole = keyed.decodeIntegration<DevKeys>("Whole");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->appID, "1");
    EXPECT_FALSE(keyed.decodeIntegration<DevKeys>("Partial").has_value());
    EXPECT_FALSE(keyed.decodeIntegration<DevKeys>("Missing").has_value());
}

}  // namespace
}  // namespace EventPipelineTesting
