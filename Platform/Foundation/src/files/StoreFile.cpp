#include "files/StoreFile.h"

#include "Foundation/FileLock.h"
#include "files/NewItems.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation::detail {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace

std::string lockFilePath(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

namespace {

// The owner, group and permissions a store's lock file is given.
struct LockFileAttributes {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0600;
};

std::string lockFileName(const std::string& name) { return "." + name + ".lock"; }

// Returns the attributes of the lock file of the store `name` in `folder`: the store's owner, group
// and permissions, with read and write for the owner (the lock is taken through a descriptor open
// for writing); before the store has a file, those of what is made in the folder and 0600.
LockFileAttributes lockFileAttributesFor(const DataFolder& folder, const std::string& name) {
    struct stat info{};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        return LockFileAttributes{info.st_uid, info.st_gid, static_cast<mode_t>((info.st_mode & 0666) | 0600)};
    }
    if (const auto& owner = folder.newItemsOwner()) return LockFileAttributes{owner->user, owner->group, 0600};
    return LockFileAttributes{::geteuid(), ::getegid(), 0600};
}

// Creates the lock file `lockName` in `folder` with the attributes of the store `name`
// (`lockFileAttributesFor`), whole before it has its name, so that no program opens it half made.
// One of another user's (root writing a user's store) is given to them, and is not made where it
// cannot be; the running user's own gets the store's group where the user may give it that group.
// Returns the descriptor, or -1 with `error` set (EEXIST when another program created it first).
int createLockFile(const DataFolder& folder, const std::string& name, const std::string& lockName,
                   std::error_code& error) {
    const LockFileAttributes wanted = lockFileAttributesFor(folder, name);
    const bool anotherUsers = wanted.owner != ::geteuid();
    return detail::createFileFor(
        folder.fd(), lockName, O_RDWR | O_NOCTTY | O_NONBLOCK, wanted.mode,
        anotherUsers ? std::optional(ItemOwner{wanted.owner, wanted.group}) : std::nullopt, error, [&](int fd) {
            if (!anotherUsers && wanted.group != ::getegid()) {
                // The store's group where it is one of the user's; otherwise the user's, as the
                // user's writes make it.
                [[maybe_unused]] const bool regrouped = ::fchown(fd, static_cast<uid_t>(-1), wanted.group) == 0;
            }
            // Exactly the store's permissions, whatever the umask took: the lock works at any.
            (void)::fchmod(fd, wanted.mode);
        });
}

// Opens the lock file of the store `name` in `folder` without following a symbolic link in its
// place (a link would make this process create or lock whatever it names) and without waiting on a
// pipe, creating it when `create` says so; returns -1 with `error` set, ENOENT when it does not
// exist and `create` is false, EINVAL when it is no regular file.
int openLockFile(const DataFolder& folder, const std::string& name, bool create, std::error_code& error) {
    if (!folder) {
        error = std::make_error_code(std::errc::bad_file_descriptor);
        return -1;
    }
    const std::string lockName = lockFileName(name);
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = ::openat(folder.fd(), lockName.c_str(), flags);
    if (fd < 0) error = lastError();
    for (int attempt = 0; fd < 0 && error == std::errc::no_such_file_or_directory && create && attempt < 4; ++attempt) {
        fd = createLockFile(folder, name, lockName, error);
        if (fd < 0 && error == std::errc::file_exists) {
            fd = ::openat(folder.fd(), lockName.c_str(), flags);
            if (fd < 0) error = lastError();
        }
    }
    if (fd < 0) return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = std::make_error_code(std::errc::invalid_argument);
        return -1;
    }
    error.clear();
    // Root's own lock file beside another user's store, as earlier releases left it when run as
    // root: handed to the store's owner, who could not open it otherwise. A lock file is empty and
    // has one name; any other file of root's (a hard link the folder's owner made to it) is no lock
    // file of ours and is never given away.
    if (info.st_uid == 0 && ::geteuid() == 0 && info.st_nlink == 1 && info.st_size == 0) {
        if (const LockFileAttributes wanted = lockFileAttributesFor(folder, name);
            wanted.owner != 0 && ::fchown(fd, wanted.owner, wanted.group) == 0) {
            (void)::fchmod(fd, wanted.mode);
        }
        // Kept as it is when it cannot be given: root still locks with it, and the owner's own
        // writer says that it cannot open it.
    }
    return fd;
}

}  // namespace

std::optional<StoreFileLock> StoreFileLock::acquire(const DataFolder& folder, const std::string& name,
                                                    Dispatch::Instant deadline, std::error_code& error) {
    const int fd = openLockFile(folder, name, true, error);
    if (fd < 0) return std::nullopt;
    error = lockFile(fd, deadline, FileLockExtent::flockAndStoreRecord);
    if (!error) return StoreFileLock(fd);
    ::close(fd);
    return std::nullopt;
}

std::optional<StoreFileLock> StoreFileLock::acquireIfFree(const DataFolder& folder, const std::string& name) {
    std::error_code error;
    const int fd = openLockFile(folder, name, false, error);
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

void removeStaleTemporaries(const DataFolder& folder, const std::string& name) {
    if (!folder) return;
    // The naming of FileManager::writeAtomically.
    const std::string prefix = "." + name + ".tmp.";
    const int listingFd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return;
    DIR* listing = ::fdopendir(listingFd);
    if (listing == nullptr) {
        ::close(listingFd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName(entry->d_name);
        if (!entryName.starts_with(prefix) || !isOfAnEndedProcess(entryName.substr(prefix.size()))) continue;
        struct stat info{};
        if (::fstatat(folder.fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            ::unlinkat(folder.fd(), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

std::optional<std::string> keepAside(const DataFolder& folder, const std::string& name, std::error_code& error) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = name + ".unreadable-" + stamp;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        struct stat info{};
        // Taken; only writers holding the lock add these.
        if (::fstatat(folder.fd(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
        if (::renameat(folder.fd(), name.c_str(), folder.fd(), target.c_str()) != 0) {
            error = lastError();
            return std::nullopt;
        }
        return folder.pathOf(target);
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

}  // namespace Foundation::detail
