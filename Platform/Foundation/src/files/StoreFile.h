// Care of a defaults store's file shared between processes (private to Foundation): the lock that
// serialises read–merge–write across processes, and the clean-up of temporaries a crashed writer
// left.
#pragma once

#include "Dispatch/Scheduler.h"
#include "Foundation/FileManager.h"

#include <optional>
#include <string>
#include <system_error>

namespace Foundation::detail {

// The exclusive lock of a store's file, held while the value lives: the lock of `FileLock.h` on
// ".<file name>.lock" beside the store's file, in the store's folder as it was judged (the open
// `DataFolder`), its `flock` and then its record lock (the locks of the earlier releases' writers).
// Every writer of the store takes it around reading, merging and writing the file; readers never
// take it (the file is only ever replaced by a rename). The lock file is never followed when it is
// a symbolic link, and must be a regular file. It is made as the owner's own run makes it: the data
// root's owner's and group's (`DataFolder::newItemsOwner`, given before it has its name, or not made
// where it cannot be; a writer running as root then writes nothing), mode 0600 whatever the umask;
// never with the owner or mode of a file in the store's place, which its folder's owner may have
// linked there. A lock file that root made its own in another user's data (as earlier releases did)
// is handed to the data root's owner, 0600, when root opens it again; any other file in its place is
// locked as it is, never changed.
class StoreFileLock {
public:
    // Takes the lock of the store `name` in `folder`, creating the lock file. Waits for another
    // holder until `deadline` on `Dispatch::MonotonicClock` at the latest, measured by the calling
    // thread. Returns none and sets `error` when the lock file cannot be opened or is not a regular
    // file, or (`std::errc::timed_out`) when the deadline came first.
    static std::optional<StoreFileLock> acquire(const DataFolder& folder, const std::string& name,
                                                Dispatch::Instant deadline, std::error_code& error);
    // Takes the lock of the store `name` in `folder` only when its lock file already exists and
    // nobody holds the lock: never creates a file and never waits.
    static std::optional<StoreFileLock> acquireIfFree(const DataFolder& folder, const std::string& name);

    StoreFileLock(StoreFileLock&& other) noexcept;
    StoreFileLock& operator=(StoreFileLock&& other) noexcept;
    StoreFileLock(const StoreFileLock&) = delete;
    ~StoreFileLock();

private:
    explicit StoreFileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Returns the path of the lock file of the store at `path`.
std::string lockFilePath(const std::string& path);

// Removes the temporaries that atomic writes of the store `name` leave beside it in `folder`
// (".<name>.tmp.<pid>.<n>") when the process that made them is gone. Call with the store's lock held.
void removeStaleTemporaries(const DataFolder& folder, const std::string& name);

}  // namespace Foundation::detail
