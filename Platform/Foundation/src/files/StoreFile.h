// Care of a defaults store's file shared between processes (private to Foundation): the lock that
// serialises read–merge–write across processes, the clean-up of temporaries a crashed writer left,
// and keeping an unreadable file aside instead of writing over it.
#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace Foundation::detail {

// An exclusive `flock` on "<folder>/.<file name>.lock" beside the store's file, held while the
// value lives. Every writer of the store takes it around reading, merging and writing the file.
class StoreFileLock {
public:
    // Waits for and takes the lock of the store at `path`, creating the lock file (the folder must
    // exist). Returns none and sets `error` when the lock file cannot be opened or locked.
    static std::optional<StoreFileLock> acquire(const std::string& path, std::error_code& error);

    StoreFileLock(StoreFileLock&& other) noexcept;
    StoreFileLock& operator=(StoreFileLock&& other) noexcept;
    StoreFileLock(const StoreFileLock&) = delete;
    ~StoreFileLock();

private:
    explicit StoreFileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Removes the temporaries that atomic writes of `path` leave beside it (".<name>.tmp.<pid>.<n>")
// when the process that made them is gone. Call with the store's lock held.
void removeStaleTemporaries(const std::string& path);

// Renames the file at `path` to "<path>.unreadable-<UTC time>" (with "-2", "-3"… when taken) and
// returns the new path; none with `error` set when it cannot be renamed.
std::optional<std::string> keepAside(const std::string& path, std::error_code& error);

}  // namespace Foundation::detail
