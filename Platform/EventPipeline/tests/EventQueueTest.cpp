// The durable queue on its own: the names it takes and ignores, its records and their checksums, what
// a failing disk leaves, and two queues (as two processes) sharing one folder.
#include "EventQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <fstream>
#include <set>
#include <sstream>

#include "PeakMemory.h"
#include "TestSupport/MachineFeatures.h"
#include "TestSupport/TemporaryFolder.h"

namespace EventPipeline::detail {
namespace {

namespace fs = std::filesystem;

// The real file system with scripted failures: folder creation, file creation, writes (each may stop
// after some bytes) and truncation; it also tells each sync it makes, in order.
class ScriptedQueueFileSystem final : public QueueFileSystem {
public:
    // Called as a file's sync starts, with the file's name (a test may hold the sync there).
    std::function<void(const std::string& name)> onSyncData;
    int failDirectories = 0;  // errno value, or 0
    int failCreation = 0;
    // Writes to come: the bytes the write takes before it fails with `writeError` (none: all of them).
    std::vector<std::optional<std::size_t>> writes;
    int writeError = ENOSPC;
    int failTruncate = 0;

    Foundation::DataFolder openDirectory(const std::string& directory, std::error_code& error) override {
        if (!failDirectories) return real_->openDirectory(directory, error);
        error = {failDirectories, std::generic_category()};
        return {};
    }
    int createExclusive(const Foundation::DataFolder& folder, const std::string& name) override {
        return failCreation ? -failCreation : real_->createExclusive(folder, name);
    }
    long write(int fd, std::string_view bytes) override {
        if (writes.empty()) return real_->write(fd, bytes);
        const auto allowed = writes.front();
        writes.erase(writes.begin());
        if (!allowed) return real_->write(fd, bytes);
        if (*allowed == 0) return -writeError;
        return real_->write(fd, bytes.substr(0, std::min(*allowed, bytes.size())));
    }
    int truncate(int fd, std::uint64_t size) override {
        return failTruncate ? failTruncate : real_->truncate(fd, size);
    }
    int syncData(int fd) override {
        const std::string name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).filename().string();
        if (onSyncData) onSyncData(name);
        const int result = real_->syncData(fd);
        tell("synced " + name);
        return result;
    }
    int syncDirectory(int folder) override {
        const int result = real_->syncDirectory(folder);
        tell("synced folder " + fs::read_symlink("/proc/self/fd/" + std::to_string(folder)).filename().string());
        return result;
    }
    // What was synced, in order: "synced <file name>", "synced folder <name>", and the test's own lines.
    void tell(const std::string& line) {
        std::lock_guard lock(mutex_);
        syncs_.push_back(line);
    }
    std::vector<std::string> syncs() const {
        std::lock_guard lock(mutex_);
        return syncs_;
    }

private:
    std::shared_ptr<QueueFileSystem> real_ = posixQueueFileSystem();
    mutable std::mutex mutex_;
    std::vector<std::string> syncs_;
};

std::string event(int n) { return R"({"type":"track","messageId":"m-)" + std::to_string(n) + R"("})"; }

class EventQueueTest : public ::testing::Test {
protected:
    std::unique_ptr<EventQueue> makeQueue(std::shared_ptr<QueueFileSystem> files = nullptr,
                                          EventQueue::Limits limits = {},
                                          EventQueue::RequestSync requestSync = nullptr) {
        return std::make_unique<EventQueue>(
            folder(), limits, [this](bool, const std::string& line) { logs.push_back(line); }, std::move(requestSync),
            std::move(files));
    }
    std::string folder() const { return root.pathString() + "/queue"; }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(folder());
        std::ofstream(folder() + "/" + name, std::ios::binary) << text;
    }
    // Every record the queue would send, in order, with the damaged records it skipped.
    std::pair<std::vector<std::string>, std::size_t> sendable(EventQueue& queue) {
        std::vector<std::string> records;
        std::size_t skipped = 0;
        for (const auto& batch : queue.closedBatches()) {
            auto claim = queue.claim(batch);
            if (!claim) continue;
            for (const auto record : claim->records()) records.emplace_back(record);
            skipped += claim->skipped();
        }
        return {records, skipped};
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) names.insert(entry.path().filename().string());
        return names;
    }
    bool logged(std::string_view text) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    TestSupport::TemporaryFolder root;
    std::vector<std::string> logs;
};

