#include "TestSupport/HeldDefaultsLock.h"

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

HeldDefaultsLock::HeldDefaultsLock(const std::string& storePath) {
    const std::filesystem::path file(storePath);
    const std::string lockPath = (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // from byte 0 to the end, however far: every range a store locks
    locked_ = ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

HeldDefaultsLock::~HeldDefaultsLock() { release(); }

void HeldDefaultsLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
    fd_ = -1;
    locked_ = false;
}

}  // namespace TestSupport
