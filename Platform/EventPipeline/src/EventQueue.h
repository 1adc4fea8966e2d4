// EventQueue: the pipeline's durable queue of events, as batch files in one folder that several
// processes may share (QueueRecord.h gives the names and the record format).
//
// Each record is appended with a single write to this queue's open batch; it is in the file (the
// kernel's copy survives the process being killed) when `append` returns. A write that stops short
// is cut back to the last whole record, and the event reported as not queued with its cause. A batch
// is closed when it reaches its event or byte limit, or when the pipeline sends: renamed to its
// closed name (never over another file), then synced to disk, the queue's own files only (each
// closed batch's data, then the folder that holds their names; never a sync of the whole file
// system, which would write out and wait for every other program's data too). A queue given
// `requestSync` leaves the syncing to a later `syncPending` off the caller's thread, which takes every
// batch closed meanwhile; without one, a batch is synced as it closes. `end` never waits for the disk:
// what waits for its sync then is in the files (the kernel's copy), and the next queue on the folder
// syncs, the same way, every batch it finds that was never synced, so only the protection against
// power loss waits for the next process. A synced batch file is made read-only, which tells the queues
// after it to leave it alone: a backlog is not synced again at every start.
//
// Processes never take each other's files: a new batch is created under a name no other file has
// (exclusive creation; the random tag keeps processes apart), and each process holds a lock on the
// open batch it fills and on the closed batch it sends. At start, the open batches of processes that
// are gone (unlocked) are closed as they are, never appended to; those of running processes are
// left alone. Closed batches are sent oldest first, each by one process at a time; a damaged record
// (torn, failing its checksum, or not one JSON object) is skipped and counted, never a reason to drop
// the batch. Names that are not the queue's own, and anything that is not a regular file, are
// ignored. Sequence numbers never wrap: once the last one is reached, new batches keep it, apart by
// their tags. A process marks a closed batch while it sends it (`beginSending`); a mark left behind
// tells the next process to claim the batch that a send of it was cut off: the process ended first,
// at the end of its time or killed (`Claim::interrupted`). Marks of batches that are gone are
// removed as a queue starts. Beyond the byte cap the oldest closed batches are removed, told in one
// log line when the queue ends. No file is read whole on trust: one larger than a batch can be (a damaged disk,
// another program) is renamed out of the queue's names unread, with a log line, and at start the cap
// applies to the files' sizes before the batches it keeps are read. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QueueFileSystem.h"
#include "QueueRecord.h"

namespace EventPipeline::detail {

class EventQueue {
public:
    struct Limits {
        unsigned batchEvents = 100;
        std::uint64_t batchBytes = 500 * 1024;  // of the JSON texts of one batch
        std::uint64_t queueBytes = 32ull * 1024 * 1024;
    };
    using Log = std::function<void(bool warning, const std::string& message)>;
    // Asks for a call of `syncPending` later, off the caller's thread (made with the queue's lock
    // held: it must not call into the queue itself); returns false when it cannot, and the queue
    // syncs the batch at once. Asked when a batch closes and none was waiting for its sync.
    using RequestSync = std::function<bool()>;

    // What became of an event handed to `append`.
    struct AppendResult {
        enum class Status {
            queued,    // its record is in the open batch
            tooLarge,  // it alone exceeds a batch
            failed,    // the disk refused it; `problem` says why
        };
        Status status = Status::queued;
        std::string problem;
    };

    // A closed batch: its name and file, and whether this queue wrote it.
    struct Batch {
        BatchName name;
        std::string path;
        Writer writer = Writer::other;
    };

    // A closed batch this process sends: its lock is held, and its records read, until it is
    // removed or released (destroyed).
    class Claim {
    public:
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        ~Claim();
        const Batch& batch() const { return batch_; }
        // The JSON texts of the records that count, in order (views into the file's text).
        const std::vector<std::string_view>& records() const { return records_; }
        // How many lines were skipped as damaged.
        std::size_t skipped() const { return skipped_; }
        // Whether a process began sending this batch and ended before the send did (the mark of
        // `beginSending` was left): the batch could not go in the time that process had.
        bool interrupted() const { return interrupted_; }
        // Returns `before`, the records joined by `separator`, then `after`, put together in place in
        // the buffer the file was read into, so a batch's records are never copied into a second one.
        // Empties `records()`; the claim keeps its batch and lock.
        std::vector<std::uint8_t> takeJoinedRecords(std::string_view before, char separator, std::string_view after);

    private:
        friend class EventQueue;
        Claim() = default;
        Batch batch_;
        int fd_ = -1;
        // The file's text, after `kHeadroom` bytes of room for what `takeJoinedRecords` puts first.
        std::vector<std::uint8_t> text_;
        std::vector<std::string_view> records_;
        std::size_t skipped_ = 0;
        bool interrupted_ = false;
    };