TEST(BatchNameTest, OnlyTheQueuesOwnNamesAreBatches) {
    struct Case {
        const char* name;
        std::optional<BatchName> expected;
    };
    const Case cases[] = {
        {"00000000000000000007-0123456789abcdef.batch",
         BatchName{7, "0123456789abcdef", RecordFormat::checksummed, BatchState::closed}},
        {"18446744073709551615-0123456789abcdef.open",
         BatchName{18446744073709551615ull, "0123456789abcdef", RecordFormat::checksummed, BatchState::open}},
        {"0000000000000007.batch", BatchName{7, "", RecordFormat::plain, BatchState::closed}},
        {"0000000000000012.open", BatchName{12, "", RecordFormat::plain, BatchState::open}},
        {"1.batch", std::nullopt},                                      // unpadded
        {"18446744073709551615.batch", std::nullopt},                   // 20 digits without a tag
        {"18446744073709551616-0123456789abcdef.batch", std::nullopt},  // beyond 64 bits
        {"00000000000000000007-0123456789ABCDEF.batch", std::nullopt},  // not our tag
        {"00000000000000000007-0123456789abcde.batch", std::nullopt},
        {"+000000000000007.batch", std::nullopt},
        {"000000000000000x.batch", std::nullopt},
        {".batch", std::nullopt},
        {"0000000000000007.batch.tmp", std::nullopt},
        {"0000000000000007", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseBatchName(c.name), c.expected);
        if (c.expected) EXPECT_EQ(batchFileName(*c.expected), c.name);
    }
}

TEST(BatchNameTest, ASendingMarkNamesTheClosedBatchItMarks) {
    struct Case {
        const char* name;
        std::optional<BatchName> marked;
    };
    const Case cases[] = {
        {"00000000000000000007-0123456789abcdef.sending",
         BatchName{7, "0123456789abcdef", RecordFormat::checksummed, BatchState::closed}},
        {"0000000000000007.sending", BatchName{7, "", RecordFormat::plain, BatchState::closed}},
        {"00000000000000000007-0123456789abcdef.batch", std::nullopt},
        {"00000000000000000007-0123456789abcdef.open.sending", std::nullopt},
        {"7.sending", std::nullopt},
        {".sending", std::nullopt},
        {"0000000000000007.sending.tmp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseSendingMark(c.name), c.marked);
        if (!c.marked) continue;
        EXPECT_EQ(parseBatchName(c.name), std::nullopt);  // a mark is never taken for a batch
        EXPECT_EQ(sendingMarkName(*c.marked), c.name);
    }
}

TEST_F(EventQueueTest, NamesThatAreNotTheQueuesOwnAreLeftAloneAndNumbersNeverWrap) {
    // A folder named like a batch, an unpadded name, a 20-digit name without a tag, and a batch of the
    // queue's own at the last sequence number.
    fs::create_directories(folder() + "/0000000000000005.batch");
    write("1.batch", event(100) + "\n");
    write("18446744073709551615.batch", event(101) + "\n");
    write("18446744073709551615-00000000000000aa.batch", encodeRecord(event(0)));
    auto queue = makeQueue();
    EXPECT_EQ(queue->eventCount(), 1u);
    EXPECT_TRUE(logged("3 entries that are not its batches"));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(queue->append(event(i)).status, EventQueue::AppendResult::Status::queued);
        queue->closeOpenBatch();
    }
    EXPECT_EQ(queue->eventCount(), 4u);
    EXPECT_TRUE(logged("batch numbers are used up"));
    auto [records, skipped] = sendable(*queue);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::string>{event(0), event(1), event(2), event(3)}));
    EXPECT_EQ(skipped, 0u);
    EXPECT_TRUE(fs::is_directory(folder() + "/0000000000000005.batch"));
    EXPECT_TRUE(fs::exists(folder() + "/1.batch"));
}

