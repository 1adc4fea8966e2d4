// The record of batches the collector answers with a 5xx while it takes others ("failing.json" of
// the storage folder): for each such batch, by its file name, how many rounds it failed and when its
// wait ends, {"<name>": {"rounds": n, "retryAt": seconds since 1970}, ...}. Entries of earlier
// versions (a bare count of rounds, without a wait) are read too. The pipeline writes at most one
// entry per batch in the queue's folder, of at most `kLargestFailingEntry` bytes; an entry stays
// when its batch leaves the folder until the record is written again. Pure functions.
//
//   const auto read = readFailingRecord(readPiece, now + longestWait, isQueued);
//   if (read.repaired) save(failingRecordText(read.entries));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace EventPipeline::detail {

// The most rounds an entry counts: a batch's back-off stopped growing long before.
inline constexpr unsigned kMostCountedRounds = 30;
// The most bytes an entry takes as written: a batch's name of 43 characters, its rounds (at most 2
// digits) and the end of its wait (a double: at most 24 characters), with the quotes, keys and
// separators around them.
inline constexpr std::uint64_t kLargestFailingEntry = 128;
// Fewer bytes than any batch file the pipeline writes: each holds the record of an event at least,
// whose JSON text alone (its type, time stamp, message and anonymous ids, and context) takes more.
// The queue's cap divided by it bounds the batches its folder holds, and so the entries of a record.
inline constexpr std::uint64_t kSmallestBatchFile = 256;

struct FailingBatch {
    unsigned rounds = 0;
    double retryAt = 0;  // 0: none (an entry of an earlier version)
    friend bool operator==(const FailingBatch&, const FailingBatch&) = default;
};

struct FailingRecord {
    std::map<std::string, FailingBatch> entries;
    // Something was dropped or cut as read (an entry it cannot use, a wait past the latest, or the
    // whole text when it does not parse): the record is to be written again without it.
    bool repaired = false;
    // The text is not a JSON object: nothing of it was used.
    bool unreadable = false;
    // The entries dropped for naming a batch that is no longer queued.
    std::size_t stale = 0;
};

// Returns the entries of a record whose text `read` hands over a piece at a time (it fills the buffer
// it is given and returns how many bytes it put there, 0 at the end). An entry without a positive
// count of rounds is dropped; a count is cut to `kMostCountedRounds`, and a wait that ends after
// `latestRetryAt` (a clock set back, a damaged record) to that. With `keep`, an entry is kept only
// when it accepts its name (a batch still queued). What the reading holds is the entries kept and a
// piece of the text: a text that nests deeper than a record or holds a name or number far longer
// than any of a record's is unreadable.
FailingRecord readFailingRecord(const std::function<std::size_t(char*, std::size_t)>& read, double latestRetryAt,
                                const std::function<bool(const std::string&)>& keep);

// Returns the entries of the record's `text`, as `readFailingRecord` reads them, keeping all.
FailingRecord parseFailingRecord(std::string_view text, double latestRetryAt);

// Returns the text of a record of `entries`, as `parseFailingRecord` reads it.
std::string failingRecordText(const std::map<std::string, FailingBatch>& entries);

}  // namespace EventPipeline::detail
