#include "Foundation/FileManager.h"

#include "Foundation/ProcessInfo.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::string homeFolder() {
    if (auto home = ProcessInfo::processInfo().environmentValue("HOME"); home && !home->empty()) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// Writes all of `bytes` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::string FileManager::systemRoot() const {
    std::string root;
    if (auto value = ProcessInfo::processInfo().environmentValue(systemRootVariable); value && !value->empty()) {
        root = *value;
    } else {
        root = homeFolder() + "/.local/share/vuriz";
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

bool FileManager::isValidAppGroupIdentifier(std::string_view identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find('/') == std::string_view::npos && identifier.find('\0') == std::string_view::npos;
}

std::optional<URL> FileManager::containerURL(std::string_view forSecurityApplicationGroupIdentifier) const {
    const std::string_view identifier = forSecurityApplicationGroupIdentifier;
    if (!isValidAppGroupIdentifier(identifier)) return std::nullopt;
    const std::string folder = systemRoot() + "/AppGroups/" + std::string(identifier);
    if (createDirectory(folder)) return std::nullopt;
    return URL::fileURLWithPath(folder + "/");
}

bool FileManager::fileExists(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileManager::isDirectory(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::error_code FileManager::createDirectory(const std::string& path) const {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return error;
    if (!isDirectory(path)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::optional<std::string> FileManager::contents(const std::string& path) const {
    std::ifstream stream(path, std::ios::binary);
    if (!stream || isDirectory(path)) return std::nullopt;
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return std::move(buffer).str();
}

std::error_code FileManager::writeAtomically(std::string_view bytes, const std::string& path) const {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string temporary = (folder / ("." + target.filename().string() + ".tmp." + std::to_string(getpid()) +
                                             "." + std::to_string(counter.fetch_add(1))))
                                      .string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return lastError();
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const std::error_code error = lastError();
        ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(temporary.c_str());
        return error;
    }
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

std::error_code FileManager::removeItem(const std::string& path) const {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error;
}

}  // namespace Foundation
