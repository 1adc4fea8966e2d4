// FileStamp: identifies one version of a file, so caches notice rewrites (private to Foundation).
// An atomic rename gives the file a new inode, so even same-size rewrites within one clock tick
// are seen.
#pragma once

#include <string>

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

// Returns the stamp of the regular file at `path`; a default (non-existing) stamp otherwise.
inline FileStamp stampOf(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec),
            static_cast<long long>(info.st_mtim.tv_nsec)};
}

}  // namespace Foundation::detail
