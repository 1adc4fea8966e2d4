// The record of batches the collector answers with a 5xx while it takes others ("failing.json" of
// the storage folder): for each such batch, by its file name, how many rounds it failed and when its
// wait ends, {"<name>": {"rounds": n, "retryAt": seconds since 1970}, ...}. Entries of earlier
// versions (a bare count of rounds, without a wait) are read too. The pipeline writes at most one
// entry per batch in the queue's folder, of at most `kLargestFailingEntry` bytes. Pure functions.
//
//   const auto read = parseFailingRecord(text, now + longestWait);
//   if (read.repaired) save(failingRecordText(read.entries));
#pragma once

#include <cstdint>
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
};

// Returns the entries of the record's `text`. An entry without a positive count of rounds is dropped;
// a count is cut to `kMostCountedRounds`, and a wait that ends after `latestRetryAt` (a clock set
// back, a damaged record) to that.
FailingRecord parseFailingRecord(std::string_view text, double latestRetryAt);

// Returns the text of a record of `entries`, as `parseFailingRecord` reads it.
std::string failingRecordText(const std::map<std::string, FailingBatch>& entries);

}  // namespace EventPipeline::detail
