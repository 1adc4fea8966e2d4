// Sending the queue to the collector: rounds of batches, one request at a time on the `work` queue
// (the body of an answer that delivered its batch may still be coming in),
// each body built from the batch's stored records as they are (they are JSON texts already), in the
// buffer the batch was read into. A batch counts as delivered once the head of the collector's own
// 2xx to it has arrived, whatever its body then does (it may trickle for ever, or stop short): the
// next batch goes then. The HTTP client announces no proxy's answer to CONNECT and no interim
// answer; a success the collector sends before it has read the batch (it may answer first and read
// after) is announced once the batch was sent whole and acknowledged, and fails the request when the
// batch does not reach the collector whole (the connection ends first, the body stops being sent,
// or none of it moves until the time-out). Such a collector cannot take that batch whole: the batch
// is split in two as for a 413, the halves sent next, down to single events, and a single event is
// kept and passed over, so it never holds back the batches after it. Any other answer counts only
// when it arrived whole. A batch whose send the process before cut off once the collector had taken
// bytes of it (it ended first, at the end of its time: a collector slower than that time, or killed)
// is split in two the same way before it is sent, so such a collector still takes the queue, half by
// half; a single event so cut off goes last in its round. A send cut off before any of the batch
// reached the collector (a connection never made) leaves the batch as it was. (Ending, the process
// resets the connection: the collector never takes whole a batch that stays queued.)
// A batch that fails does not hold back those after it: the round goes on, unless the collector
// as a whole is failing (no answer, 429, a Retry-After, or two failures in a row), and then the
// next round waits an exponential back-off with jitter, or the wait the collector asked for. The
// wait is kept in the storage folder, so the next process on it (a short-lived host) honours it
// too. A batch the collector finds too large (413) is split in two until single events remain, the
// halves sent next. A batch the collector answers with a 5xx while it takes others waits a back-off
// of its own before it is sent again, growing with each such round, while the batches after it go
// on: it stays in the queue until delivered (or until the queue's cap drops it as the oldest, like
// any other batch). Its rounds and the end of its wait are kept in "failing.json" of the storage
// folder, so later processes on it keep to the wait too; a failure within a wait that another
// process has begun counts no further round. That record holds at most an entry for each batch in
// the queue's folder, and no wait longer than a batch's back-off can grow (one further ahead is cut
// to that, and written so); an entry of a batch that has left the folder since it was written is
// dropped as it is read, the others keep their waits. A timer sends every `flushInterval`.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "PipelineImpl.h"
#include "QueueRecord.h"
#include "Support.h"

