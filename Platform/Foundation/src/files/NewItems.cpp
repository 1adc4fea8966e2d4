#include "files/NewItems.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation::detail {
namespace {

class NotGivenCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "new item owner"; }
    std::string message(int error) const override {
        return "it could not be given to the owner of the data root (" + std::string(std::strerror(error)) +
               "), so it was not made";
    }
    std::error_condition default_error_condition(int error) const noexcept override {
        return std::generic_category().default_error_condition(error);
    }
};

std::error_code lastSystemError() { return {errno, std::generic_category()}; }

// Gives the open file or folder `fd` to `owner`; returns none when it now is theirs, else why not.
std::error_code give(int fd, const ItemOwner& owner) {
    if (::fchown(fd, owner.user, owner.group) == 0) return {};
    return notGivenError(errno);
}

// Returns whether the name `name` in `folder` is still the file or folder open at `fd`.
bool isStillNamed(int fd, int folder, const char* name) {
    struct stat opened{};
    struct stat named{};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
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

// Returns whether the folder open at `fd` may be the one this process has just made: the running
// user's, and empty. Between making a folder and opening it by its name, the owner of the folder it
// is in may have put another there under that name (one of root's left by an earlier run): that one
// is never given away. Emptiness is read, not told from the count of links, which some file systems
// keep at one for every folder.
bool mayBeJustMade(int fd) {
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return false;
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(entries);
    return empty;
}

// Makes the folder `name` in `parent` in place and gives it to `owner` at once; one that cannot be
// given is removed again, while it is still the empty folder made here. When what has the name once
// it is made may not be that folder, it is left as it is, not given (EEXIST: something else has the
// name).
std::error_code makeFolderInPlace(int parent, const std::string& name, mode_t mode, const ItemOwner& owner) {
    if (::mkdirat(parent, name.c_str(), mode) != 0) return lastSystemError();
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !mayBeJustMade(fd)) {
        ::close(fd);
        return std::make_error_code(std::errc::file_exists);
    }
    const std::error_code error = fd >= 0 ? give(fd, owner) : lastSystemError();
    if (fd >= 0) {
        if (error && isStillNamed(fd, parent, name.c_str())) ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        ::close(fd);
    }
    return error;
}

// The prefix of the names `makeFolderFor` makes folders under before they have theirs.
constexpr std::string_view kTemporaryFolderPrefix = ".new-folder.tmp.";

// Returns a name for a folder being made, of this process: ".new-folder.tmp.<process id>.<number>".
std::string temporaryFolderName() {
    static std::atomic<unsigned> counter{0};
    return std::string(kTemporaryFolderPrefix) + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
}

}  // namespace

bool isOfAnEndedProcess(std::string_view rest) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || rest.front() == '0') return false;
    const std::string_view number = rest.substr(dot + 1);
    if (number.empty() || number.size() > 20 || number.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (error != std::errc{} || end != rest.data() + dot || pid <= 0) return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::error_code notGivenError(int error) {
    static const NotGivenCategory category;
    return {error, category};
}

int createFileFor(int folder, const std::string& name, int flags, mode_t mode, const std::optional<ItemOwner>& owner,
                  std::error_code& error, const std::function<void(int)>& finish) {
    error.clear();
    const int named = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = -1;
    if (!owner && !finish) {
        fd = ::openat(folder, name.c_str(), named, mode);
        if (fd < 0) error = lastSystemError();
        return fd;
    }
    // Whole and given before it has its name: an unnamed file, linked into place.
    fd = ::openat(folder, ".", (flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW)) | O_TMPFILE | O_CLOEXEC, mode);
    if (fd >= 0) {
        if (owner) error = give(fd, *owner);
        if (error) {
            ::close(fd);
            return -1;
        }
        if (finish) finish(fd);
        if (linkUnnamed(fd, folder, name.c_str())) return fd;
        error = lastSystemError();
        ::close(fd);
        if (error != std::errc::no_such_file_or_directory && error != std::errc::operation_not_permitted &&
            error != std::errc::cross_device_link) {
            return -1;
        }
        // No /proc, or a file system that links no unnamed files: made under its name below.
        error.clear();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = lastSystemError();
        return -1;
    }
    // Given at once, and removed again when it cannot be.
    fd = ::openat(folder, name.c_str(), named, mode);
    if (fd < 0) {
        error = lastSystemError();
        return -1;
    }
    if (owner) error = give(fd, *owner);
    if (error) {
        if (isStillNamed(fd, folder, name.c_str())) ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
        return -1;
    }
    if (finish) finish(fd);
    return fd;
}

