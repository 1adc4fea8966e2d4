#include "file/OwnFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "Dispatch/Scheduler.h"
#include "Foundation/FileLock.h"

namespace VurizLogging::detail {
namespace {

// How an existing file is opened to be appended to: never through a symbolic link, never waiting
// (on a pipe), never as the process's terminal.
constexpr int kAppending = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The folder's lock is held for a few system calls only (a file made, or set aside and made): a
// wait longer than this is somebody holding it on purpose, and the write is given up.
constexpr auto kLockWait = std::chrono::seconds(2);

// Tries at most this many times where what has the name changes under the opener (another program
// making the file, the user replacing it).
constexpr int kAttempts = 4;

// Whose the folder's files must be: the data root's owner when the program runs as another user
// (root on a user's data), else the running user.
uid_t ownerOf(const Foundation::DataFolder& folder) {
    const auto& owner = folder.newItemsOwner();
    return owner ? owner->user : ::geteuid();
}

// Why the regular file `info` is not one of the owner's own to write, or none when it is.
std::optional<std::string> whyNotOwn(const struct stat& info, uid_t owner) {
    if (info.st_nlink != 1) return "it has another name";
    if (info.st_uid != owner) return "it is user " + std::to_string(info.st_uid) + "'s, not the owner's";
    return std::nullopt;
}

// What has the name: an open file of the owner's own (`fd`), a regular file that must be set aside
// (`why`), nothing (ENOENT), or something refused (errno).
struct Found {
    int fd = -1;
    std::optional<std::string> why;
    int error = 0;
};

// Opens what has the name `name` and judges it.
Found find(const Foundation::DataFolder& folder, const std::string& name) {
    struct stat info{};
    const int fd = ::openat(folder.fd(), name.c_str(), kAppending);
    if (fd < 0) {
        // A regular file the running user may not open for writing (another user's) is still judged.
        const int error = errno;
        if (error == ENOENT || ::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            return {.error = error};
        }
        if (auto why = whyNotOwn(info, ownerOf(folder))) return {.why = std::move(why)};
        return {.error = error};
    }
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return {.error = error};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return {.error = EPERM};
    }
    if (auto why = whyNotOwn(info, ownerOf(folder))) {
        ::close(fd);
        return {.why = std::move(why)};
    }
    return {.fd = fd};
}

// As `openOwnFileForAppending`, with the folder's lock held: what has the name is judged again,
// since another program may have set it aside and made a fresh file while this one waited, and what
// is made here no program that does not hold the lock makes meanwhile.
int openHoldingTheLock(const Foundation::DataFolder& folder, const std::string& name, bool create,
                       std::string_view who) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Found found = find(folder, name);
        if (found.fd >= 0) return found.fd;
        if (found.why) {
            std::error_code error;
            const auto kept = folder.keepAside(name, error);
            if (!kept && error == std::errc::no_such_file_or_directory) continue;  // removed meanwhile
            if (!kept) {
                errno = error.value();
                return -1;
            }
            std::fprintf(stderr, "%.*s: %s was not written (%s); kept it as %s and started a fresh file\n",
                         static_cast<int>(who.size()), who.data(), folder.pathOf(name).c_str(), found.why->c_str(),
                         kept->c_str());
        } else if (found.error != ENOENT || !create) {
            errno = found.error;
            return -1;
        }
        const int made = folder.createFile(name, O_WRONLY | O_APPEND, 0600);
        if (made >= 0 || errno != EEXIST) return made;
        // Put there by the folder's owner meanwhile: judged like anything else.
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

int openSoleNamedFile(const Foundation::DataFolder& folder, const std::string& name) {
    const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

int openOwnFileForAppending(const Foundation::DataFolder& folder, const std::string& name, bool create,
                            std::string_view who) {
    // The common case, a file of the owner's own, takes no lock.
    const Found found = find(folder, name);
    if (found.fd >= 0) return found.fd;
    if (!found.why && (found.error != ENOENT || !create)) {
        errno = found.error;
        return -1;
    }
    // The lock is on an open file description of the folder's own, let go when it is closed.
    const int lock = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) return -1;
    if (const std::error_code error =
            Foundation::lockFile(lock, Dispatch::deadlineAfter(Dispatch::MonotonicClock::now(), kLockWait))) {
        ::close(lock);
        errno = error.value();
        return -1;
    }
    const int fd = openHoldingTheLock(folder, name, create, who);
    const int error = errno;
    ::close(lock);
    errno = error;
    return fd;
}

}  // namespace VurizLogging::detail