namespace EventPipeline {

using Foundation::AnyValue;

namespace {

constexpr std::string_view kBodyStart = "{\"batch\":[";
constexpr std::string_view kSentAt = "],\"sentAt\":\"";
constexpr std::string_view kBodyEnd = "\"}";
// The collector's answer to a batch says no more than its status: only its first bytes are read.
constexpr std::uint64_t kKeptAnswerBytes = 4096;

// The longest wait the pipeline keeps to: a longer Retry-After, or a saved wait that reaches further
// (a clock set back, a damaged file), is cut to it.
constexpr auto kLongestWait = std::chrono::hours(1);
// The most bytes of the saved back-off read: it is a few dozen.
constexpr std::size_t kBackOffReadLimit = 4096;
using detail::kLargestFailingEntry;
using detail::kMostCountedRounds;
using detail::kSmallestBatchFile;

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Returns the wait a Retry-After header of `response` asks for (delay-seconds or an HTTP date, cut
// to `kLongestWait`); none without a valid one.
std::optional<Dispatch::Duration> retryAfter(const HTTP::DataResponse& response, Foundation::Date now) {
    if (!response.response) return std::nullopt;
    auto value = response.response->headers.value("Retry-After");
    if (!value) return std::nullopt;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value->empty() && blank(value->back())) value->pop_back();
    value->erase(0, std::min(value->size(), value->find_first_not_of(" \t")));
    if (value->empty()) return std::nullopt;
    double seconds = 0;
    if (std::all_of(value->begin(), value->end(), [](unsigned char c) { return std::isdigit(c); })) {
        seconds = value->size() > 9 ? 1e9 : std::stod(*value);
    } else {
        const time_t at = curl_getdate(value->c_str(), nullptr);
        if (at < 0) return std::nullopt;
        seconds = std::max(0.0, static_cast<double>(at) - now.timeIntervalSince1970());
    }
    return std::min<Dispatch::Duration>(Dispatch::fromSeconds(seconds), kLongestWait);
}

}  // namespace

void Pipeline::Impl::flush(std::function<void(FlushReport)> completion) {
    sinceFlush = 0;
    queue->closeOpenBatch();
    std::weak_ptr<Impl> weak = weak_from_this();
    work->async([weak, completion = std::move(completion)]() mutable {
        if (auto self = weak.lock()) self->startRound(std::move(completion));
    });
}

// On `work`.
// A flush asked for during a back-off sends nothing either: the wait is the collector's (or its
// trouble's), and a short-lived host flushes every time.
void Pipeline::Impl::startRound(std::function<void(FlushReport)> completion) {
    if (completion) completions.push_back(std::move(completion));
    if (uploading) return;  // the round under way picks up every closed batch
    // A pipeline that has ended starts no round: its state may outlive it a moment (a sync holding
    // it), and a round cut off by its end would leave a delivered batch to be sent again.
    if (!isRunning() || retry || ended) {
        finishRound();
        return;
    }
    if (config.holdForRound) {
        roundHold = config.holdForRound();
        // The host is ending the process: a round started now would be cut off after the collector
        // took a batch but before it left the queue, and the next process would send it again.
        if (!roundHold) {
            finishRound();
            return;
        }
    }
    uploading = true;
    report = {};
    roundDelivered = false;
    roundFailures = 0;
    roundFailure.reset();
    roundServerFailures.clear();
    failingBatches = readFailing();  // what other processes recorded since the last round counts too
    sendNext();
}

// On `work`.
void Pipeline::Impl::finishRound() {
    uploading = false;
    roundBatches.clear();
    roundTried.clear();
    roundLast.clear();
    roundPutLast.clear();
    FlushReport done = report;
    done.keptBatches = static_cast<unsigned>(queue->closedBatches().size());
    report = {};
    roundHold.reset();
    auto waiting = std::move(completions);
    completions.clear();
    for (auto& completion : waiting) completion(done);
}

// On `work`: sends the oldest batch of the round that this process can claim.
void Pipeline::Impl::sendNext() {
    for (;;) {
        if (roundBatches.empty()) {
            // Batches closed while the round ran (a flush during a send) go in this round too.
            for (auto& batch : queue->closedBatches()) {
                if (!roundTried.contains(batch.path) && !isWaiting(batch.path))
                    roundBatches.push_back(std::move(batch));
            }
            if (roundBatches.empty()) roundBatches = std::exchange(roundLast, {});
            if (roundBatches.empty()) {
                // Every batch was tried: one kept after a failure, with none delivered, is the collector's trouble.
                if (roundFailure && !roundDelivered) backOffAfterFailure(*roundFailure, std::nullopt);
                countServerFailures();
                finishRound();
                return;
            }
            std::reverse(roundBatches.begin(), roundBatches.end());  // taken from the back: oldest first
        }
        const auto batch = std::move(roundBatches.back());
        roundBatches.pop_back();
        roundTried.insert(batch.path);
        auto claim = queue->claim(batch);
        if (!claim) continue;  // sent by another process, or being sent by one
        if (claim->records().empty()) {
            queue->remove(std::move(*claim));
            continue;
        }
        if (claim->interrupted()) {
            // The process before could not send it in the time it had: in two halves, the batch may go.
            const std::size_t events = claim->records().size();
            if (events > 1 && splitForNext(*claim)) {
                log(LogLevel::info, "a batch of " + std::to_string(events) +
                                        " events could not be sent in the time the process before had; it is "
                                        "split in two and sent again");
                continue;
            }
            // A single event that could not: it goes once the others of the round have gone.
            if (events == 1 && roundPutLast.insert(batch.path).second) {
                roundLast.push_back(batch);
                continue;
            }
        }
        HTTP::URLRequest request;
        request.url = detail::endpointURL(config.apiHost, "/batch");
        request.method = HTTP::HTTPMethod::post();
        request.headers.add("Content-Type", "application/json");
        request.headers.add("Authorization", "Basic " + detail::base64(config.writeKey + ":"));
        // The body is the batch's records, as stored, in a JSON array: put together where the file was read.
        const std::size_t events = claim->records().size();
        request.httpBody = claim->takeJoinedRecords(
            kBodyStart, ',', std::string(kSentAt) + detail::isoTimestamp(clock->now()) + std::string(kBodyEnd));
        request.timeoutInterval = config.requestTimeout;
        // Only the collector's own answer decides a batch's fate: another origin's (a 401 or 404 there)
        // would drop it.
        request.followsRedirectsToOtherOrigins = false;
        auto sending = std::make_shared<Sending>(Sending{std::move(*claim), events});
        std::weak_ptr<Impl> weak = weak_from_this();
        HTTP::DataResponseOptions options{.keptBodyBytes = kKeptAnswerBytes};
        options.onResponseHead = [weak, sending](const HTTP::HTTPURLResponse& head) {
            if (auto self = weak.lock()) self->onAnswerHead(*sending, head);
        };
        // The batch is marked as being sent only once the collector (or the proxy on the way) has taken
        // bytes of it: a send cut off before, while the connection was still being made (a network that
        // drops it, a name look-up, handshake or CONNECT that hangs), says nothing of the collector's
        // speed, and the next process sends the batch whole again instead of halving it.
        options.onBodyMoving = [weak, sending] {
            if (auto self = weak.lock(); self && !sending->delivered && !sending->ended) {
                self->queue->beginSending(sending->claim);
            }
        };
        session->request(std::move(request))
            ->responseData(work, std::move(options), [weak, sending](HTTP::DataResponse response) {
                if (auto self = weak.lock()) self->onSent(*sending, response);
            });
        return;
    }
}

// On `work`: the collector's own 2xx, after the whole batch, is its acceptance of the batch as soon as
// its head has arrived; the batches after it go at once, whatever its body does meanwhile (of which
// only the first bytes are read, for no longer than the request's time-out).
void Pipeline::Impl::onAnswerHead(Sending& sending, const HTTP::HTTPURLResponse& head) {
    if (sending.delivered || head.statusCode < 200 || head.statusCode >= 300) return;
    delivered(sending);
    sendNext();
}

// On `work`.
void Pipeline::Impl::delivered(Sending& sending) {
    sending.delivered = true;
    queue->remove(std::move(sending.claim));
    ++report.sentBatches;
    roundDelivered = true;
    roundFailures = 0;
    endBackOff();
}

// On `work`.
void Pipeline::Impl::onSent(Sending& sending, const HTTP::DataResponse& response) {
    if (sending.delivered) return;  // by its head; the round went on then
    sending.ended = true;
    auto& claim = sending.claim;
    const std::size_t events = sending.events;
    const int status = response.response ? response.response->statusCode : 0;
    // The collector answered when the exchange ended complete (a 2xx whose head ended delivered the
    // batch above): an answer cut off after its head is no answer. Its body does not matter (an empty
    // one fails only the client's body check).
    const auto* failure = response.result.asFailure();
    const bool answered =
        response.response && (!failure || failure->kind() != HTTP::HTTPClientError::Kind::sessionTaskFailed);
    if (answered && status >= 200 && status < 300) {
        delivered(sending);
        sendNext();
        return;
    }
    if (answered && status == 413 && events > 1 && splitForNext(claim)) {
        log(LogLevel::info, "the collector found a batch of " + std::to_string(events) +
                                " events too large (413); it is split in two and sent again");
        sendNext();
        return;
    }
    if (!answered && response.earlyResponse) {
        // The collector answered before it had the batch, and the batch then never reached it whole
        // (it closed the connection, the body stopped being sent, or none of it moved until the
        // time-out): a collector that cannot take this batch whole, not one that is failing. As for a
        // 413, the batch is split in two, the halves sent next; a single event is kept, and the
        // batches after it go on.
        if (events > 1 && splitForNext(claim)) {
            log(LogLevel::info, "the collector answered a batch of " + std::to_string(events) +
                                    " events before it had it, and the batch then did not reach it whole; it "
                                    "is split in two and sent again");
            sendNext();
            return;
        }
        queue->endSending(claim);
        roundFailure = "an answer before the batch, which then did not reach the collector whole";
        log(LogLevel::info, "the collector answered a batch of " + std::to_string(events) +
                                (events == 1 ? " event" : " events") +
                                " before it had it, and the batch then did not reach it whole; it is kept, and "
                                "the batches after it are sent");
        runPendingSyncs();
        sendNext();
        return;
    }
    if (answered && status >= 400 && status < 500 && status != 429) {
        log(LogLevel::warning, "the collector refused a batch of " + std::to_string(events) + " events with status " +
                                   std::to_string(status) + "; it is dropped");
        queue->remove(std::move(claim));
        ++report.droppedBatches;
        sendNext();
        return;
    }
    queue->endSending(claim);  // the batch stays, for a later round
    // A redirect is not followed when it would drop the batch (a 301, 302 or 303 resends a POST as a
    // GET without its body) or lead where the batch must not go: worth a warning, as no retry changes it.
    if (answered && status >= 300 && status < 400) {
        log(LogLevel::warning, "the collector redirected a batch, which was not followed (status " +
                                   std::to_string(status) + "); it is kept");
    }
    if (answered && status >= 500) roundServerFailures[fileName(claim.batch().path)] = events;
    // The batch waits for a later round: on disk it goes now rather than after the delay.
    runPendingSyncs();
    ++roundFailures;
    const auto asked = answered ? retryAfter(response, clock->now()) : std::nullopt;
    const std::string reason =
        answered ? "status " + std::to_string(status) : (failure ? std::string(failure->what()) : "no answer");
    // One failure of a batch the collector answered says nothing of the batches after it.
    if (answered && status != 429 && !asked && roundFailures < 2) {
        roundFailure = reason;
        log(LogLevel::info, "sending a batch of " + std::to_string(events) + " events failed (" + reason +
                                "); it is kept, and the batches after it are sent");
        sendNext();
        return;
    }
    backOffAfterFailure(reason, asked);
    finishRound();
}

// On `work`: splits the batch of `claim` in two halves in the queue, which this round sends next, the
// first half first, before the batches after them; false (the batch stays as it was) when it cannot be
// split.
bool Pipeline::Impl::splitForNext(detail::EventQueue::Claim& claim) {
    std::set<std::string> before;
    for (const auto& batch : queue->closedBatches()) before.insert(batch.path);
    if (!queue->split(std::move(claim))) return false;
    std::vector<detail::EventQueue::Batch> halves;
    for (auto& batch : queue->closedBatches()) {
        if (!before.contains(batch.path)) halves.push_back(std::move(batch));
    }
    std::sort(halves.begin(), halves.end(),
              [](const auto& a, const auto& b) { return a.name.tag > b.name.tag; });  // taken from the back
    roundBatches.insert(roundBatches.end(), std::make_move_iterator(halves.begin()),
                        std::make_move_iterator(halves.end()));
    return true;
}

// On `work`: the next round waits the back-off of one more failure, or what the collector asked for
// when that is longer; the wait is saved for the processes that follow.
void Pipeline::Impl::backOffAfterFailure(const std::string& reason, std::optional<Dispatch::Duration> asked) {
    ++failures;
    const auto delay = std::max(backOff(failures), asked.value_or(Dispatch::Duration::zero()));
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
    log(LogLevel::info, "sending a batch failed (" + reason + "); trying again in " + std::to_string(milliseconds) +
                            " ms" + (asked ? " (as the collector asked)" : ""));
    const AnyValue::Dictionary saved{
        {"failures", static_cast<std::int64_t>(failures)},
        {"retryAt", (clock->now() + Dispatch::toSeconds(delay)).timeIntervalSince1970()},
    };
    if (auto ec = saveFile(Foundation::JSONSerialization::string(AnyValue(saved)), backOffFile)) {
        log(LogLevel::warning, "cannot save the back-off: " + ec.message());
    }
    scheduleRetry(delay);
}

// On `work`: a batch went through; the next failure starts the back-off afresh, here and in the
// processes that follow (a wait saved by another process meanwhile ends too).
void Pipeline::Impl::endBackOff() {
    failures = 0;
    removeFile(backOffFile);
}

// On `work`: the record of batches failing with a 5xx as saved, the entries this version writes
// ({"rounds": n, "retryAt": seconds since 1970}) and those of earlier ones (a bare count of rounds,
// whose batch is sent at once), of batches still queued; an unreadable record is empty. It holds at
// most an entry for each batch the queue's folder can hold: a larger file (another writer, a damaged
// disk) is not read at all, and, like one that does not parse, is replaced by what this process knows
// when its round ends (the record being the pipeline's own), as is one with entries of batches no
// longer queued, without them. A file read before and unchanged since is not read again, so a push
// parses it once and warns of a bad one once.
std::map<std::string, Pipeline::Impl::FailingBatch> Pipeline::Impl::readFailing() {
    const auto done = [this](const FailingRecordRead& read) {
        failingRecordRead = read.found;
        failingRecordRepaired = read.repaired;
        return read.entries;
    };
    const int folder = storageFolder->fd();
    const int fd =
        *storageFolder ? ::openat(folder, failingBatchesFile, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (fd < 0 && (errno == ENOENT || !*storageFolder)) {
        failingRecordFile.reset();
        return done({});
    }
    struct stat info{};
    if (fd >= 0 ? ::fstat(fd, &info) != 0 : ::fstatat(folder, failingBatchesFile, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (fd >= 0) ::close(fd);
        failingRecordFile.reset();
        return done({.found = true, .repaired = true});
    }
    const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                                static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)),
                                info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                                info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
    if (failingRecordFile && failingRecordFile->first == identity) {
        if (fd >= 0) ::close(fd);
        return done(failingRecordFile->second);
    }
    if (fd < 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        log(LogLevel::warning, "the record of failing batches is not a file that can be read; it is started afresh");
        const FailingRecordRead read{.found = true, .repaired = true};
        failingRecordFile.emplace(identity, read);
        return done(read);
    }
    // The record holds no more than an entry for each batch the queue's folder can hold, whether
    // still queued or gone since it was written (delivered by a run cut off before it wrote the
    // record again, or dropped by the cap).
    const std::uint64_t limit = kLargestFailingEntry * (config.maximumQueueBytes / kSmallestBatchFile + 1) + 2;
    FailingRecordRead read;
    if (identity.size > limit) {
        log(LogLevel::warning, "the record of failing batches holds " + std::to_string(identity.size) +
                                   " bytes, more than entries for the most batches the queue holds take (" +
                                   std::to_string(limit) + "); it is not read, and is started afresh");
        read = {.found = true, .repaired = true};
    } else {
        // Read a piece at a time, up to the size found (a file cut meanwhile parses as what it holds,
        // or not at all), keeping the entries of batches still queued only: the reading holds no more.
        std::uint64_t offset = 0;
        bool failed = false;
        const std::function<std::size_t(char*, std::size_t)> readPiece = [&](char* buffer, std::size_t size) {
            for (;;) {
                const std::size_t wanted =
                    static_cast<std::size_t>(std::min<std::uint64_t>(size, identity.size - offset));
                if (wanted == 0) return std::size_t{0};
                const ssize_t n = ::pread(fd, buffer, wanted, static_cast<off_t>(offset));
                if (n < 0 && errno == EINTR) continue;
                failed = failed || n < 0;
                if (n <= 0) return std::size_t{0};
                offset += static_cast<std::uint64_t>(n);
                return static_cast<std::size_t>(n);
            }
        };
        const std::function<bool(const std::string&)> queued = [&](const std::string& name) {
            if (name.find('/') != std::string::npos || !queue->holdsFile(name)) return false;
            const auto parsed = detail::parseBatchName(name);
            return parsed && parsed->state == detail::BatchState::closed;
        };
        // A wait never reaches past the longest a batch is given, from now: one that does (a clock set
        // back, a damaged record) is cut to it, and written so, so that it ends rather than start
        // afresh at each read.
        const auto parsed = detail::readFailingRecord(
            readPiece, clock->now().timeIntervalSince1970() + Dispatch::toSeconds(longestFailingWait()), queued);
        if (failed) {
            log(LogLevel::warning, "the record of failing batches cannot be read; it is started afresh");
            read = {.found = true, .repaired = true};
        } else {
            if (parsed.unreadable) {
                log(LogLevel::warning, "the record of failing batches is unreadable; it is started afresh");
            } else if (parsed.stale > 0) {
                log(LogLevel::info, "the record of failing batches names " + std::to_string(parsed.stale) +
                                        (parsed.stale == 1 ? " batch" : " batches") +
                                        " no longer queued; their entries are dropped");
            }
            read = {parsed.entries, true, parsed.repaired};
        }
    }
    ::close(fd);
    failingRecordFile.emplace(identity, read);
    return done(read);
}

Dispatch::Duration Pipeline::Impl::longestFailingWait() const { return config.retryMaximumDelay; }

// On `work`: whether the batch at `path` waits out the back-off of its own failures (its record's
// waits are cut to the longest one as read).
bool Pipeline::Impl::isWaiting(const std::string& path) {
    const auto found = failingBatches.find(fileName(path));
    return found != failingBatches.end() && found->second.retryAt > clock->now().timeIntervalSince1970();
}

// On `work`, at the end of a round that tried every batch it could: each batch answered with a 5xx
// in a round that delivered others counts one more round and waits the back-off of that many, unless
// it is within a wait already (another process counted this failure's round). The record keeps only
// batches still in the queue's folder, and is written only when that changes it. Other processes end
// their rounds on the same record: it is read again just before it is replaced, and what they wrote
// meanwhile is merged in (the most rounds and the later wait of each batch), so no round count or wait
// of theirs is lost.
void Pipeline::Impl::countServerFailures() {
    if (roundServerFailures.empty() && !failingRecordRead) return;
    const auto keepExisting = [&](std::map<std::string, FailingBatch>& record) {
        std::erase_if(record, [&](const auto& entry) {
            const auto name = detail::parseBatchName(entry.first);
            return !name || name->state != detail::BatchState::closed || !queue->holdsFile(entry.first);
        });
    };
    auto record = readFailing();
    const bool existed = failingRecordRead;
    const bool repaired = failingRecordRepaired;  // what it dropped or cut as read: written again without it
    const auto before = record;
    keepExisting(record);
    const double now = clock->now().timeIntervalSince1970();
    std::optional<Dispatch::Duration> soonest;
    if (roundDelivered) {
        for (const auto& [name, events] : roundServerFailures) {
            if (!queue->holdsFile(name)) continue;
            auto& entry = record[name];
            if (entry.retryAt > now) continue;
            entry.rounds = std::min(entry.rounds + 1, kMostCountedRounds);
            const auto delay = backOff(entry.rounds);
            entry.retryAt = now + Dispatch::toSeconds(delay);
            soonest = std::min(soonest.value_or(delay), delay);
            const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
            log(LogLevel::info, "the collector answered a batch of " + std::to_string(events) +
                                    " events with a server error while it took others (" +
                                    std::to_string(entry.rounds) + (entry.rounds == 1 ? " round" : " rounds") +
                                    "); it is kept and sent again in " + std::to_string(milliseconds) + " ms");
        }
    }
    roundServerFailures.clear();
    if (soonest) scheduleFailingRetry(*soonest);
    if (record == before && !repaired) {
        failingBatches = std::move(record);
        return;
    }
    // What other processes saved since the read above.
    auto latest = readFailing();
    for (const auto& [name, theirs] : latest) {
        auto [at, added] = record.try_emplace(name, theirs);
        if (added) continue;
        at->second.rounds = std::max(at->second.rounds, theirs.rounds);
        at->second.retryAt = std::max(at->second.retryAt, theirs.retryAt);
    }
    keepExisting(record);
    failingBatches = record;
    if (record == latest && failingRecordRead && !failingRecordRepaired) return;  // saved as it is already
    if (record.empty()) {
        if (existed || failingRecordRead) removeFile(failingBatchesFile);
        return;
    }
    if (auto ec = saveFile(detail::failingRecordText(record), failingBatchesFile)) {
        log(LogLevel::warning, "cannot save the record of failing batches: " + ec.message());
    }
}

// On `work`: a round starts once the soonest wait of a failing batch has passed (the timer would
// start one too, but a pipeline may run without it).
void Pipeline::Impl::scheduleFailingRetry(Dispatch::Duration delay) {
    const auto due = Dispatch::deadlineAfter(scheduler->now(), delay);
    if (failingRetry && failingRetryDue <= due) return;
    if (failingRetry) failingRetry->cancel();
    failingRetryDue = due;
    std::weak_ptr<Impl> weak = weak_from_this();
    failingRetry = scheduler->schedule(due, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->work->async([weak] {
            if (auto self = weak.lock()) {
                self->failingRetry.reset();
                self->startRound(nullptr);
            }
        });
    });
}

