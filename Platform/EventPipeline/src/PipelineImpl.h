// The pipeline's inner state, shared by its steps: the envelope of new events (Envelope.cpp), the
// identity (Identity.cpp), the queue and its upload with back-off (Upload.cpp), the remote settings
// (RemoteSettings.cpp) and the application lifecycle events (Lifecycle.cpp). Pipeline.cpp holds
// the public operations and the running state.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "Dispatch/SerialQueue.h"
#include "EventPipeline/Pipeline.h"
#include "EventJSON.h"
#include "EventQueue.h"
#include "FailingRecord.h"
#include "Foundation/Clock.h"
#include "Foundation/ObservationToken.h"
#include "HTTP/Session.h"

namespace EventPipeline {

struct Pipeline::Impl : std::enable_shared_from_this<Pipeline::Impl> {
    Configuration config;
    std::string storage;
    // The storage folder as it was judged when the pipeline started: its small files are read and
    // written in it (a closed folder when it could not be opened: nothing is kept on disk).
    std::shared_ptr<const Foundation::DataFolder> storageFolder = std::make_shared<Foundation::DataFolder>();
    std::shared_ptr<Dispatch::Scheduler> scheduler;
    std::shared_ptr<Foundation::Clock> clock;
    std::shared_ptr<AnonymousIdGenerator> generator;
    Foundation::AnyValue::Dictionary context;
    // The same context and its JSON text, written once: copied into the record of every event whose
    // context no step changed.
    detail::WrittenContext writtenContext;

    mutable std::mutex stateMutex;
    std::string anonymousId;
    std::optional<std::string> userId;
    std::optional<Foundation::AnyValue::Dictionary> traits;

    mutable std::mutex pluginsMutex;
    std::vector<std::shared_ptr<Plugin>> plugins;
    // The collector destination: handed each event as it is, without the copy other destinations get.
    const Plugin* collector = nullptr;

    mutable std::mutex settingsMutex;
    Settings settings;

    mutable std::mutex runMutex;
    mutable std::condition_variable runChanged;
    bool waitingForSettings = true;
    std::set<const Plugin*> paused;

    std::unique_ptr<detail::EventQueue> queue;
    std::atomic<unsigned> sinceFlush{0};
    std::shared_ptr<Dispatch::SerialQueue> work;
    std::shared_ptr<HTTP::Session> session;

    std::mutex timerMutex;
    std::shared_ptr<Dispatch::ScheduledAction> timer;

    // The queue's closed batches are synced on `syncQueue`, together, `kSyncDelay` after the first of
    // them closes (a batch delivered by then is gone, and skipped), or soon when a send fails; the
    // flushes of the small files are made there too. Whatever waits for the disk waits there, never on `work`
    // (a slow disk would hold the answer to a batch until after a short-lived host has ended, and the
    // next process would send the batch again) nor as the pipeline ends.
    std::shared_ptr<Dispatch::SerialQueue> syncQueue;
    void scheduleSync();
    void runPendingSyncs();
    // Replaces the small file `name` of the storage folder (identity, settings, back-off, failing
    // batches) with `text` at once, atomically, and leaves its flush to disk to `syncQueue`: the
    // caller never waits for the disk, and a process ending first leaves the file written, only not
    // yet safe from power loss.
    std::error_code saveFile(const std::string& text, const std::string& name) const;
    // Returns the small file `name` of the storage folder, none when it cannot be read or holds more
    // than `limit` bytes.
    std::optional<std::string> readFile(const std::string& name, std::size_t limit) const;
    // Removes the small file `name` of the storage folder.
    void removeFile(const std::string& name) const;

    // Set as the pipeline is destroyed: no round starts after it.
    std::atomic<bool> ended{false};

