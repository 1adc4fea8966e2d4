// Care of a defaults store's file shared between processes (private to Foundation): the lock that
// serialises read–merge–write across processes, the clean-up of temporaries a crashed writer left,
// and keeping an unreadable file aside instead of writing over it.
#pragma once

#include "Foundation/Clock.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace Foundation::detail {

// How a writer waits for a lock that another process holds: it tries again every `interval`
// (`pause` waits that long), and gives up once `withoutProgress` has passed on `clock` with the
// store's file unchanged (the holder is stopped or stuck), or `overall` in all (other writers keep
// taking the lock before it).
struct StoreLockWait {
    const Clock* clock = nullptr;
    std::function<void(std::chrono::nanoseconds)> pause;
    std::chrono::nanoseconds interval{std::chrono::milliseconds(2)};
    std::chrono::nanoseconds withoutProgress{std::chrono::seconds(2)};
    std::chrono::nanoseconds overall{std::chrono::seconds(30)};
};

// An exclusive `flock` on "<folder>/.<file name>.lock" beside the store's file, held while the
// value lives. Every writer of the store takes it around reading, merging and writing the file;
// readers never take it (the file is only ever replaced by a rename). The lock file is never
// followed when it is a symbolic link, and must be a regular file.
class StoreFileLock {
public:
    // Takes the lock of the store at `path`, creating the lock file (the folder must exist), and
    // waits for another holder as `wait` says. Returns none and sets `error` when the lock file
    // cannot be opened or is not a regular file, or (`std::errc::timed_out`) when the wait gave up.
    static std::optional<StoreFileLock> acquire(const std::string& path, const StoreLockWait& wait,
                                                std::error_code& error);
    // Takes the lock of the store at `path` only when its lock file already exists and nobody holds
    // the lock: never creates a file and never waits.
    static std::optional<StoreFileLock> acquireIfFree(const std::string& path);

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

// Removes the temporaries that atomic writes of `path` leave beside it (".<name>.tmp.<pid>.<n>")
// when the process that made them is gone. Call with the store's lock held.
void removeStaleTemporaries(const std::string& path);

// Renames the file at `path` to "<path>.unreadable-<UTC time>" (with "-2", "-3"… when taken) and
// returns the new path; none with `error` set when it cannot be renamed.
std::optional<std::string> keepAside(const std::string& path, std::error_code& error);

}  // namespace Foundation::detail
