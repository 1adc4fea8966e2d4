#include "Foundation/FileManager.h"

#include "Foundation/ProcessInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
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

struct ReadOutcome {
    std::optional<std::string> bytes;
    bool isTooLarge = false;
};

// Reads the regular file at `path` when it holds at most `maximumLength` bytes. The open does not
// block (a pipe put in the file's place is refused by the type check that follows).
ReadOutcome readRegularFile(const std::string& path, std::size_t maximumLength) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    if (static_cast<std::uint64_t>(info.st_size) > maximumLength) {
        ::close(fd);
        return {std::nullopt, true};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        // The file may grow while it is read: never take more than one byte past the limit.
        const std::size_t room = maximumLength - bytes.size();
        const std::size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
        const ssize_t count = ::read(fd, chunk, want);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            return {};
        }
        if (count == 0) break;
        if (static_cast<std::size_t>(count) > room) {
            ::close(fd);
            return {std::nullopt, true};
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return {std::move(bytes), false};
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
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileManager::isDirectory(const std::string& path) const {
    struct stat info{};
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
    return readRegularFile(path, std::numeric_limits<std::size_t>::max()).bytes;
}

std::optional<std::string> FileManager::contents(const std::string& path, std::size_t maximumLength) const {
    ReadOutcome outcome = readRegularFile(path, maximumLength);
    if (outcome.isTooLarge) {
        std::fprintf(stderr, "FileManager: %s holds more than %zu bytes; it is treated as unreadable\n", path.c_str(),
                     maximumLength);
    }
    return std::move(outcome.bytes);
}

namespace {

// Writes `bytes` to a temporary file beside `path`, flushed to disk when `durable`, and renames it
// over `path`; the temporary file never outlives a failure. The new file gets `newMode` less the
// umask, or the permission bits, owner and group of `existing` (the file it replaces): a rewrite
// must not take another user's file over, so one it cannot hand back to its owner fails and leaves
// the file as it was.
std::error_code replaceFile(std::string_view bytes, const std::string& path, mode_t newMode, bool durable,
                            const struct stat* existing = nullptr) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string temporary = (folder / ("." + target.filename().string() + ".tmp." + std::to_string(getpid()) +
                                             "." + std::to_string(counter.fetch_add(1))))
                                      .string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newMode);
    if (fd < 0) return lastError();
    const auto keepAttributes = [&] {
        if (existing == nullptr) return true;
        const bool sameOwner = existing->st_uid == ::geteuid() && existing->st_gid == ::getegid();
        // The owner first: a change of owner may clear mode bits.
        return (sameOwner || ::fchown(fd, existing->st_uid, existing->st_gid) == 0) &&
               ::fchmod(fd, existing->st_mode & 0777) == 0;
    };
    if (!keepAttributes() || !writeAll(fd, bytes) || (durable && ::fsync(fd) != 0)) {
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
    if (!durable) return {};
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

}  // namespace

std::error_code FileManager::writeAtomically(std::string_view bytes, const std::string& path) const {
    // A rewrite keeps the permissions and owner the file has (another program, or another user, may
    // have opened it to others).
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return replaceFile(bytes, path, 0600, true, &info);
    return replaceFile(bytes, path, 0600, true);
}

std::error_code FileManager::writeAtomicallyUnflushed(std::string_view bytes, const std::string& path) const {
    return replaceFile(bytes, path, 0600, false);
}

namespace {

class OutputFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "output file"; }
    std::string message(int) const override { return "not a regular file or a character device"; }
};

// Writes `bytes` to the character device at `path`. Opened without waiting (should a pipe have
// taken the device's place since it was looked at, with nobody reading it) and checked again once
// open; writes then wait as usual.
std::error_code writeToDevice(std::string_view bytes, const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat info{};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return FileManager::notAnOutputFileError();
    }
    const bool written = writeAll(fd, bytes);
    const std::error_code error = lastError();
    if (::close(fd) != 0 && written) return lastError();
    return written ? std::error_code{} : error;
}

}  // namespace

std::error_code FileManager::notAnOutputFileError() {
    static const OutputFileCategory category;
    return {1, category};
}

std::error_code FileManager::writeOutputFile(std::string_view bytes, const std::string& path) const {
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
        if (!S_ISCHR(info.st_mode)) return notAnOutputFileError();
        return writeToDevice(bytes, path);
    }
    std::error_code error;
    std::filesystem::path target(path);
    if (std::filesystem::is_symlink(target, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (error) return error;
        target = resolved;
    }
    return replaceFile(bytes, target.string(), 0666, false);
}

std::size_t FileManager::removeStaleTemporaryFiles(const std::string& folder) const {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;
    std::size_t removed = 0;
    for (const auto& entry : entries) {
        // ".<name>.tmp.<process id>.<counter>", as writeAtomically names them.
        const std::string name = entry.path().filename().string();
        const std::size_t marker = name.rfind(".tmp.");
        if (name.size() < 2 || name[0] != '.' || marker == std::string::npos || marker == 0) continue;
        const std::string_view rest = std::string_view(name).substr(marker + 5);
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) continue;
        const std::string_view pidText = rest.substr(0, dot);
        const std::string_view counterText = rest.substr(dot + 1);
        const auto isDigits = [](std::string_view text) {
            return text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (!isDigits(pidText) || !isDigits(counterText)) continue;
        const long long pid = std::stoll(std::string(pidText));
        if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer may still live
        if (!entry.is_regular_file(error) || error) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::error_code FileManager::removeItem(const std::string& path) const {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error;
}

}  // namespace Foundation
