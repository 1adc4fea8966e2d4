#include "VurizLogging/LogFileSystem.hpp"

#include "Foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace VurizLogging {
namespace {

class PosixLogFileSystem final : public LogFileSystem {
public:
    void createDirectory(const std::filesystem::path& directory) override {
        (void)Foundation::FileManager::defaultManager().createDataFolder(directory.string());
    }

    std::optional<std::vector<std::string>> entries(const std::filesystem::path& directory) const override {
        std::error_code error;
        std::filesystem::directory_iterator iterator(directory, error);
        if (error) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& entry : iterator) names.push_back(entry.path().filename().string());
        return names;
    }

    std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) const override {
        struct stat info{};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }

    bool fileExists(const std::filesystem::path& path) const override {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0;
    }

    void createEmptyFile(const std::filesystem::path& path) override {
        std::error_code error;
        const Foundation::DataFolder folder =
            Foundation::FileManager::defaultManager().openDataFolder(path.parent_path().string(), false, error);
        // An existing file is left as it is (EEXIST).
        if (const int fd = folder ? folder.createFile(path.filename().string(), O_WRONLY, 0600) : -1; fd >= 0) {
            ::close(fd);
        }
    }

    AppendResult append(const std::filesystem::path& path, std::string_view bytes) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? AppendResult::missing : AppendResult::openFailed;
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end < 0) {
            ::close(fd);
            return AppendResult::seekFailed;
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (result < 0 && errno == EINTR) continue;
            if (result <= 0) break;
            written += static_cast<std::size_t>(result);
        }
        if (written < bytes.size()) {
            // A full disk or a size limit stopped the write: take back the part that was written, so
            // the file never ends in half a line.
            if (written > 0) {
                const int cut = ::ftruncate(fd, end);  // should this fail too, the failure is reported all the same
                static_cast<void>(cut);
            }
            ::close(fd);
            return AppendResult::writeFailed;
        }
        ::close(fd);
        return AppendResult::appended;
    }

    std::optional<std::string> contents(const std::filesystem::path& path) const override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string text;
        char chunk[65536];
        while (true) {
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (count == 0) break;
            text.append(chunk, static_cast<std::size_t>(count));
        }
        ::close(fd);
        return text;
    }

    void removeFile(const std::filesystem::path& path) override { ::unlink(path.c_str()); }

    std::optional<std::int64_t> availableCapacity() const override {
        const char* home = std::getenv("HOME");
        struct statvfs info{};
        if (home == nullptr || ::statvfs(home, &info) != 0) return std::nullopt;
        return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
    }
};

}  // namespace

std::shared_ptr<LogFileSystem> makePosixLogFileSystem() { return std::make_shared<PosixLogFileSystem>(); }

}  // namespace VurizLogging