    EventQueue(std::string directory, Limits limits, Log log, RequestSync requestSync = nullptr,
               std::shared_ptr<QueueFileSystem> files = nullptr);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Appends the record of one event, given as its JSON text.
    AppendResult append(std::string_view json);
    // Appends the record of one event, given as its whole record line (see `completeRecord`).
    AppendResult appendRecord(std::string_view line);
    // Closes the open batch if it holds anything.
    void closeOpenBatch();
    // Closes the open batch and tells what the cap dropped in this run (also done when destroyed); it
    // neither syncs nor waits for a sync running elsewhere (see above).
    void end();
    // Returns the closed batches, oldest first.
    std::vector<Batch> closedBatches() const;
    // Claims a closed batch for sending and reads it; none when another process is sending it, or
    // when it is gone (it is then forgotten).
    std::optional<Claim> claim(const Batch& batch);
    // Marks the claimed batch as being sent, until it is removed or split, or `endSending`: a process
    // that ends first leaves the mark, which the next claim of the batch tells (`Claim::interrupted`).
    // Not synced: a mark lost with the power only has the batch sent whole once more.
    void beginSending(const Claim& claim);
    // Takes back the mark of `beginSending`: the batch was sent, and stays.
    void endSending(const Claim& claim);
    // Removes a claimed batch once it has been delivered (or refused for good).
    void remove(Claim claim);
    // Replaces a claimed batch of two or more records by two batches, its first and second half, with
    // its sequence number, so they are sent before the batches after it (written and synced before it
    // is removed); returns whether it did. The batch stays as it was when it holds one record or the
    // halves cannot be written.
    bool split(Claim claim);
    // Syncs the closed batches of this queue that wait for it: each file's data, then the folder, so
    // their names last too (a batch removed meanwhile is skipped). One run at a time: a call made
    // while another runs waits for it, then syncs what closed since.
    void syncPending();
    // Returns the events in closed batches plus those in the open one.
    std::size_t eventCount() const;
    // Returns the most batches the folder can hold under the cap: each holds at least one record of
    // the smallest JSON object.
    std::uint64_t mostBatches() const;
    // Returns whether the folder holds a regular file named `name`.
    bool holdsFile(const std::string& name) const;

private:
    struct Closed {
        Batch batch;
        std::uint64_t bytes = 0;
        std::size_t events = 0;
    };
    using Key = std::pair<std::uint64_t, std::string>;  // sequence, tag: oldest first

    void scan();
    // The names in the queue's folder.
    std::vector<std::string> namesInFolder() const;
    std::optional<std::pair<Batch, std::uint64_t>> adoptOrphan(const BatchName& name, const std::string& path);
    // The most bytes a batch file can hold under the limits: anything larger is not a batch.
    std::uint64_t largestBatchFile() const;
    // Removes the mark of `beginSending` of the batch `name`, if any.
    void removeSendingMark(const BatchName& name);
    // Moves a file too large to be a batch away from the queue's names, unread, with a log line.
    void setAside(const std::string& path, std::uint64_t bytes);
    void addClosedLocked(Batch batch, std::uint64_t bytes, std::size_t events);
    AppendResult openLocked();
    // Writes `records` as a closed batch named `name`, synced; returns its size, or none (logged).
    std::optional<std::uint64_t> writeClosedBatch(const BatchName& name, const std::vector<std::string_view>& records);
    void closeLocked();
    // Syncs the data of each file of `paths` that still exists, then the queue's folder.
    void syncFiles(const std::vector<std::string>& paths);
    // Forgets a batch that is gone for its sync.
    void dropPendingSyncLocked(const std::string& path);
    void enforceCapLocked();
    void logDropsLocked();
    std::uint64_t takeSequenceLocked();
    std::string newTag();
    std::string pathOf(const BatchName& name) const;

    std::string directory_;
    // The folder as it was judged when the queue opened it: every file is made, read, renamed and
    // removed in it (none when it could not be opened: nothing is queued).
    Foundation::DataFolder folder_;
    std::error_code folderError_;  // why there is no folder
    Limits limits_;
    Log log_;
    RequestSync requestSync_;
    std::shared_ptr<QueueFileSystem> files_;
    mutable std::mutex mutex_;
    // The closed batches of this queue not yet synced, oldest first (under `mutex_`).
    std::vector<std::string> pendingSyncs_;
    // Held by a run of `syncPending`, so that `end` waits for one running elsewhere.
    std::mutex syncRun_;
    std::mt19937_64 random_;
    std::uint64_t nextSequence_ = 1;
    bool sequenceExhausted_ = false;
    int openFd_ = -1;
    BatchName openName_;
    unsigned openEvents_ = 0;
    std::uint64_t openBytes_ = 0;  // of the open file: where its last whole record ends
    std::uint64_t openSize_ = 0;   // of its events as sent: their JSON texts and separators
    std::map<Key, Closed> closed_;
    std::uint64_t closedBytes_ = 0;
    // What the cap dropped in this run, told in one line when the queue ends.
    struct {
        std::size_t batches = 0;
        std::uint64_t bytes = 0;
    } dropped_;
};

}  // namespace EventPipeline::detail
