/*
 * Carries out the event queue's file operations with POSIX calls and turns their failures into
 * errno values. Opening the folder and creating files go through Foundation; writing, cutting and
 * syncing act directly on descriptors the caller owns.
 */
#include "QueueFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace EventPipeline::detail {

namespace {

class PosixQueueFileSystem final : public QueueFileSystem {
public:
    Foundation::DataFolder openDirectory(const std::string& directory, std::error_code& error) override {
        return Foundation::FileManager::defaultManager().openDataFolder(directory, true, error);
    }
    int createExclusive(const Foundation::DataFolder& folder, const std::string& name) override {
        const int fd = folder.createFile(name, O_WRONLY | O_APPEND, 0600);
        return fd >= 0 ? fd : -errno;
    }
    long write(int fd, std::string_view bytes) override {
        // Only a call interrupted by a signal is repeated. A short write is returned as its count,
        // so the caller must deal with the bytes left over.
        for (;;) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n >= 0) return static_cast<long>(n);
            if (errno != EINTR) return -errno;
        }
    }
    int truncate(int fd, std::uint64_t size) override {
        return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
    }
    int syncData(int fd) override {
        while (::fdatasync(fd) != 0) {
            if (errno != EINTR) return errno;
        }
        return 0;
    }
    int syncDirectory(int folder) override {
        while (::fsync(folder) != 0) {
            if (errno != EINTR) return errno;
        }
        return 0;
    }
};

}  // namespace

std::shared_ptr<QueueFileSystem> posixQueueFileSystem() {
    // One instance serves every caller: it has no fields, and its initialisation is thread-safe.
    static const auto files = std::make_shared<PosixQueueFileSystem>();
    return files;
}

}  // namespace EventPipeline::detail