TEST_F(EventQueueTest, OnlyIntactCompleteRecordsAreSent) {
    std::string flipped = encodeRecord(event(2));
    flipped[flipped.find("m-2") + 1] ^= 0x01;  // a bit flipped inside a string
    write("00000000000000000001-00000000000000aa.batch",
          encodeRecord(event(1)) + flipped + encodeRecord("\xEF\xBB\xBF" + event(3)) + "\n" + encodeRecord(event(4)) +
              std::string(12, '\0') + "\n" + encodeRecord(event(5)).substr(0, 20));
    // The earlier format: bare JSON lines, read as they are when they are one complete object.
    write("0000000000000002.batch", event(6) + "\n" + "\xEF\xBB\xBF" + event(7) + "\n" + event(8) +
                                        std::string("\0x", 2) + "\n" + "[1]\n" + event(9) + " \n" + R"({"type":"tr)");
    auto queue = makeQueue();
    EXPECT_EQ(queue->eventCount(), 4u);
    const auto [records, skipped] = sendable(*queue);
    EXPECT_EQ(records, (std::vector<std::string>{event(1), event(4), event(6), event(9) + " "}));
    EXPECT_EQ(skipped, 8u);
    EXPECT_TRUE(logged("skipped 4 damaged records"));
}

TEST_F(EventQueueTest, RecordsKeepTheirChecksumFromOneVersionToTheNext) {
    // A record as an earlier build wrote it: the CRC-32 of its JSON text, in lowercase hexadecimal.
    EXPECT_EQ(encodeRecord(event(1)), "931c985e " + event(1) + "\n");
    write("00000000000000000001-00000000000000aa.batch", "931c985e " + event(1) + "\n");
    auto queue = makeQueue();
    const auto [records, skipped] = sendable(*queue);
    EXPECT_EQ(records, (std::vector<std::string>{event(1)}));
    EXPECT_EQ(skipped, 0u);
}

