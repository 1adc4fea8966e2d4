// HeldDefaultsLock: holds the lock of a defaults store's file from an open file description of its
// own, as another program that stopped while writing would, until released or destroyed: as a store
// of this release takes it, or as the writers of an earlier release did. Stores in this process wait
// for it as they would for another program's; `queuedLockWaits` tells when one waits.
//
//   TestSupport::HeldDefaultsLock other(suite->filePath(), TestSupport::HeldDefaultsLock::Writer::flockOnly);
//   suite->set("k", value, deadline);   // waits until `other.release()` or the deadline
#pragma once

#include <cstddef>
#include <string>

namespace TestSupport {

class HeldDefaultsLock {
public:
    // Who holds the lock, on ".<file name>.lock" beside the store's file.
    enum class Writer {
        // A store of this release: the `flock` of the lock file, then the record lock on its byte 1.
        thisRelease,
        // A writer of the releases before record locks: an exclusive `flock` of the lock file.
        flockOnly,
        // A writer of the release of record locks: an open-file-description write lock on byte 1.
        recordLockOnly,
    };

    // Takes the lock without waiting (creating the lock file); `locked()` tells whether it did.
    explicit HeldDefaultsLock(const std::string& storePath, Writer writer = Writer::thisRelease);
    ~HeldDefaultsLock();
    HeldDefaultsLock(const HeldDefaultsLock&) = delete;
    HeldDefaultsLock& operator=(const HeldDefaultsLock&) = delete;

    bool locked() const { return locked_; }
    // Lets the lock go (for a waiting store to take).
    void release();

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Returns how many waits for a lock (a `flock` or a record lock) the kernel has queued on the file
// at `path`, by any process: a change that is waiting is counted, one that took the lock, gave up or
// was stopped is not.
std::size_t queuedLockWaits(const std::string& path);

}  // namespace TestSupport
