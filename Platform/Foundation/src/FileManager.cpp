#include "Foundation/FileManager.h"

#include "Foundation/FatalError.h"
#include "Foundation/ProcessInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// The user's home: HOME when it is an absolute path, else the home the user database gives the
// user; none without either (a container's user often has no entry). A relative path would be
// taken from wherever the program was started.
std::optional<std::string> homeFolder() {
    if (auto home = ProcessInfo::processInfo().environmentValue("HOME"); home && isAbsolute(*home)) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && isAbsolute(entry->pw_dir)) {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
}

struct RootChoice {
    std::optional<std::string> root;  // without a trailing "/"
    std::string problem;              // why there is none
};

RootChoice chooseSystemRoot() {
    std::string root;
    if (auto value = ProcessInfo::processInfo().environmentValue(FileManager::systemRootVariable);
        value && !value->empty()) {
        if (!isAbsolute(*value)) {
            return {std::nullopt, std::string(FileManager::systemRootVariable) + " is not an absolute path (" + *value +
                                      "); the user's data is kept only under one"};
        }
        root = *value;
    } else if (auto home = homeFolder()) {
        root = *home + "/.local/share/vuriz";
    } else {
        return {std::nullopt,
                "no home folder: HOME is not set to an absolute path and the user database has no home "
                "for user " +
                    std::to_string(::getuid()) + "; set HOME or " + std::string(FileManager::systemRootVariable) +
                    " to a folder of the user's own (the user's data never goes to a shared folder)"};
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return {std::move(root), {}};
}

std::string octalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Whose folders the user's data may be kept in: the effective user's; for root, also those of the
// user whose system root it is (root running a program on that user's data, as with sudo keeping
// HOME, leaves and reads the owner's files as the owner's own).
struct DataOwners {
    uid_t user = ::geteuid();
    uid_t rootsOwner = user;
    bool has(uid_t uid) const { return uid == user || uid == rootsOwner; }
};

DataOwners dataOwners() {
    DataOwners owners;
    if (owners.user != 0) return owners;
    struct stat info{};
    if (const RootChoice choice = chooseSystemRoot();
        choice.root && ::stat(choice.root->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        owners.rootsOwner = info.st_uid;
    }
    return owners;
}

// Why the folder described by `info` is not the user's own.
std::string foreignFolderReason(const std::string& path, const struct stat& info, const DataOwners& owners) {
    const bool others = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return "the folder " + path + " is not the user's own (" +
           (!owners.has(info.st_uid) ? "owner " + std::to_string(info.st_uid) + ", " : std::string()) + "mode " +
           octalMode(info.st_mode) + (others ? ", writable by others" : "") + ")";
}

bool isOwnFolder(const struct stat& info, const DataOwners& owners) {
    return S_ISDIR(info.st_mode) && owners.has(info.st_uid) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Tells on standard error, once per folder in a process, that `path` is not used.
void tellForeignFolder(const std::string& path, const struct stat& info, const DataOwners& owners) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        const std::lock_guard lock(mutex);
        if (!told.insert(path).second) return;
    }
    std::fprintf(stderr, "FileManager: %s; nothing of the user's is kept in it or read from it\n",
                 foreignFolderReason(path, info, owners).c_str());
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
    RootChoice choice = chooseSystemRoot();
    if (!choice.root) fatalError(choice.problem);
    return std::move(*choice.root);
}

std::optional<std::string> FileManager::systemRootProblem() const {
    const RootChoice choice = chooseSystemRoot();
    if (!choice.root) return choice.problem;
    // The root and the folders of its layout that every program reads from; the others are judged
    // where they are used.
    const DataOwners owners = dataOwners();
    for (const char* inside : {"", "/Library", "/Library/Preferences"}) {
        const std::string folder = *choice.root + inside;
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0) {
            if (errno == ENOENT) break;  // made when first needed, the user's own
            return "cannot look at the folder " + folder + ": " + lastError().message();
        }
        if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
        if (!isOwnFolder(info, owners)) {
            return foreignFolderReason(folder, info, owners) +
                   ": another user could put or change what the programs read there; make it the user's own "
                   "and writable by no one else";
        }
    }
    return std::nullopt;
}

bool FileManager::isUsersOwnFolder(int fd) {
    struct stat info{};
    return fd >= 0 && ::fstat(fd, &info) == 0 && isOwnFolder(info, dataOwners());
}

bool FileManager::isUsersOwnFolder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && isOwnFolder(info, dataOwners());
}

namespace {

class ForeignFolderCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "data folder"; }
    std::string message(int) const override { return "not the user's own folder, or writable by others"; }
};

}  // namespace

std::error_code FileManager::notUsersOwnFolderError() {
    static const ForeignFolderCategory category;
    return {1, category};
}

namespace {

// Judges the folders of `path` from the system root down (only `path` itself when it lies outside
// the root), each before anything inside it is made or read: `create` makes each missing one private
// to the user; otherwise a missing one ends the walk with ENOENT.
std::error_code judgeDataFolder(const std::string& path, bool create) {
    const auto normal = [](const std::string& text) {
        std::filesystem::path normalised = std::filesystem::path(text).lexically_normal();
        if (normalised.has_relative_path() && normalised.filename().empty()) normalised = normalised.parent_path();
        return normalised;
    };
    const std::filesystem::path target = normal(path);
    if (target.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    const RootChoice choice = chooseSystemRoot();
    std::filesystem::path judgedFrom = target;
    if (choice.root) {
        const std::filesystem::path root = normal(*choice.root);
        const std::filesystem::path inside = target.lexically_relative(root);
        if (!inside.empty() && *inside.begin() != "..") judgedFrom = root;
    }
    const DataOwners owners = dataOwners();
    std::filesystem::path folder;
    for (const auto& part : target) {
        folder /= part;
        if (part.empty() || folder == folder.root_path()) continue;
        const bool judged = folder.native().size() >= judgedFrom.native().size();
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0) {
            if (errno != ENOENT || !create) return lastError();
            if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
            if (::stat(folder.c_str(), &info) != 0) return lastError();
        }
        if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
        if (judged && !isOwnFolder(info, owners)) {
            tellForeignFolder(folder.string(), info, owners);
            return FileManager::notUsersOwnFolderError();
        }
    }
    return {};
}

}  // namespace

std::error_code FileManager::createDataFolder(const std::string& path) const { return judgeDataFolder(path, true); }

std::error_code FileManager::checkDataFolder(const std::string& path) const { return judgeDataFolder(path, false); }

bool FileManager::isValidAppGroupIdentifier(std::string_view identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find('/') == std::string_view::npos && identifier.find('\0') == std::string_view::npos;
}

std::optional<URL> FileManager::containerURL(std::string_view forSecurityApplicationGroupIdentifier) const {
    const std::string_view identifier = forSecurityApplicationGroupIdentifier;
    if (!isValidAppGroupIdentifier(identifier)) return std::nullopt;
    const std::string folder = systemRoot() + "/AppGroups/" + std::string(identifier);
    if (createDataFolder(folder)) return std::nullopt;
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