TEST_F(EventQueueTest, AShortWriteIsCutBackAndReportedWithItsCause) {
    struct Case {
        const char* name;
        std::optional<std::size_t> firstWrite;  // bytes the second event's write takes before failing
        int truncateError;
    };
    const Case cases[] = {
        {"nothingWritten", 0, 0},
        {"partOfTheRecord", 11, 0},
        {"partOfTheRecordAndTheFileCannotBeCut", 11, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        auto files = std::make_shared<ScriptedQueueFileSystem>();
        auto queue = makeQueue(files);
        ASSERT_EQ(queue->append(event(1)).status, EventQueue::AppendResult::Status::queued);
        files->writes = {c.firstWrite};
        if (c.firstWrite != 0u) files->writes.push_back(0u);  // the rest of the record then fails
        files->failTruncate = c.truncateError;
        const auto failed = queue->append(event(2));
        EXPECT_EQ(failed.status, EventQueue::AppendResult::Status::failed);
        EXPECT_NE(failed.problem.find("No space left on device"), std::string::npos) << failed.problem;
        ASSERT_EQ(queue->append(event(3)).status, EventQueue::AppendResult::Status::queued);
        queue->closeOpenBatch();
        EXPECT_EQ(queue->eventCount(), 2u);
        const auto [records, skipped] = sendable(*queue);
        EXPECT_EQ(records, (std::vector<std::string>{event(1), event(3)}));
        EXPECT_EQ(skipped, c.truncateError ? 1u : 0u);  // the torn line ends its own batch
    }
}

TEST_F(EventQueueTest, AFolderThatCannotBeWrittenSaysSo) {
    auto files = std::make_shared<ScriptedQueueFileSystem>();
    files->failDirectories = EROFS;
    files->failCreation = EROFS;
    auto queue = makeQueue(files);
    EXPECT_TRUE(logged("cannot create the queue folder " + folder() + ": Read-only file system"));
    const auto result = queue->append(event(1));
    EXPECT_EQ(result.status, EventQueue::AppendResult::Status::failed);
    EXPECT_NE(result.problem.find("cannot create a queue file in " + folder() + ": Read-only file system"),
              std::string::npos)
        << result.problem;
    EXPECT_EQ(queue->append(std::string(600 * 1024, ' ')).status, EventQueue::AppendResult::Status::tooLarge);
}

TEST_F(EventQueueTest, QueuesSharingAFolderNeverTakeEachOthersBatches) {
    // Two queues on one folder behave as two processes: each holds its own files' locks.
    auto first = makeQueue();
    ASSERT_EQ(first->append(event(1)).status, EventQueue::AppendResult::Status::queued);
    auto second = makeQueue();  // starts while the first fills its open batch: leaves it alone
    EXPECT_EQ(second->eventCount(), 0u);
    ASSERT_EQ(second->append(event(2)).status, EventQueue::AppendResult::Status::queued);
    ASSERT_EQ(first->append(event(3)).status, EventQueue::AppendResult::Status::queued);
    first->closeOpenBatch();
    second->closeOpenBatch();
    EXPECT_EQ(files().size(), 2u);

    auto third = makeQueue();  // sees both closed batches
    const auto seen = third->closedBatches();
    ASSERT_EQ(seen.size(), 2u);
    auto claimed = first->claim(first->closedBatches().front());
    ASSERT_TRUE(claimed.has_value());
    EXPECT_EQ(std::vector<std::string>(claimed->records().begin(), claimed->records().end()),
              (std::vector<std::string>{event(1), event(3)}));
    const auto same =
        std::find_if(seen.begin(), seen.end(), [&](const auto& b) { return b.path == claimed->batch().path; });
    ASSERT_NE(same, seen.end());
    EXPECT_FALSE(third->claim(*same).has_value());  // the first is sending it
    first->remove(std::move(*claimed));
    const auto [records, skipped] = sendable(*third);  // the batch the first sent is forgotten
    EXPECT_EQ(records, (std::vector<std::string>{event(2)}));
    EXPECT_EQ(third->closedBatches().size(), 1u);
}

// A send a process cut off (it ended with its claim and the batch's mark) is told to the next claim of
// the batch, by a queue of another process, and only then: not while the process sending it runs,
// nor after a send that ended, in either format. Splitting or removing the batch takes its mark away;
// a queue starting removes the marks of batches that are gone and counts none as a stray entry.
TEST_F(EventQueueTest, ASendCutOffIsToldToTheNextClaimOfItsBatch) {
    auto first = makeQueue();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(first->append(event(i)).status, EventQueue::AppendResult::Status::queued);
    first->closeOpenBatch();
    write("0000000000000009.batch", event(9) + "\n");            // of the earlier format
    write("00000000000000000042-00000000000000ab.sending", "");  // of a batch delivered since
    auto queue = makeQueue();
    EXPECT_FALSE(logged("not its batches"));
    EXPECT_FALSE(files().contains("00000000000000000042-00000000000000ab.sending"));
    const auto batches = queue->closedBatches();
    ASSERT_EQ(batches.size(), 2u);
    {
        // A send that ended leaves no mark.
        auto claim = queue->claim(batches[0]);
        ASSERT_TRUE(claim);
        EXPECT_FALSE(claim->interrupted());
        queue->beginSending(*claim);
        EXPECT_TRUE(files().contains(sendingMarkName(batches[0].name)));
        queue->endSending(*claim);
        EXPECT_FALSE(files().contains(sendingMarkName(batches[0].name)));
    }
    for (const auto& batch : batches) {
        auto claim = queue->claim(batch);
        ASSERT_TRUE(claim);
        EXPECT_FALSE(claim->interrupted());
        queue->beginSending(*claim);
        auto other = makeQueue();  // starts while the send runs: keeps the mark, cannot claim the batch
        EXPECT_TRUE(files().contains(sendingMarkName(batch.name)));
        EXPECT_FALSE(other->claim(batch));
    }  // each claim goes without its send ending: as the process ends
    queue.reset();

    auto next = makeQueue();
    for (const auto& batch : next->closedBatches()) {
        auto claim = next->claim(batch);
        ASSERT_TRUE(claim);
        EXPECT_TRUE(claim->interrupted());
        if (batch.name.format == RecordFormat::plain) {
            next->remove(std::move(*claim));
        } else {
            EXPECT_TRUE(next->split(std::move(*claim)));
        }
    }
    const auto left = files();
    EXPECT_EQ(left.size(), 2u);  // the halves, and no mark
    for (const auto& name : left) EXPECT_TRUE(name.ends_with(".batch")) << name;
    for (const auto& batch : next->closedBatches()) EXPECT_FALSE(next->claim(batch)->interrupted());
}

TEST_F(EventQueueTest, ARequestBodyJoinsTheIntactRecordsOfABatchInOrder) {
    const std::string damaged = "00000000 " + event(9) + "\n";  // its checksum does not hold
    const std::string bigStart(40, '[');                        // more than the buffer keeps room for
    struct Case {
        const char* what;
        std::string name;
        std::string text;
        std::string before;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"current format, damaged and torn records skipped", "00000000000000000001-00000000000000aa.batch",
         encodeRecord(event(1)) + damaged + encodeRecord(event(2)) + encodeRecord(event(3)).substr(0, 12), "[",
         "[" + event(1) + "," + event(2) + "]"},
        {"earlier format, records one byte apart", "0000000000000001.batch", "{}\n{\"a\":1}\n\n{}\n",
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[{},{\"a\":1},{}]"},
        {"a start longer than the room kept", "00000000000000000001-00000000000000aa.batch",
         encodeRecord(event(1)) + encodeRecord(event(2)), bigStart, bigStart + event(1) + "," + event(2) + "]"},
        {"nothing intact", "00000000000000000001-00000000000000aa.batch", damaged, "[", "[]"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder());
        write(c.name, c.text);
        auto queue = makeQueue();
        auto claim = queue->claim(queue->closedBatches().front());
        ASSERT_TRUE(claim.has_value()) << c.what;
        const auto body = claim->takeJoinedRecords(c.before, ',', "]");
        EXPECT_EQ(std::string(body.begin(), body.end()), c.expected) << c.what;
        EXPECT_TRUE(claim->records().empty()) << c.what;
    }
}

TEST_F(EventQueueTest, TheOpenBatchOfAProcessThatIsGoneIsClosedAsItIs) {
    write("00000000000000000003-00000000000000bb.open", encodeRecord(event(1)) + encodeRecord(event(2)).substr(0, 9));
    write("0000000000000004.open", event(3) + "\n" + R"({"ty)");
    write("00000000000000000005-00000000000000cc.open", "");
    auto queue = makeQueue();
    EXPECT_EQ(files(),
              (std::set<std::string>{"00000000000000000003-00000000000000bb.batch", "0000000000000004.batch"}));
    ASSERT_EQ(queue->append(event(4)).status, EventQueue::AppendResult::Status::queued);
    queue->closeOpenBatch();
    const auto [records, skipped] = sendable(*queue);
    EXPECT_EQ(records, (std::vector<std::string>{event(1), event(3), event(4)}));
    EXPECT_EQ(skipped, 2u);
    EXPECT_EQ(queue->closedBatches().back().name.sequence, 6u);  // after every number seen
}

// Makes `name` in the folder `size` bytes long without writing them (a sparse file), as its owner
// may: a batch the queue marked synced is read-only (0400), which only root could open to write.
void growTo(const std::string& path, off_t size) {
    ::chmod(path.c_str(), 0600);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST_F(EventQueueTest, AFileLargerThanABatchCanBeIsSetAsideUnread) {
    constexpr off_t kGiB = off_t{1} << 30;
    const std::string kept = "00000000000000000009-00000000000000ff.batch";
    struct Case {
        const char* what;
        std::string name;
        bool growsAfterStart;  // the file has a batch's size when the queue starts, then grows
    };
    const Case cases[] = {
        {"a closed batch", "00000000000000000001-00000000000000aa.batch", false},
        {"the open batch of a process that is gone", "00000000000000000002-00000000000000bb.open", false},
        {"the earlier format", "0000000000000003.batch", false},
        {"a batch that grows after the start", "00000000000000000004-00000000000000cc.batch", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        logs.clear();
        write(kept, encodeRecord(event(1)));
        write(c.name, encodeRecord(event(2)));
        const std::string path = folder() + "/" + c.name;
        if (!c.growsAfterStart) growTo(path, kGiB);
        const auto mark = EventPipelineTesting::PeakMemory::mark();
        auto queue = makeQueue();
        if (c.growsAfterStart) growTo(path, kGiB);
        const auto [records, skipped] = sendable(*queue);
        EXPECT_LT(EventPipelineTesting::PeakMemory::growthSince(mark), 64u << 20);
        EXPECT_EQ(records, (std::vector<std::string>{event(1)}));
        EXPECT_EQ(queue->eventCount(), 1u);
        EXPECT_EQ(files(), (std::set<std::string>{kept, c.name + ".oversized"}));
        EXPECT_TRUE(logged(c.name + " holds 1073741824 bytes, more than a batch can (" +
                           std::to_string(EventQueue::Limits{}.batchBytes + 100 * recordPrefixSize) +
                           "); it is set aside, unread, as " + c.name + ".oversized"));
    }
}

TEST_F(EventQueueTest, TheCapIsAppliedBeforeTheBatchesAreReadAndToldOnceARun) {
    // Forty batches of one event each, and a cap that keeps the newest ten of them.
    const std::string record = encodeRecord(event(100));  // every event's record has its size
    for (int i = 1; i <= 40; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%020d-00000000000000aa.batch", i);
        write(name, encodeRecord(event(100 + i)));
    }
    {
        auto queue = makeQueue(nullptr, EventQueue::Limits{.batchEvents = 1, .queueBytes = 10 * record.size() + 5});
        EXPECT_EQ(queue->eventCount(), 10u);
        for (int i = 141; i <= 145; ++i) {  // each new batch pushes the oldest out
            ASSERT_EQ(queue->append(event(i)).status, EventQueue::AppendResult::Status::queued);
        }
        EXPECT_EQ(queue->eventCount(), 10u);
        EXPECT_FALSE(logged("over its limit"));  // told when the queue ends
        const auto [records, skipped] = sendable(*queue);
        EXPECT_EQ(records.front(), event(136));
        EXPECT_EQ(records.back(), event(145));
    }
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) { return line.find("over its limit") != std::string::npos; }),
              1);
    EXPECT_TRUE(logged("the event queue went over its limit of " + std::to_string(10 * record.size() + 5) +
                       " bytes: dropped its 35 oldest batches (" + std::to_string(35 * record.size()) + " bytes)"));
}

// Without a wake-up to leave it to, a batch is on disk when the append that closes it returns: its data,
// then the folder, once the file has its closed name.
TEST_F(EventQueueTest, ABatchIsSyncedWithItsFolderBeforeTheAppendClosingItReturns) {
    auto files = std::make_shared<ScriptedQueueFileSystem>();
    auto queue = makeQueue(files, EventQueue::Limits{.batchEvents = 2});
    ASSERT_EQ(queue->append(event(1)).status, EventQueue::AppendResult::Status::queued);
    EXPECT_TRUE(files->syncs().empty());  // the open batch is not synced
    ASSERT_EQ(queue->append(event(2)).status, EventQueue::AppendResult::Status::queued);
    const auto batches = queue->closedBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(files->syncs(),
              (std::vector<std::string>{"synced " + batchFileName(batches[0].name), "synced folder queue"}));
}

// Batches closed on the caller's thread wait for one wake-up, asked for once, which syncs each of them
// still queued (a batch delivered meanwhile is not) and the folder once. The queue's end syncs nothing:
// the next queue on the folder asks for a wake-up as it starts, which syncs the batches it found that
// were never synced, and only those; a queue after it finds nothing to sync.
TEST_F(EventQueueTest, ClosedBatchesWaitForOneWakeUpThatSyncsThoseStillQueued) {
    auto files = std::make_shared<ScriptedQueueFileSystem>();
    int requests = 0;
    auto queue = makeQueue(files, EventQueue::Limits{.batchEvents = 1}, [&] {
        ++requests;
        return true;
    });
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(queue->append(event(i)).status, EventQueue::AppendResult::Status::queued);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(files->syncs().empty());
    auto batches = queue->closedBatches();
    ASSERT_EQ(batches.size(), 3u);
    queue->remove(*queue->claim(batches[0]));  // delivered before the wake-up
    queue->syncPending();
    EXPECT_EQ(files->syncs(),
              (std::vector<std::string>{"synced " + batchFileName(batches[1].name),
                                        "synced " + batchFileName(batches[2].name), "synced folder queue"}));
    ASSERT_EQ(queue->append(event(4)).status, EventQueue::AppendResult::Status::queued);
    EXPECT_EQ(requests, 2);  // a new wake-up for the batch closed after the last one
    ASSERT_EQ(queue->append(event(5)).status, EventQueue::AppendResult::Status::queued);
    queue->end();
    batches = queue->closedBatches();
    ASSERT_EQ(batches.size(), 4u);
    const std::vector<std::string> synced{"synced " + batchFileName(batches[0].name),
                                          "synced " + batchFileName(batches[1].name), "synced folder queue"};
    EXPECT_EQ(files->syncs(), synced);
    EXPECT_EQ(requests, 2);
    queue.reset();

    auto next = makeQueue(files, EventQueue::Limits{.batchEvents = 1}, [&] {
        ++requests;
        return true;
    });
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(files->syncs(), synced);  // not while it starts
    next->syncPending();
    auto expected = synced;
    expected.push_back("synced " + batchFileName(batches[2].name));
    expected.push_back("synced " + batchFileName(batches[3].name));
    expected.push_back("synced folder queue");
    EXPECT_EQ(files->syncs(), expected);
    next.reset();

    auto third = makeQueue(files, EventQueue::Limits{.batchEvents = 1}, [&] {
        ++requests;
        return true;
    });
    EXPECT_EQ(requests, 3);  // nothing to sync: no wake-up
    third->syncPending();
    EXPECT_EQ(files->syncs(), expected);
    EXPECT_EQ(third->closedBatches().size(), 4u);
}

// A queue whose wake-up cannot be asked for (its pipeline is gone) syncs each batch as it closes.
TEST_F(EventQueueTest, ABatchWhoseWakeUpCannotBeAskedForIsSyncedAtOnce) {
    auto files = std::make_shared<ScriptedQueueFileSystem>();
    auto queue = makeQueue(files, EventQueue::Limits{.batchEvents = 1}, [] { return false; });
    ASSERT_EQ(queue->append(event(1)).status, EventQueue::AppendResult::Status::queued);
    EXPECT_EQ(files->syncs(), (std::vector<std::string>{"synced " + batchFileName(queue->closedBatches()[0].name),
                                                        "synced folder queue"}));
}

// The queue's end never waits for the disk: not for a wake-up syncing on another thread (held in the
// sync of the first batch here), nor for the batch it closes itself, which the sync running elsewhere
// takes once it is done with the first.
TEST_F(EventQueueTest, TheEndNeverWaitsForTheDisk) {
    auto files = std::make_shared<ScriptedQueueFileSystem>();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    files->onSyncData = [&](const std::string&) {
        std::unique_lock lock(mutex);
        if (held) return;
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    int requests = 0;
    auto queue = makeQueue(files, EventQueue::Limits{.batchEvents = 1}, [&] {
        ++requests;
        return true;
    });
    ASSERT_EQ(queue->append(event(1)).status, EventQueue::AppendResult::Status::queued);
    std::thread wakeUp([&] {
        queue->syncPending();  // held in the sync of the first batch
        queue->syncPending();  // then the one the end closed
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    ASSERT_EQ(queue->append(event(2)).status, EventQueue::AppendResult::Status::queued);
    queue->end();  // would never return if it waited for the held sync
    files->tell("ended");
    EXPECT_EQ(requests, 2);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    wakeUp.join();
    const auto batches = queue->closedBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(files->syncs(),
              (std::vector<std::string>{"ended", "synced " + batchFileName(batches[0].name), "synced folder queue",
                                        "synced " + batchFileName(batches[1].name), "synced folder queue"}));
}

// The open batch of a process that is gone is closed as the queue starts, and synced by the wake-up,
// not by the start.
TEST_F(EventQueueTest, ABatchLeftOpenIsSyncedByTheWakeUpNotAsTheQueueStarts) {
    write("00000000000000000003-00000000000000aa.open", encodeRecord(event(1)));
    auto files = std::make_shared<ScriptedQueueFileSystem>();
    int requests = 0;
    auto queue = makeQueue(files, {}, [&] {
        ++requests;
        return true;
    });
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(files->syncs().empty());
    ASSERT_EQ(queue->closedBatches().size(), 1u);
    queue->syncPending();
    EXPECT_EQ(files->syncs(),
              (std::vector<std::string>{"synced 00000000000000000003-00000000000000aa.batch", "synced folder queue"}));
}

// A batch found unsynced is marked synced (made read-only) once synced only where it is the queue's
// own: one with another name elsewhere (a hard link the folder's owner made to a file of theirs or
// another user's), or a file of another user's, keeps its mode; the queue's own batches are marked.
TEST_F(EventQueueTest, OnlyTheQueuesOwnBatchesAreMarkedSynced) {
    const std::string own = "00000000000000000001-00000000000000aa.batch";
    const std::string linked = "00000000000000000002-00000000000000bb.batch";
    const std::string others = "00000000000000000003-00000000000000cc.batch";
    write(own, encodeRecord(event(1)));
    const TestSupport::TemporaryFolder elsewhere;
    const fs::path linkedFile = elsewhere.write("linked", encodeRecord(event(2)));
    ASSERT_EQ(::chmod(linkedFile.c_str(), 0644), 0);
    fs::create_hard_link(linkedFile, folder() + "/" + linked);
    std::optional<std::string> missing =
        ::geteuid() == 0 ? TestSupport::missingRootOver({4545}, {4546}) : "a file of another user's needs root";
    if (!missing) {
        write(others, encodeRecord(event(3)));
        ASSERT_EQ(::chown((folder() + "/" + others).c_str(), 4545, 4546), 0);
        ASSERT_EQ(::chmod((folder() + "/" + others).c_str(), 0644), 0);
    }

    const auto queue = makeQueue();

    const auto modeOf = [](const std::string& path) {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    EXPECT_EQ(modeOf(folder() + "/" + own), 0400u);
    EXPECT_EQ(modeOf(linkedFile), 0644u);
    EXPECT_EQ(elsewhere.read("linked"), encodeRecord(event(2)));
    if (!missing) EXPECT_EQ(modeOf(folder() + "/" + others), 0644u);
    EXPECT_EQ(queue->closedBatches().size(), missing ? 2u : 3u);
    if (missing) GTEST_SKIP() << "the batch of another user's was not tried: " << *missing;
}

}  // namespace
}  // namespace EventPipeline::detail