// On `work`: takes up the back-off an earlier process saved, and waits what is left of it.
void Pipeline::Impl::restoreBackOff() {
    auto text = readFile(backOffFile, kBackOffReadLimit);
    if (!text) return;
    double retryAt = 0;
    try {
        const AnyValue saved = Foundation::JSONSerialization::jsonObject(*text);
        const auto* count = saved["failures"].asInteger();
        const auto* at = saved["retryAt"].asDouble();
        const auto* whole = saved["retryAt"].asInteger();
        if (!count || (!at && !whole)) throw std::runtime_error("fields missing");
        failures = static_cast<unsigned>(std::clamp<std::int64_t>(*count, 0, 30));
        retryAt = at ? *at : static_cast<double>(*whole);
    } catch (const std::exception&) {
        log(LogLevel::warning, "the saved back-off is unreadable; it is ignored");
        return;
    }
    const double left = retryAt - clock->now().timeIntervalSince1970();
    if (!(left > 0)) return;
    const auto longest = std::max<Dispatch::Duration>(kLongestWait, config.retryMaximumDelay);
    scheduleRetry(std::min(Dispatch::fromSeconds(left), longest));
}

// On `work`: no round starts before `delay` has passed; then one does.
void Pipeline::Impl::scheduleRetry(Dispatch::Duration delay) {
    if (retry) retry->cancel();
    std::weak_ptr<Impl> weak = weak_from_this();
    retry = scheduler->scheduleAfter(delay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->work->async([weak] {
            if (auto self = weak.lock()) {
                self->retry.reset();
                self->startRound(nullptr);
            }
        });
    });
}

Dispatch::Duration Pipeline::Impl::backOff(unsigned failureCount) {
    const double base = std::chrono::duration<double>(config.retryBaseDelay).count();
    const double cap = std::chrono::duration<double>(config.retryMaximumDelay).count();
    const double full = std::min(cap, base * std::pow(2.0, std::min(failureCount, 30u) - 1.0));
    const double taken = std::uniform_real_distribution<double>(0.0, full / 2)(jitter);
    return Dispatch::fromSeconds(full - taken);
}

void Pipeline::Impl::scheduleTick() {
    if (config.flushInterval.count() <= 0) return;
    std::weak_ptr<Impl> weak = weak_from_this();
    auto action = scheduler->scheduleAfter(config.flushInterval, [weak] {
        if (auto self = weak.lock()) {
            if (self->queue->eventCount() > 0) self->flush(nullptr);
            self->scheduleTick();
        }
    });
    std::lock_guard lock(timerMutex);
    timer = std::move(action);
}

}  // namespace EventPipeline
