#include "files/StoreFile.h"

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation::detail {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Returns the pid in a temporary's name after its prefix ("<pid>.<n>"), or none.
std::optional<pid_t> writerOf(std::string_view rest) {
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (error != std::errc() || end != rest.data() + dot || pid <= 0) return std::nullopt;
    for (const char c : rest.substr(dot + 1)) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::string lockFilePath(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

namespace {

// Opens the lock file without following a symbolic link in its place (a link would make this
// process create or lock whatever it names) and without waiting on a pipe; returns -1 with errno
// set, ENOENT when it does not exist and `create` is false, EINVAL when it is no regular file.
int openLockFile(const std::string& lockPath, bool create) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    const int fd = ::open(lockPath.c_str(), flags, 0600);
    if (fd < 0) return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The ranges of the lock file (see StoreFile.h): the gate, and the store's lock.
constexpr off_t kGateByte = 0;
constexpr off_t kStoreByte = 1;

// Sets the record lock of `fd` on `byte` (`type` F_WRLCK or F_UNLCK) with `command` F_OFD_SETLK or
// F_OFD_SETLKW; returns 0, or the errno of the attempt (EAGAIN while another holds the byte).
int setRecordLock(int fd, off_t byte, short type, int command) {
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, command, &lock) == 0 ? 0 : errno;
}

// Takes the store's lock through the gate without waiting; returns 0, or the errno of the attempt
// (EAGAIN or EACCES while another writer holds or waits for the lock).
int tryLock(int fd) {
    int failure = setRecordLock(fd, kGateByte, F_WRLCK, F_OFD_SETLK);
    if (failure != 0) return failure;
    failure = setRecordLock(fd, kStoreByte, F_WRLCK, F_OFD_SETLK);
    setRecordLock(fd, kGateByte, F_UNLCK, F_OFD_SETLK);
    return failure;
}

bool isHeldElsewhere(int failure) { return failure == EAGAIN || failure == EACCES; }

// One wait in the kernel's queue, on a thread of its own so that it can be ended at the deadline:
// F_OFD_SETLKW is a cancellation point, and cancelling the thread ends the wait without a signal
// handler of ours. The lock belongs to the open file description, so the caller holds what the
// thread took; closing the descriptor releases whatever a cancelled thread may have taken.
struct BlockingWait {
    int fd = -1;
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;  // the thread returned
    bool expired = false;   // the deadline came
    int failure = 0;        // what the waits answered when `finished`
};

void* waitInTheKernelsQueue(void* argument) {
    auto* wait = static_cast<BlockingWait*>(argument);
    // In order: the gate, then the store's lock, then the gate is let go for the next writer.
    int failure = 0;
    for (const off_t byte : {kGateByte, kStoreByte}) {
        while ((failure = setRecordLock(wait->fd, byte, F_WRLCK, F_OFD_SETLKW)) == EINTR) {}
        if (failure != 0) break;
    }
    setRecordLock(wait->fd, kGateByte, F_UNLCK, F_OFD_SETLK);
    {
        const std::lock_guard lock(wait->mutex);
        wait->failure = failure;
        wait->finished = true;
    }
    wait->changed.notify_all();
    return nullptr;
}

// Waits for the store's lock on `fd` until `deadline`; returns 0 once it is held, ETIMEDOUT when the
// deadline came first, or another errno.
int waitForLock(int fd, const StoreLockDeadline& deadline) {
    Dispatch::Scheduler& scheduler = *deadline.scheduler;
    if (scheduler.now() >= deadline.instant) return ETIMEDOUT;
    auto wait = std::make_shared<BlockingWait>();
    wait->fd = fd;
    pthread_t thread;
    if (const int failure = ::pthread_create(&thread, nullptr, waitInTheKernelsQueue, wait.get()); failure != 0) {
        return failure;
    }
    const auto timer = scheduler.schedule(deadline.instant, [wait] {
        {
            const std::lock_guard lock(wait->mutex);
            wait->expired = true;
        }
        wait->changed.notify_all();
    });
    bool cancel = false;
    {
        std::unique_lock lock(wait->mutex);
        wait->changed.wait(lock, [&] { return wait->finished || wait->expired; });
        cancel = !wait->finished;
    }
    timer->cancel();
    if (cancel) ::pthread_cancel(thread);
    void* result = nullptr;
    ::pthread_join(thread, &result);
    if (result == PTHREAD_CANCELED) return ETIMEDOUT;
    return wait->failure;
}

}  // namespace

std::optional<StoreFileLock> StoreFileLock::acquire(const std::string& path, const StoreLockDeadline& deadline,
                                                    std::error_code& error) {
    const int fd = openLockFile(lockFilePath(path), true);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    int failure = tryLock(fd);
    if (isHeldElsewhere(failure)) failure = waitForLock(fd, deadline);
    if (failure == 0) return StoreFileLock(fd);
    ::close(fd);
    error = failure == ETIMEDOUT ? std::make_error_code(std::errc::timed_out)
                                 : std::error_code(failure, std::generic_category());
    return std::nullopt;
}

std::optional<StoreFileLock> StoreFileLock::acquireIfFree(const std::string& path) {
    const int fd = openLockFile(lockFilePath(path), false);
    if (fd < 0) return std::nullopt;
    if (tryLock(fd) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return StoreFileLock(fd);
}

StoreFileLock::StoreFileLock(StoreFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

StoreFileLock& StoreFileLock::operator=(StoreFileLock&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

StoreFileLock::~StoreFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

void removeStaleTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    // The naming of FileManager::writeAtomically.
    const std::string prefix = "." + file.filename().string() + ".tmp.";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const auto pid = writerOf(std::string_view(name).substr(prefix.size()));
        if (!pid || isRunning(*pid)) continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored)) std::filesystem::remove(entry.path(), ignored);
    }
}

std::optional<std::string> keepAside(const std::string& path, std::error_code& error) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".unreadable-" + stamp;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        struct stat info{};
        if (::lstat(target.c_str(), &info) == 0) continue;  // taken; only writers holding the lock add these
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = lastError();
            return std::nullopt;
        }
        return target;
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

}  // namespace Foundation::detail
