// Fuzzes the analytics queue's folder as another process or a damaged disk leaves it: batch files of
// the current and the earlier format (closed or still open), names that are not the queue's, folders
// named like batches, and arbitrary bytes inside. Nothing may crash; every record the queue would
// send must be one complete JSON object (so every body is valid JSON); the count of queued events
// must match what is read; and an event appended afterwards must be read exactly once, next to every
// record that was there before (nothing overwritten). The folder lives in a temporary folder,
// removed at exit.
//
// Input: entries of [kind byte][length, 2 bytes little-endian][bytes]. The kind picks the entry's
// name (kind % 8): 0 a closed batch, 1 an open batch, 2 and 3 the same in the earlier format, 4 a
// name that is not the queue's, 5 a folder named like a batch, 6 a closed batch at the last sequence
// number, 7 a closed batch whose lines are each stored as a record with a correct checksum; the
// next byte after the length, when present, numbers it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "EventQueue.h"
#include "FuzzSupport.hpp"

namespace FuzzEventQueueTarget {

namespace fs = std::filesystem;

// The real file system, whose syncs do nothing: what is read back is the same, much sooner.
class UnsyncedFileSystem final : public EventPipeline::detail::QueueFileSystem {
public:
    Foundation::DataFolder openDirectory(const std::string& directory, std::error_code& error) override {
        return real_->openDirectory(directory, error);
    }
    int createExclusive(const Foundation::DataFolder& folder, const std::string& name) override {
        return real_->createExclusive(folder, name);
    }
    long write(int fd, std::string_view bytes) override { return real_->write(fd, bytes); }
    int truncate(int fd, std::uint64_t size) override { return real_->truncate(fd, size); }
    int syncData(int) override { return 0; }
    int syncDirectory(int) override { return 0; }

private:
    std::shared_ptr<EventPipeline::detail::QueueFileSystem> real_ = EventPipeline::detail::posixQueueFileSystem();
};

const fs::path& folder() {
    static const fs::path& made = *new fs::path(VurizFuzz::temporaryFolder("fuzz-event-queue"));
    return made;
}

std::string nameOf(unsigned kind, unsigned number) {
    using EventPipeline::detail::BatchName;
    using EventPipeline::detail::BatchState;
    using EventPipeline::detail::RecordFormat;
    static const char* const odd[] = {"1.batch",
                                      "18446744073709551615.batch",
                                      "x.batch",
                                      ".batch",
                                      "00000000000000000001-ABCDEF0123456789.batch",
                                      "0000000000000001.batch.tmp"};
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016x", number * 2654435761u);
    switch (kind % 8) {
        case 0:
        case 5:
        case 7:
            return batchFileName(BatchName{number, tag, RecordFormat::checksummed, BatchState::closed});
        case 1:
            return batchFileName(BatchName{number, tag, RecordFormat::checksummed, BatchState::open});
        case 2:
            return batchFileName(BatchName{number, "", RecordFormat::plain, BatchState::closed});
        case 3:
            return batchFileName(BatchName{number, "", RecordFormat::plain, BatchState::open});
        case 4:
            return odd[number % (sizeof odd / sizeof *odd)];
        default:
            return batchFileName(
                BatchName{18446744073709551615ull, tag, RecordFormat::checksummed, BatchState::closed});
    }
}

// Every record the queue would send now, in order; aborts on one that is not a complete JSON object.
std::vector<std::string> sendable(EventPipeline::detail::EventQueue& queue) {
    std::vector<std::string> records;
    for (const auto& batch : queue.closedBatches()) {
        auto claim = queue.claim(batch);
        if (!claim) VurizFuzz::fail("a batch of this queue alone could not be claimed", batch.path);
        std::string body = "{\"batch\":[";
        for (const auto record : claim->records()) {
            if (body.back() != '[') body += ',';
            body += record;
            records.emplace_back(record);
        }
        body += "]}";
        if (!nlohmann::json::accept(body)) VurizFuzz::fail("a body is not JSON", body);
        for (const auto& record : records) {
            if (record.empty() || record.front() != '{' || record.find('\0') != std::string::npos ||
                !nlohmann::json::accept(record)) {
                VurizFuzz::fail("a record is not one complete JSON object", record);
            }
        }
    }
    return records;
}

}  // namespace FuzzEventQueueTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FuzzEventQueueTarget;
    std::error_code ignored;
    const fs::path queueFolder = folder() / "queue";
    fs::remove_all(queueFolder, ignored);
    fs::create_directories(queueFolder);
    std::size_t at = 0;
    for (int entries = 0; at + 3 <= size && entries < 32; ++entries) {
        const unsigned kind = data[at];
        const std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8);
        at += 3;
        const std::string_view bytes(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += bytes.size();
        const unsigned number = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front());
        const fs::path path = queueFolder / nameOf(kind, number);
        if (kind % 8 == 5) {
            fs::create_directories(path, ignored);
            continue;
        }
        std::string text(bytes);
        if (kind % 8 == 7) {  // intact checksums over whatever the lines hold
            text.clear();
            std::string_view rest = bytes;
            while (!rest.empty()) {
                const auto end = std::min(rest.find('\n'), rest.size());
                text += EventPipeline::detail::encodeRecord(rest.substr(0, end));
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    EventPipeline::detail::EventQueue queue(
        queueFolder.string(), {}, [](bool, const std::string&) {}, nullptr, std::make_shared<UnsyncedFileSystem>());
    auto before = sendable(queue);
    if (before.size() != queue.eventCount()) {
        VurizFuzz::fail("the queued event count differs from what is read",
                        std::to_string(queue.eventCount()) + " counted, " + std::to_string(before.size()) + " read");
    }
    const std::string event = R"({"type":"track","messageId":"fuzz-appended"})";
    if (queue.append(event).status != EventPipeline::detail::EventQueue::AppendResult::Status::queued) {
        VurizFuzz::fail("an event could not be appended", "");
    }
    queue.closeOpenBatch();
    auto after = sendable(queue);
    before.push_back(event);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (after != before) VurizFuzz::fail("records were lost, repeated or overwritten by an append", "");
    return 0;
}
