// EventQueue: the pipeline's durable queue of events, as batch files in one folder.
//
// Events are appended, one JSON line each with a single write, to the open batch "<n>.open"; the
// line is in the file (the kernel's copy survives the process being killed) when `append` returns.
// A batch is closed when it reaches its event or byte limit, or when the pipeline sends: the file is
// renamed to "<n>.batch", then it and the folder are synced to disk by a job handed to `deferSync`
// (so the caller appending does not wait for the disk), or at once when there is none. Closed batches are read oldest
// first; a line that is cut short or not JSON (the last line of a killed process) is skipped, never
// a reason to drop the file. Open batches left by an earlier process are closed at start, never
// appended to. Beyond the byte cap the oldest closed batches are removed, with a log line.
// Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace EventPipeline::detail {

class EventQueue {
public:
    struct Limits {
        unsigned batchEvents = 100;
        std::uint64_t batchBytes = 500 * 1024;  // of the lines of one batch
        std::uint64_t queueBytes = 32ull * 1024 * 1024;
    };
    using Log = std::function<void(bool warning, const std::string& message)>;
    // Runs a job that syncs a closed batch to disk, elsewhere.
    using DeferSync = std::function<void(std::function<void()> job)>;

    // A closed batch: its sequence number and file.
    struct Batch {
        std::uint64_t sequence = 0;
        std::string path;
    };

    EventQueue(std::string directory, Limits limits, Log log, DeferSync deferSync = nullptr);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Appends one event line (without its newline). Returns false, queuing nothing, when the line
    // alone exceeds a batch or cannot be written.
    bool append(std::string_view line);
    // Closes the open batch if it holds anything.
    void closeOpenBatch();
    // Returns the closed batches, oldest first.
    std::vector<Batch> closedBatches() const;
    // Removes a closed batch (nothing when it is already gone).
    void remove(const Batch& batch);
    // Returns the events in closed batches plus those in the open one.
    std::size_t eventCount() const;

    // Returns the complete JSON lines of a batch file, in order; none when it cannot be read.
    static std::optional<std::vector<std::string>> readLines(const std::string& path);

private:
    void closeLocked();
    void enforceCapLocked();
    static void syncDirectory(const std::string& directory);

    std::string directory_;
    Limits limits_;
    Log log_;
    DeferSync deferSync_;
    mutable std::mutex mutex_;
    std::uint64_t nextSequence_ = 1;
    int openFd_ = -1;
    std::uint64_t openSequence_ = 0;
    unsigned openEvents_ = 0;
    std::uint64_t openBytes_ = 0;
    struct Closed {
        std::uint64_t bytes = 0;
        std::size_t events = 0;
    };
    std::map<std::uint64_t, Closed> closed_;
    std::uint64_t closedBytes_ = 0;
};

}  // namespace EventPipeline::detail
