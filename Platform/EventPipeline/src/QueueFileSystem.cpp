#include "QueueFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace EventPipeline::detail {

namespace {

class PosixQueueFileSystem final : public QueueFileSystem {
public:
    int createDirectories(const std::string& directory) override {
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        if (ec) return ec.value();
        if (!std::filesystem::is_directory(directory, ec)) return ENOTDIR;
        return 0;
    }
    int createExclusive(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        return fd >= 0 ? fd : -errno;
    }
    long write(int fd, std::string_view bytes) override {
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
    int syncDirectory(const std::string& directory) override {
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int error = 0;
        while (::fsync(fd) != 0) {
            if (errno != EINTR) {
                error = errno;
                break;
            }
        }
        ::close(fd);
        return error;
    }
};

}  // namespace

std::shared_ptr<QueueFileSystem> posixQueueFileSystem() {
    static const auto files = std::make_shared<PosixQueueFileSystem>();
    return files;
}

}  // namespace EventPipeline::detail
