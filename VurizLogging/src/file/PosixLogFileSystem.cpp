#include "VurizLogging/LogFileSystem.hpp"

#include "Foundation/FileManager.h"
#include "file/OwnFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace VurizLogging {
namespace {

// The log's folder `directory`, open as a folder of the user's data is (`openDataFolder`: the user's
// own, judged as it is opened, never reached through another user's link), or none. Every call
// opens it afresh and works through that descriptor, so a folder put in its place later, or one that
// was never the user's own (another user's "Logs" in the shared temporary folder), is never read,
// written or emptied.
Foundation::DataFolder openLogFolder(const std::filesystem::path& directory, std::error_code& error) {
    return Foundation::FileManager::defaultManager().openDataFolder(directory.string(), false, error);
}
Foundation::DataFolder openLogFolder(const std::filesystem::path& directory) {
    std::error_code error;
    return openLogFolder(directory, error);
}

// The file `path` as a name in its folder.
std::string nameOf(const std::filesystem::path& path) { return path.filename().string(); }

class PosixLogFileSystem final : public LogFileSystem {
public:
    void createDirectory(const std::filesystem::path& directory) override {
        (void)Foundation::FileManager::defaultManager().createDataFolder(directory.string());
    }

    std::optional<std::vector<std::string>> entries(const std::filesystem::path& directory) const override {
        Foundation::DataFolder folder = openLogFolder(directory);
        if (!folder) return std::nullopt;
        DIR* listing = ::fdopendir(folder.release());
        if (listing == nullptr) return std::nullopt;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(listing);
        return names;
    }

    std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) const override {
        // A link in a log file's place has no size: it is never chosen to be written.
        const auto info = status(path);
        if (!info || !S_ISREG(info->st_mode) || info->st_nlink != 1) return std::nullopt;
        return static_cast<std::uint64_t>(info->st_size);
    }

    bool fileExists(const std::filesystem::path& path) const override { return status(path).has_value(); }

    void createEmptyFile(const std::filesystem::path& path) override {
        const Foundation::DataFolder folder = openLogFolder(path.parent_path());
        // A file of the log's own that is there is left as it is.
        if (const int fd = folder ? detail::openOwnFileForAppending(folder, nameOf(path), true, "FileLogger") : -1;
            fd >= 0) {
            ::close(fd);
        }
    }

    AppendResult append(const std::filesystem::path& path, std::string_view bytes) override {
        std::error_code error;
        const Foundation::DataFolder folder = openLogFolder(path.parent_path(), error);
        if (!folder) {
            if (error == std::errc::no_such_file_or_directory) return AppendResult::missing;
            return error == Foundation::FileManager::notUsersOwnFolderError() ? AppendResult::refused
                                                                              : AppendResult::openFailed;
        }
        const int fd = detail::openOwnFileForAppending(folder, nameOf(path), false, "FileLogger");
        if (fd < 0) {
            if (errno == ENOENT) return AppendResult::missing;
            return errno == ELOOP || errno == EPERM ? AppendResult::refused : AppendResult::openFailed;
        }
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
        const Foundation::DataFolder folder = openLogFolder(path.parent_path());
        if (!folder) return std::nullopt;
        const int fd = detail::openSoleNamedFile(folder, nameOf(path));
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

    void removeFile(const std::filesystem::path& path) override {
        if (const Foundation::DataFolder folder = openLogFolder(path.parent_path())) {
            ::unlinkat(folder.fd(), nameOf(path).c_str(), 0);
        }
    }

    std::optional<std::int64_t> availableCapacity() const override {
        const char* home = std::getenv("HOME");
        struct statvfs info{};
        if (home == nullptr || ::statvfs(home, &info) != 0) return std::nullopt;
        return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
    }

private:
    // What is at `path` in the log's folder, a symbolic link as itself; none when the folder is not
    // the user's own or nothing is there.
    static std::optional<struct stat> status(const std::filesystem::path& path) {
        const Foundation::DataFolder folder = openLogFolder(path.parent_path());
        struct stat info{};
        if (!folder || ::fstatat(folder.fd(), nameOf(path).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;
        }
        return info;
    }
};

}  // namespace

std::shared_ptr<LogFileSystem> makePosixLogFileSystem() { return std::make_shared<PosixLogFileSystem>(); }

}  // namespace VurizLogging
