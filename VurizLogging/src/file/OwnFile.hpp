// Opening a file of the log's or the crash spool's own in a folder of the user's data: one that no
// other name reaches, so that nothing written lands in a file somebody linked into the folder (of
// another user's, whose file would grow by it).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Foundation/FileManager.h"

namespace VurizLogging::detail {

// Opens the file `name` in `folder` with `flags`, or returns -1 with errno set: never through a
// symbolic link in its place (ELOOP), and only a regular file that has no other name (EPERM
// otherwise). The open does not block: a pipe put there is refused by the type check.
inline int openSoleNamedFile(const Foundation::DataFolder& folder, const std::string& name, int flags) {
    const int fd = ::openat(folder.fd(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

}  // namespace VurizLogging::detail
