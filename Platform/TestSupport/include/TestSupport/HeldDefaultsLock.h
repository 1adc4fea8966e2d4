// HeldDefaultsLock: holds the lock of a defaults store's file from an open file description of its
// own, as another program that stopped while writing would, until released or destroyed. Stores in
// this process wait for it as they would for another program's: the lock is an open-file-description
// record lock on the whole lock file, ".<file name>.lock" beside the store's file. `queuedLockWaits`
// tells when a store waits for it.
//
//   TestSupport::HeldDefaultsLock other(suite->filePath());
//   suite->set("k", value, deadline);   // waits until `other.release()` or the deadline
#pragma once

#include <cstddef>
#include <string>

namespace TestSupport {

class HeldDefaultsLock {
public:
    // Takes the lock without waiting (creating the lock file); `locked()` tells whether it did.
    explicit HeldDefaultsLock(const std::string& storePath);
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
