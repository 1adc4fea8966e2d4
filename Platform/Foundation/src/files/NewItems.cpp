#include "files/NewItems.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation::detail {
namespace {

// Gives the open file or folder `fd` to `owner`; returns whether it now is theirs (errno says why
// not).
bool give(int fd, const ItemOwner& owner) { return ::fchown(fd, owner.user, owner.group) == 0; }

// Returns whether the name `name` in `folder` is still the file or folder open at `fd`.
bool isStillNamed(int fd, int folder, const char* name) {
    struct stat opened{};
    struct stat named{};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Closes `fd` keeping errno.
void closeKeepingError(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

// Links the unnamed file open at `fd` into `folder` as `name`; returns whether it did (errno says
// why not: EEXIST when something has that name). By its descriptor where the kernel lets this
// process (root; the file's opener on recent kernels), else through its entry in /proc.
bool linkUnnamed(int fd, int folder, const char* name) {
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// Makes the folder `name` in `parent` in place and gives it to `owner` at once; one that cannot be
// given is removed again, while it is still the empty folder made here. Returns 0 or the errno value.
int makeFolderInPlace(int parent, const std::string& name, mode_t mode, const ItemOwner& owner) {
    if (::mkdirat(parent, name.c_str(), mode) != 0) return errno;
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && give(fd, owner)) {
        ::close(fd);
        return 0;
    }
    const int error = errno;
    if (fd >= 0) {
        if (isStillNamed(fd, parent, name.c_str())) ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        ::close(fd);
    }
    return error;
}

}  // namespace

int createFileFor(int folder, const std::string& name, int flags, mode_t mode, const std::optional<ItemOwner>& owner,
                  const std::function<void(int)>& finish) {
    const int named = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (!owner && !finish) return ::openat(folder, name.c_str(), named, mode);
    // Whole and given before it has its name: an unnamed file, linked into place.
    int fd = ::openat(folder, ".", (flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW)) | O_TMPFILE | O_CLOEXEC, mode);
    if (fd >= 0) {
        if (owner && !give(fd, *owner)) {
            closeKeepingError(fd);
            return -1;
        }
        if (finish) finish(fd);
        if (linkUnnamed(fd, folder, name.c_str())) return fd;
        closeKeepingError(fd);
        if (errno != ENOENT && errno != EPERM && errno != EXDEV) return -1;
        // No /proc, or a file system that links no unnamed files: made under its name below.
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    // Given at once, and removed again when it cannot be.
    fd = ::openat(folder, name.c_str(), named, mode);
    if (fd < 0) return -1;
    if (owner && !give(fd, *owner)) {
        const int error = errno;
        if (isStillNamed(fd, folder, name.c_str())) ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
        errno = error;
        return -1;
    }
    if (finish) finish(fd);
    return fd;
}

int makeFolderFor(int parent, const std::string& name, mode_t mode, const std::optional<ItemOwner>& owner) {
    if (!owner) return ::mkdirat(parent, name.c_str(), mode) == 0 ? 0 : errno;
    // Made under a name of its own, given, then renamed into place. A name that does not grow with
    // `name`, so that any name that fits fits here too. A process that dies on the way leaves it
    // there, empty and hidden, where nothing looks.
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        ".new-folder.tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    if (::mkdirat(parent, temporary.c_str(), mode) != 0) return errno;
    const int fd = ::openat(parent, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool given = fd >= 0 && give(fd, *owner);
    int error = given ? 0 : errno;
    if (fd >= 0) ::close(fd);
    if (given && ::renameat2(parent, temporary.c_str(), parent, name.c_str(), RENAME_NOREPLACE) != 0) error = errno;
    if (error == 0) return 0;
    ::unlinkat(parent, temporary.c_str(), AT_REMOVEDIR);  // empty, as it was made
    // A file system that cannot rename without replacing: a plain rename would replace a folder
    // another program has just made there, empty, and what that program puts in it would be lost.
    // Made in place instead.
    if (given && (error == EINVAL || error == ENOSYS)) return makeFolderInPlace(parent, name, mode, *owner);
    return error;
}

}  // namespace Foundation::detail
