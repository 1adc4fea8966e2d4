// FileStamp: identifies one version of a file, so caches notice rewrites (private to Foundation).
// An atomic rename gives the file a new inode, so even same-size rewrites within one clock tick
// are seen.
#pragma once

#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace Foundation::detail {

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Returns the stamp of the file described by `info` when it is a regular file; a default
// (non-existing) stamp otherwise.
inline FileStamp stampFrom(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return {};
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec),
            static_cast<long long>(info.st_mtim.tv_nsec)};
}

// Returns the stamp of the regular file at `path` (a symbolic link counts by its file).
inline FileStamp stampOf(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? stampFrom(info) : FileStamp{};
}

// Returns the stamp of the regular file `name` in the folder open at `folder`; a symbolic link there
// is none.
inline FileStamp stampOf(int folder, const std::string& name) {
    struct stat info{};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? stampFrom(info) : FileStamp{};
}

}  // namespace Foundation::detail
