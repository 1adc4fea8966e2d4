/*
 * Holds the lock on a defaults store from construction until release() or destruction. The
 * constructor never waits: it tries a flock, a record lock or both, as the Writer says, and
 * records in locked_ whether all it asked for was obtained. queuedLockWaits is separate and counts
 * the waits that the kernel lists for a file.
 */
#include "TestSupport/HeldDefaultsLock.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace TestSupport {
namespace {

std::string defaultsLockPath(const std::string& storePath) {
    const std::filesystem::path file(storePath);
    // The lock file is a hidden neighbour of the store: "/a/b.plist" gives "/a/.b.plist.lock".
    return (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
}

bool takeRecordLock(int fd) {
    // The zeroed structure matters, as F_OFD_SETLK demands an l_pid of 0. Such a lock belongs to
    // the open file description, so it also conflicts with another opening of the file in this
    // same process.
    struct flock range{};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 1;
    range.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

}  // namespace

HeldDefaultsLock::HeldDefaultsLock(const std::string& storePath, Writer writer) {
    fd_ = ::open(defaultsLockPath(storePath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    const bool flocked = writer == Writer::recordLockOnly || ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    locked_ = flocked && (writer == Writer::flockOnly || takeRecordLock(fd_));
}

HeldDefaultsLock::~HeldDefaultsLock() { release(); }

void HeldDefaultsLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
    // Forgetting the descriptor lets the destructor run after an explicit release() without
    // closing a number that may be in use again.
    fd_ = -1;
    locked_ = false;
}

std::size_t queuedLockWaits(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return 0;
    // /proc/locks names a file "<major>:<minor>:<inode>" (its device's numbers in two hexadecimal
    // digits at least) and marks a queued wait "->" before its kind.
    std::ostringstream file;
    // The width applies to one output only and is therefore set twice: device 8:1 with inode 1234
    // gives "08:01:1234".
    file << std::hex << std::setfill('0') << std::setw(2) << ::major(info.st_dev) << ':' << std::setw(2)
         << ::minor(info.st_dev) << ':' << std::dec << info.st_ino;
    std::ifstream locks("/proc/locks");
    std::size_t waits = 0;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number;
        std::string marker;
        fields >> number >> marker;
        if (marker != "->") continue;
        for (std::string field; fields >> field;) {
            if (field == file.str()) ++waits;
        }
    }
    return waits;
}

}  // namespace TestSupport