std::error_code makeFolderFor(int parent, const std::string& name, mode_t mode, const std::optional<ItemOwner>& owner) {
    if (!owner) return ::mkdirat(parent, name.c_str(), mode) == 0 ? std::error_code() : lastSystemError();
    // Made under a name of its own, given, then renamed into place. A name that does not grow with
    // `name`, so that any name that fits fits here too. A process that dies on the way leaves it
    // there, empty and hidden, for `removeLeftoverFolders`. A name already taken (left by an earlier
    // process of this one's id), taken away before the folder has its name (by a process that
    // cannot see this one, in another process namespace), or holding another folder once made (put
    // there by the owner of `parent`; it is never given), is given up for another.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temporary = temporaryFolderName();
        if (::mkdirat(parent, temporary.c_str(), mode) != 0) {
            if (errno == EEXIST) continue;
            return lastSystemError();
        }
        const int fd = ::openat(parent, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)) continue;
        if (fd >= 0 && !mayBeJustMade(fd)) {
            ::close(fd);
            continue;
        }
        std::error_code error = fd >= 0 ? give(fd, *owner) : lastSystemError();
        if (fd >= 0) ::close(fd);
        const bool given = !error;
        if (given && ::renameat2(parent, temporary.c_str(), parent, name.c_str(), RENAME_NOREPLACE) != 0) {
            error = lastSystemError();
            if (error == std::errc::no_such_file_or_directory) continue;
        }
        if (!error) return {};
        ::unlinkat(parent, temporary.c_str(), AT_REMOVEDIR);  // empty, as it was made
        // A file system that cannot rename without replacing: a plain rename would replace a folder
        // another program has just made there, empty, and what that program puts in it would be lost.
        // Made in place instead.
        if (given && (error == std::errc::invalid_argument || error == std::errc::function_not_supported)) {
            return makeFolderInPlace(parent, name, mode, *owner);
        }
        return error;
    }
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

std::size_t removeLeftoverFolders(int folder) {
    // The folder's owner chooses what it holds: a pass reads no more than this many of its entries,
    // and asks after no more than this many processes (a run cut short leaves one folder, and the
    // next pass takes the rest).
    constexpr std::size_t kMostEntriesRead = 65536;
    constexpr std::size_t kMostLeftoversHandled = 64;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return 0;
    struct stat listedInfo{};
    DIR* entries = ::fstat(listed, &listedInfo) == 0 ? ::fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        ::close(listed);
        return 0;
    }
    std::vector<std::string> leftovers;
    std::size_t read = 0;
    std::size_t handled = 0;
    while (read < kMostEntriesRead && handled < kMostLeftoversHandled) {
        const dirent* entry = ::readdir(entries);
        if (entry == nullptr) break;
        ++read;
        const std::string_view name(entry->d_name);
        if (!name.starts_with(kTemporaryFolderPrefix)) continue;
        ++handled;
        if (isOfAnEndedProcess(name.substr(kTemporaryFolderPrefix.size()))) leftovers.emplace_back(name);
    }
    ::closedir(entries);
    std::size_t removed = 0;
    for (const std::string& name : leftovers) {
        struct stat info{};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (info.st_uid != ::geteuid() && info.st_uid != 0 && info.st_uid != listedInfo.st_uid) continue;
        if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0) ++removed;  // only while it is empty
    }
    return removed;
}

}  // namespace Foundation::detail