    // Sending state: touched only on `work`.
    bool uploading = false;
    std::vector<std::function<void(FlushReport)>> completions;
    FlushReport report;
    std::vector<detail::EventQueue::Batch> roundBatches;  // what this round still has to try, newest first
    std::set<std::string> roundTried;                     // the files this round has tried
    // Single events whose send a process before cut off: they go once the rest of the round has gone
    // (`roundLast`, oldest first), each once (`roundPutLast`).
    std::vector<detail::EventQueue::Batch> roundLast;
    std::set<std::string> roundPutLast;
    bool roundDelivered = false;                       // a batch of this round was delivered
    unsigned roundFailures = 0;                        // batches of this round that failed since the last delivered
    std::optional<std::string> roundFailure;           // why a batch of this round last failed, kept for later
    unsigned failures = 0;                             // failed rounds in a row (saved with the back-off)
    std::shared_ptr<Dispatch::ScheduledAction> retry;  // the end of the back-off: no round before it
    std::shared_ptr<void> roundHold;                   // what `Configuration::holdForRound` gave this round
    // Batches of this round the collector answered with a 5xx: file name → events.
    std::map<std::string, std::size_t> roundServerFailures;
    // A batch answered with a 5xx in rounds that delivered others: how many such rounds, each after
    // the wait of the one before, and when its wait ends (seconds since 1970 on `clock`).
    using FailingBatch = detail::FailingBatch;
    // Those batches by file name, kept in "failing.json" of the storage folder; read at each round.
    std::map<std::string, FailingBatch> failingBatches;
    bool failingRecordRead = false;      // the last read found the file (even one without a valid entry)
    bool failingRecordRepaired = false;  // the last read dropped or cut what it could not use: to be written again
    // What a read of the record found, and the file it found it in: a file that is still the same
    // (same inode, size and times; every write renames a new one into place) is not read again.
    struct FailingRecordRead {
        std::map<std::string, FailingBatch> entries;
        bool found = false;
        bool repaired = false;
    };
    struct FileIdentity {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modified = 0, changed = 0;  // nanoseconds
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };
    std::optional<std::pair<FileIdentity, FailingRecordRead>> failingRecordFile;
    // The round that starts once the soonest of their waits has passed, and when that is.
    std::shared_ptr<Dispatch::ScheduledAction> failingRetry;
    Dispatch::Instant failingRetryDue{};
    std::mt19937_64 jitter{std::random_device{}()};

    // Application lifecycle observers (while the pipeline records those events).
    std::vector<Foundation::ObservationToken> lifecycleObservers;

    // Log lines, with the write key redacted.
    void log(LogLevel level, const std::string& message) const;

    // Identity, kept in "identity.json" of the storage folder.
    static constexpr const char* identityFile = "identity.json";
    void saveStateLocked() const;
    void restoreState();

    // Envelope and steps.
    Event makeEvent(EventType type) const;
    std::vector<std::shared_ptr<Plugin>> snapshot() const;
    void process(Event event, const Enrichment& enrichment);
    // Called by the collector destination, on the caller's thread.
    void enqueue(const Event& event);

    // Running state.
    bool isRunning() const;
    void endWait(const Plugin* plugin);

    // Upload with back-off.
    void flush(std::function<void(FlushReport)> completion);
    void startRound(std::function<void(FlushReport)> completion);
    void finishRound();
    void sendNext();
    // A batch on its way to the collector: its claim, its events, whether the head of a 2xx has made
    // it delivered already (its claim is then spent), and whether its send has ended otherwise.
    struct Sending {
        detail::EventQueue::Claim claim;
        std::size_t events = 0;
        bool delivered = false;
        bool ended = false;
    };
    // The head of the collector's answer to `sending`: a 2xx delivers it, whatever its body does.
    void onAnswerHead(Sending& sending, const HTTP::HTTPURLResponse& head);
    // The whole answer to `sending`.
    void onSent(Sending& sending, const HTTP::DataResponse& response);
    void delivered(Sending& sending);
    bool splitForNext(detail::EventQueue::Claim& claim);
    Dispatch::Duration backOff(unsigned failureCount);
    // The back-off, kept in "backoff.json" of the storage folder for the processes that follow.
    static constexpr const char* backOffFile = "backoff.json";
    void backOffAfterFailure(const std::string& reason, std::optional<Dispatch::Duration> asked);
    void endBackOff();
    void restoreBackOff();
    void scheduleRetry(Dispatch::Duration delay);
    static constexpr const char* failingBatchesFile = "failing.json";
    std::map<std::string, FailingBatch> readFailing();
    // The longest wait a failing batch's record may give: its back-off never grows past it.
    Dispatch::Duration longestFailingWait() const;
    bool isWaiting(const std::string& path);
    void countServerFailures();
    void scheduleFailingRetry(Dispatch::Duration delay);
    void scheduleTick();

    // Remote settings, kept in "settings.json" of the storage folder.
    static constexpr const char* settingsFile = "settings.json";
    void applySettings(const Settings& fresh, UpdateType type);
    void loadInitialSettings();
    void fetchSettings();
    void onSettings(const HTTP::DataResponse& response);

    // Application lifecycle events.
    void startLifecycleEvents();
};

namespace detail {

// Returns `date` as an ISO 8601 UTC time stamp with milliseconds.
std::string isoTimestamp(Foundation::Date date);
// Returns the context every event starts from: library, app, device, os, locale, time zone.
Foundation::AnyValue::Dictionary baseContext();

}  // namespace detail

}  // namespace EventPipeline
