// FileLock: the one lock taken on every file that processes share here: a defaults store's lock
// file, a queue's batch, a keychain item while it is written.
//
// It is an exclusive `flock` on an open file description, the lock every earlier release took on
// these files, so that writers of this release and of earlier ones exclude each other. It is held
// until the description is closed (all its descriptors), never by a thread or a process as such. A
// caller that must wait waits in the kernel's queue, in a blocking `flock` woken the moment the
// holder lets go, never by polling; a timer of the waiting thread's own interrupts it at the
// caller's deadline, so the wait ends on time with no other thread's help (a scheduler's own
// thread may wait). A waiter holds nothing while it waits: one that is stopped keeps nobody out.
// A defaults store's lock file is also locked, after the `flock`, with the record lock that one
// earlier release took instead (`FileLockExtent::flockAndStoreRecord`), in that order in every
// process, so the two never wait on each other.
//
// The timer signals the waiting thread with a real-time signal claimed at the first wait (the
// highest one still handled the default way), handled by a function that does nothing, installed
// without SA_RESTART so that the blocking call returns. The signal is blocked in the waiting thread
// except during that call, and one that comes late is taken before the wait returns: it interrupts
// nothing else. Thread-safe.
//
//   const auto deadline = Dispatch::deadlineAfter(Dispatch::MonotonicClock::now(), std::chrono::seconds(2));
//   if (const std::error_code error = Foundation::lockFile(fd, deadline)) { /* timed_out, or why */ }
#pragma once

#include "Dispatch/Scheduler.h"

#include <system_error>

namespace Foundation {

// What a lock takes besides the `flock` of the file.
enum class FileLockExtent {
    // The `flock` alone: a queue's batch, a keychain item's temporary file.
    flockOnly,
    // The `flock`, then an open-file-description write lock on byte 1 of the file: a defaults store's
    // lock file, whose writers of one earlier release took that record lock alone (holding byte 0
    // only while they waited for it). The file must be open for writing.
    flockAndStoreRecord,
};

// tryLockFile
// Takes the lock of the open file `fd` without waiting. Returns no error once it is held,
// `std::errc::operation_would_block` while another open file description holds it (or a part of
// it), or why it cannot be taken; a lock half taken is let go again.
[[nodiscard]] std::error_code tryLockFile(int fd, FileLockExtent extent = FileLockExtent::flockOnly);

// lockFile
// Takes the lock of the open file `fd`, waiting in the kernel's queue for another holder until
// `deadline` on `Dispatch::MonotonicClock`, measured by the calling thread. Returns no error once it
// is held, `std::errc::timed_out` when the deadline came first (at once when it is past and the lock
// is held elsewhere), or why it cannot be taken; a lock half taken is let go again.
[[nodiscard]] std::error_code lockFile(int fd, Dispatch::Instant deadline,
                                       FileLockExtent extent = FileLockExtent::flockOnly);

}  // namespace Foundation
