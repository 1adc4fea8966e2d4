#include "files/StoreFile.h"

#include "Foundation/FileLock.h"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>

#include <fcntl.h>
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

// Opens the lock file of the store at `path` without following a symbolic link in its place (a link
// would make this process create or lock whatever it names) and without waiting on a pipe, creating
// it when `create` says so; returns -1 with errno set, ENOENT when it does not exist and `create` is
// false, EINVAL when it is no regular file.
int openLockFile(const std::string& path, bool create) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    const int fd = ::open(lockFilePath(path).c_str(), flags, 0600);
    if (fd < 0) return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<StoreFileLock> StoreFileLock::acquire(const std::string& path, Dispatch::Instant deadline,
                                                    std::error_code& error) {
    const int fd = openLockFile(path, true);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    error = lockFile(fd, deadline, FileLockExtent::flockAndStoreRecord);
    if (!error) return StoreFileLock(fd);
    ::close(fd);
    return std::nullopt;
}

std::optional<StoreFileLock> StoreFileLock::acquireIfFree(const std::string& path) {
    const int fd = openLockFile(path, false);
    if (fd < 0) return std::nullopt;
    if (tryLockFile(fd, FileLockExtent::flockAndStoreRecord)) {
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
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases both locks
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
