#include "files/StoreFile.h"

#include "Foundation/FileLock.h"
#include "files/NewItems.h"

#include <cerrno>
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

std::string lockFileName(const std::string& name) { return "." + name + ".lock"; }

// A lock file has the permissions the owner's own run gives it, whatever the umask took: read and
// write for the owner alone (the lock is taken through a descriptor open for writing).
constexpr mode_t kLockFileMode = 0600;

// Creates the lock file `lockName` in `folder`, whole before it has its name, so that no program
// opens it half made: the data root's owner's (`DataFolder::newItemsOwner`, given before it has its
// name; it is not made where it cannot be), never that of a file found in the store's place, which
// the folder's owner may have linked there from anywhere. Returns the descriptor, or -1 with `error`
// set (EEXIST when another program created it first).
int createLockFile(const DataFolder& folder, const std::string& lockName, std::error_code& error) {
    return detail::createFileFor(folder.fd(), lockName, O_RDWR | O_NOCTTY | O_NONBLOCK, kLockFileMode,
                                 folder.newItemsOwner(), error, [](int fd) { (void)::fchmod(fd, kLockFileMode); });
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
        fd = createLockFile(folder, lockName, error);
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
    // Root's own lock file in another user's data, as earlier releases left it when run as root:
    // handed to the data root's owner, who could not open it otherwise, with the permissions their
    // own run gives it. A lock file is empty and has one name; any other file of root's (a hard link
    // the folder's owner made to it) is no lock file of ours and is never given away. Nor is a file of
    // another user's in its place changed: it is locked as it is.
    if (const auto& owner = folder.newItemsOwner();
        owner && owner->user != 0 && info.st_uid == 0 && ::geteuid() == 0 && info.st_nlink == 1 && info.st_size == 0) {
        if (::fchown(fd, owner->user, owner->group) == 0) (void)::fchmod(fd, kLockFileMode);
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

}  // namespace Foundation::detail
