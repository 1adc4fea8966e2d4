#include "Foundation/FileManager.h"

#include "Foundation/AccountDatabase.h"
#include "Foundation/FatalError.h"
#include "Foundation/ProcessInfo.h"
#include "files/GroupWriters.h"
#include "files/NewItems.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// The user's home: HOME when it is an absolute path, else the home the user database gives the
// user; none without either (a container's user often has no entry, and a user database that does
// not answer by `deadline` gives none). A relative path would be taken from wherever the program was
// started.
std::optional<std::string> homeFolder(Dispatch::Instant deadline) {
    if (auto home = ProcessInfo::processInfo().environmentValue("HOME"); home && isAbsolute(*home)) return *home;
    if (auto entry = detail::account(::getuid(), deadline); entry && isAbsolute(entry->home)) {
        return std::move(entry->home);
    }
    return std::nullopt;
}

struct RootChoice {
    std::optional<std::string> root;  // without a trailing "/"
    std::string problem;              // why there is none
    std::optional<std::string> home;  // the user's home folder, when there is one
};

// Chooses the system root; a look-up of the user's home is waited for until `deadline`.
RootChoice chooseSystemRoot(Dispatch::Instant deadline) {
    std::string root;
    std::optional<std::string> home = homeFolder(deadline);
    if (auto value = ProcessInfo::processInfo().environmentValue(FileManager::systemRootVariable);
        value && !value->empty()) {
        if (!isAbsolute(*value)) {
            return {std::nullopt, std::string(FileManager::systemRootVariable) + " is not an absolute path (" + *value +
                                      "); the user's data is kept only under one"};
        }
        root = *value;
    } else if (home) {
        root = *home + "/.local/share/vuriz";
    } else {
        return {std::nullopt,
                "no home folder: HOME is not set to an absolute path and the user database has no home "
                "for user " +
                    std::to_string(::getuid()) + "; set HOME or " + std::string(FileManager::systemRootVariable) +
                    " to a folder of the user's own (the user's data never goes to a shared folder)"};
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return {std::move(root), {}, std::move(home)};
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

DataOwners dataOwners(Dispatch::Instant deadline) {
    DataOwners owners;
    if (owners.user != 0) return owners;
    struct stat info{};
    if (const RootChoice choice = chooseSystemRoot(deadline);
        choice.root && ::stat(choice.root->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        owners.rootsOwner = info.st_uid;
    }
    return owners;
}

// Returns why the folder described by `info` is not the user's own ("(owner 4343, mode 0755)",
// "(mode 0777, writable by everyone)"), or none when it is. Waits for the account databases, where
// its group needs them, until `deadline`.
std::optional<std::string> whyNotOwn(const struct stat& info, const DataOwners& owners, Dispatch::Instant deadline) {
    const bool foreign = !owners.has(info.st_uid);
    std::optional<std::string> writers;
    if ((info.st_mode & S_IWOTH) != 0) {
        writers = "writable by everyone";
    } else if ((info.st_mode & S_IWGRP) != 0 && !foreign) {
        writers = detail::groupWriters(info.st_gid, info.st_uid, deadline);
    }
    if (!foreign && !writers) return std::nullopt;
    return "(" + (foreign ? "owner " + std::to_string(info.st_uid) + ", " : std::string()) + "mode " +
           octalMode(info.st_mode) + (writers ? ", " + *writers : std::string()) + ")";
}

// Tells on standard error, once per folder in a process, that the folder `path` is not used and why.
void tellForeignFolder(const std::string& path, const std::string& refusal) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        const std::lock_guard lock(mutex);
        if (!told.insert(path).second) return;
    }
    std::fprintf(stderr, "FileManager: %s; nothing of the user's is kept in it or read from it\n", refusal.c_str());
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

// Reads the regular file `name` in the folder `folder` (a descriptor, or AT_FDCWD) when it holds at
// most `maximumLength` bytes; `extraFlags` may add O_NOFOLLOW. The open does not block (a pipe put in
// the file's place is refused by the type check that follows).
ReadOutcome readRegularFile(int folder, const char* name, std::size_t maximumLength, int extraFlags = 0) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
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
    RootChoice choice = chooseSystemRoot(Dispatch::Instant::max());
    if (!choice.root) fatalError(choice.problem);
    return std::move(*choice.root);
}

namespace {

class ForeignFolderCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "data folder"; }
    std::string message(int) const override {
        return "not a folder of the user's own that no one else can write (standard error says why)";
    }
};

// Whether a program may follow the symbolic link described by `link` to the folder described by
// `folder`: a link of the running user's or of root's leads wherever they chose; any other only to a
// folder of the link's own owner, so that a program of one user (root on another user's data) never
// follows another user's link into a folder of its own or of a third user.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    return link.st_uid == ::geteuid() || link.st_uid == 0 || link.st_uid == folder.st_uid;
}

// What opening a folder of the user's data came to.
struct Walk {
    DataFolder folder;            // the folder reached, open for reading, when it is usable
    std::error_code error;        // why there is none
    std::string stoppedAt;        // the folder the walk stopped at
    std::string refusal;          // with `notUsersOwnFolderError()`: why that folder is not used
    bool refusedAsPlace = false;  // it was refused as the place to make the folders missing below it
    bool homeMissing = false;     // with ENOENT: the user's home, which no program makes, is missing
};

// Opens the folder `name` in the folder open at `parent`, as a descriptor of the folder's place
// (O_PATH), following a symbolic link in its place only as `mayFollow` allows. When it is missing,
// `make` (when given) makes it, or says why not (EEXIST: another program made it meanwhile; ENOENT:
// it is not to be made). Returns the descriptor, or -1 with `error` set (and `refusal` for a link not
// followed).
int openStep(int parent, const std::string& name, const std::function<std::error_code()>& make, std::error_code& error,
             std::string& refusal) {
    constexpr int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ::openat(parent, name.c_str(), flags | O_NOFOLLOW);
        if (fd >= 0) return fd;
        if (errno == ENOENT) {
            if (!make) break;
            if (const std::error_code made = make(); made && made != std::errc::file_exists) {
                error = made;
                return -1;
            }
            continue;  // opened as made, or as another program made it meanwhile
        }
        if (errno != ENOTDIR && errno != ELOOP) break;
        struct stat link{};
        if (::fstatat(parent, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) break;
        if (!S_ISLNK(link.st_mode)) {
            errno = ENOTDIR;
            break;
        }
        fd = ::openat(parent, name.c_str(), flags);
        if (fd < 0) break;
        struct stat folder{};
        if (::fstat(fd, &folder) != 0) {
            const int failure = errno;
            ::close(fd);
            errno = failure;
            break;
        }
        if (mayFollow(link, folder)) return fd;
        ::close(fd);
        error = FileManager::notUsersOwnFolderError();
        refusal = "is a symbolic link of user " + std::to_string(link.st_uid) + " to a folder of user " +
                  std::to_string(folder.st_uid) + ", which no program of another user follows";
        return -1;
    }
    error = lastError();
    return -1;
}

// Whom the folders a walk must make are for, told by the nearest folder on the way that exists
// (described by `nearest`): the running user (as made) when that folder is the running user's or
// root's (root making a root of its own, in "/root" or "/tmp"); its owner, with its group, when it is
// its owner's own and the folders lead to a data root (root keeping a user's HOME makes the missing
// "~/.local/share/vuriz" the user's, never root's in the user's home), or lead elsewhere and it is a
// user's whose data `owners` keep (the folder would be refused when opened, were it anyone else's);
// and nobody otherwise: then `refusal` says why, and nothing is made.
struct MakingFor {
    std::optional<ItemOwner> owner;
    std::optional<std::string> refusal;
};

MakingFor whomToMakeFor(const struct stat& nearest, const DataOwners& owners, bool towardsTheRoot,
                        Dispatch::Instant deadline) {
    if (nearest.st_uid == ::geteuid() || nearest.st_uid == 0) return {};
    if (!towardsTheRoot && !owners.has(nearest.st_uid)) {
        return {std::nullopt, "is not the user's own " + whyNotOwn(nearest, owners, deadline).value_or("")};
    }
    const DataOwners itsOwner{nearest.st_uid, nearest.st_uid};
    if (const auto why = whyNotOwn(nearest, itsOwner, deadline)) {
        return {std::nullopt,
                "is not its owner's own (owner " + std::to_string(nearest.st_uid) + ", " + why->substr(1)};
    }
    return {ItemOwner{nearest.st_uid, nearest.st_gid}, std::nullopt};
}

// Returns whether the process opens the folder described by `info`, found at `path`, for the first
// time (as far as it remembers: its first 4096 folders).
bool isFirstOpening(const struct stat& info, const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::set<std::tuple<dev_t, ino_t, std::string>> opened;
    const std::lock_guard lock(mutex);
    if (opened.size() >= 4096) return false;
    return opened.emplace(info.st_dev, info.st_ino, path.string()).second;
}

// What a walk does with a folder that is missing on its way.
enum class Missing {
    stop,   // nothing: the walk ends with ENOENT
    judge,  // judge where it would be made (a folder it could not be made in is refused), and stop
    make,   // make it
};

// Opens the folder `path`, from the file system's root (or the working folder) down, one folder at
// a time through the one above it, judging each from the system root down (only `path` itself when
// it lies outside the root) before anything is made in it; see `FileManager::openDataFolder`. What
// is made inside the root is given to the root's owner and group when they are not the running
// user's; folders made on the way to a root (or to a folder outside it) that does not exist yet are
// for whom the nearest folder on the way that exists says (`whomToMakeFor`). The user's home, and
// what is above it, is never made. Leftovers of a making cut short are removed from a folder of the
// user's own before anything is made in it, and from each judged one on the way of a walk that may
// make folders, the first time the process opens it so.
Walk walkToDataFolder(const std::string& path, Missing missing, Dispatch::Instant deadline) {
    Walk walk;
    const auto normal = [](const std::string& text) {
        std::filesystem::path normalised = std::filesystem::path(text).lexically_normal();
        if (normalised.has_relative_path() && normalised.filename().empty()) normalised = normalised.parent_path();
        return normalised;
    };
    const std::filesystem::path target = normal(path);
    if (target.empty()) {
        walk.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return walk;
    }
    const RootChoice choice = chooseSystemRoot(deadline);
    std::filesystem::path judgedFrom = target;
    bool insideRoot = false;
    if (choice.root) {
        const std::filesystem::path root = normal(*choice.root);
        const std::filesystem::path inside = target.lexically_relative(root);
        if (!inside.empty() && *inside.begin() != "..") {
            judgedFrom = root;
            insideRoot = true;
        }
    }
    // No walk makes the user's home folder, nor one above it: made by root keeping the HOME of an
    // account that has none yet, it would be root's, and the account locked out of its own home.
    std::optional<std::filesystem::path> home;
    if (choice.home) {
        std::filesystem::path folder = normal(*choice.home);
        const std::filesystem::path inside = target.lexically_relative(folder);
        if (!inside.empty() && *inside.begin() != "..") home = std::move(folder);
    }
    // Root on another user's data: whose it is, the owner of the root reached below (not of whatever
    // a path to it names at another moment).
    DataOwners owners = insideRoot ? DataOwners{} : dataOwners(deadline);
    // Whom what is made is given to (none: the running user), once known: at the root (or the
    // folder outside it), or at the first folder made on the way there.
    std::optional<ItemOwner> newItemsOwner;
    bool ownerKnown = false;
    std::filesystem::path folder = target.root_path();
    int current = ::open(target.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) {
        walk.error = lastError();
        walk.stoppedAt = folder.string();
        return walk;
    }
    bool currentJudged = false;  // `current` is a folder of the user's own that existed before the walk
    for (const auto& part : target.relative_path()) {
        if (part.empty() || part == ".") continue;
        const std::filesystem::path parent = folder;
        folder /= part;
        std::string refusal;
        std::optional<std::string> refusedHere;  // the folder above was refused as the place to make it
        bool made = false;
        bool homeMissing = false;
        const auto make = [&]() -> std::error_code {
            if (home && folder.native().size() <= home->native().size()) {
                homeMissing = true;
                return std::make_error_code(std::errc::no_such_file_or_directory);
            }
            if (!ownerKnown) {
                struct stat nearest{};
                if (::fstat(current, &nearest) != 0) return lastError();
                const MakingFor making = whomToMakeFor(nearest, owners, insideRoot, deadline);
                if (making.refusal) {
                    refusedHere = "the folder " + parent.string() + ", in which " + folder.string() +
                                  " would be made, " + *making.refusal;
                    return FileManager::notUsersOwnFolderError();
                }
                newItemsOwner = making.owner;
                // The root to be made is the owner's: theirs is the data the walk keeps.
                if (insideRoot && making.owner && owners.user == 0) owners.rootsOwner = making.owner->user;
                ownerKnown = true;
                // A folder its owner's own (no one else's to write) may hold what a run cut short
                // left there.
                currentJudged =
                    making.owner || (nearest.st_uid == owners.user && (nearest.st_mode & (S_IWGRP | S_IWOTH)) == 0);
            }
            if (missing != Missing::make) return std::make_error_code(std::errc::no_such_file_or_directory);
            if (currentJudged) {
                detail::removeLeftoverFolders(current);
                currentJudged = false;  // once for the folder
            }
            made = true;
            return detail::makeFolderFor(current, part.string(), 0700, newItemsOwner);
        };
        const int next = openStep(current, part.string(),
                                  missing == Missing::stop ? std::function<std::error_code()>() : std::function(make),
                                  walk.error, refusal);
        ::close(current);
        current = next;
        currentJudged = false;
        if (current < 0) {
            walk.stoppedAt = folder.string();
            if (homeMissing) {
                walk.homeMissing = true;
                walk.refusal = "the home folder " + home->string() + " does not exist";
            } else if (refusedHere) {
                walk.stoppedAt = parent.string();
                walk.refusal = *refusedHere;
                walk.refusedAsPlace = true;
            } else if (!refusal.empty()) {
                walk.refusal = "the folder " + walk.stoppedAt + " " + refusal;
            }
            return walk;
        }
        if (folder.native().size() < judgedFrom.native().size()) continue;
        struct stat info{};
        if (::fstat(current, &info) != 0) {
            walk.error = lastError();
        } else {
            if (folder == judgedFrom) {
                if (insideRoot && owners.user == 0) owners.rootsOwner = info.st_uid;
                newItemsOwner =
                    info.st_uid == owners.user ? std::nullopt : std::optional(ItemOwner{info.st_uid, info.st_gid});
                ownerKnown = true;
            }
            if (const auto why = whyNotOwn(info, owners, deadline)) {
                walk.error = FileManager::notUsersOwnFolderError();
                walk.refusal = "the folder " + folder.string() + " is not the user's own " + *why;
            }
        }
        if (walk.error) {
            ::close(current);
            walk.stoppedAt = folder.string();
            return walk;
        }
        currentJudged = !made;
        // A folder a program may make things in is cleaned of what a making cut short left there
        // the first time the process opens it so: the folder that making was for may since have
        // been made by another program, and nothing would then be made there again.
        if (missing == Missing::make && currentJudged && isFirstOpening(info, folder)) {
            detail::removeLeftoverFolders(current);
            currentJudged = false;
        }
    }
    const int fd = ::openat(current, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) walk.error = lastError();
    ::close(current);
    if (fd < 0) {
        walk.stoppedAt = folder.string();
        return walk;
    }
    walk.folder = DataFolder(fd, target.string(), newItemsOwner);
    return walk;
}

}  // namespace

std::optional<std::string> FileManager::systemRootProblem(Dispatch::Instant deadline) const {
    const RootChoice choice = chooseSystemRoot(deadline);
    if (!choice.root) return choice.problem;
    // The root and the folders of its layout that every program reads from; the others are judged
    // where they are used.
    for (const char* inside : {"", "/Library", "/Library/Preferences"}) {
        // A missing one is made when first needed: judged now where it would be made.
        const Walk walk = walkToDataFolder(*choice.root + inside, Missing::judge, deadline);
        if (!walk.error) continue;
        if (walk.error == std::errc::no_such_file_or_directory) {
            if (!walk.homeMissing) break;
            return walk.refusal +
                   ": no program makes a user's home folder (made by another user, it would be theirs); "
                   "make it as the user, or set " +
                   std::string(systemRootVariable) + " to a folder of the user's own";
        }
        if (walk.error == notUsersOwnFolderError()) {
            const std::string advice = walk.refusedAsPlace ? "make " + *choice.root + " as the user whose data it keeps"
                                                           : "make it the user's own and writable by no one else";
            return walk.refusal + ": another user could put or change what the programs read there; " + advice;
        }
        if (walk.error == std::errc::not_a_directory) return walk.stoppedAt + " is not a folder";
        return "cannot look at the folder " + walk.stoppedAt + ": " + walk.error.message();
    }
    return std::nullopt;
}

bool FileManager::isUsersOwnFolder(int fd) {
    struct stat info{};
    return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
           !whyNotOwn(info, dataOwners(Dispatch::Instant::max()), Dispatch::Instant::max());
}

bool FileManager::isUsersOwnFolder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           !whyNotOwn(info, dataOwners(Dispatch::Instant::max()), Dispatch::Instant::max());
}

std::error_code FileManager::notUsersOwnFolderError() {
    static const ForeignFolderCategory category;
    return {1, category};
}

FileManager::WaitLimit::WaitLimit(Dispatch::Duration limit)
    : replaced_(detail::endWaitsBy(Dispatch::deadlineAfter(detail::judgementNow(), limit))) {}

FileManager::WaitLimit::~WaitLimit() { detail::restoreWaitEnd(replaced_); }

void FileManager::setAccountDatabaseForTesting(std::shared_ptr<const AccountDatabase> database,
                                               std::shared_ptr<Dispatch::Scheduler> clock) {
    detail::useAccountDatabase(std::move(database), std::move(clock));
}

DataFolder FileManager::openDataFolder(const std::string& path, bool create, std::error_code& error,
                                       Dispatch::Instant deadline) const {
    Walk walk = walkToDataFolder(path, create ? Missing::make : Missing::stop, deadline);
    error = walk.error;
    if (walk.error == notUsersOwnFolderError()) tellForeignFolder(walk.stoppedAt, walk.refusal);
    return std::move(walk.folder);
}

std::error_code FileManager::createDataFolder(const std::string& path, Dispatch::Instant deadline) const {
    std::error_code error;
    (void)openDataFolder(path, true, error, deadline);
    return error;
}

std::error_code FileManager::checkDataFolder(const std::string& path, Dispatch::Instant deadline) const {
    std::error_code error;
    (void)openDataFolder(path, false, error, deadline);
    return error;
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), newItemsOwner_(other.newItemsOwner_) {}

DataFolder& DataFolder::operator=(DataFolder&& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(path_, other.path_);
    std::swap(newItemsOwner_, other.newItemsOwner_);
    return *this;
}

DataFolder::~DataFolder() {
    if (fd_ >= 0) ::close(fd_);
}

int DataFolder::createFile(std::string_view name, int flags, mode_t mode) const {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    std::error_code error;
    const int fd = detail::createFileFor(fd_, std::string(name), flags, mode, newItemsOwner_, error);
    if (fd < 0) errno = error.value();
    return fd;
}

std::optional<std::string> DataFolder::keepAside(std::string_view name, std::error_code& error) const {
    const std::string from(name);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = from + ".unreadable-" + stamp;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(fd_, from.c_str(), fd_, target.c_str(), RENAME_NOREPLACE) == 0) return pathOf(target);
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot rename without replacing: a name found free is taken.
            struct stat info{};
            if (::fstatat(fd_, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
            if (::renameat(fd_, from.c_str(), fd_, target.c_str()) == 0) return pathOf(target);
        }
        error = lastError();
        return std::nullopt;
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

std::string DataFolder::pathOf(std::string_view name) const {
    return path_.empty() || path_.back() == '/' ? path_ + std::string(name) : path_ + "/" + std::string(name);
}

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
    return readRegularFile(AT_FDCWD, path.c_str(), std::numeric_limits<std::size_t>::max()).bytes;
}

std::optional<std::string> FileManager::contents(const std::string& path, std::size_t maximumLength) const {
    ReadOutcome outcome = readRegularFile(AT_FDCWD, path.c_str(), maximumLength);
    if (outcome.isTooLarge) {
        std::fprintf(stderr, "FileManager: %s holds more than %zu bytes; it is treated as unreadable\n", path.c_str(),
                     maximumLength);
    }
    return std::move(outcome.bytes);
}

namespace {

// Writes `bytes` to a temporary file beside the file `name` in the folder open at `folder`, flushed
// to disk when `durable`, and renames it over `name`; the temporary file never outlives a failure.
// The new file gets `newMode` less the umask and is given to `owner` (when there is one), or gets
// the permission bits, owner and group of `existing` (the file it replaces): a rewrite must not take
// another user's file over, so one it cannot hand back to its owner fails and leaves the file as it
// was. The temporary file has its owner before it has its name. Once `deadline` has passed, the
// write is given up before the rename (`std::errc::timed_out`), the file left as it was.
std::error_code replaceFile(std::string_view bytes, int folder, const std::string& name, mode_t newMode, bool durable,
                            const std::optional<ItemOwner>& owner, const struct stat* existing = nullptr,
                            Dispatch::Instant deadline = Dispatch::Instant::max()) {
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        "." + name + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter.fetch_add(1));
    std::optional<ItemOwner> giveTo = owner;
    if (existing != nullptr) {
        const bool sameOwner = existing->st_uid == ::geteuid() && existing->st_gid == ::getegid();
        giveTo = sameOwner ? std::nullopt : std::optional(ItemOwner{existing->st_uid, existing->st_gid});
    }
    std::error_code made;
    const int fd = detail::createFileFor(folder, temporary, O_WRONLY, newMode, giveTo, made);
    if (fd < 0) return made;
    // Set after the owner: a change of owner may clear mode bits.
    const bool keptMode = existing == nullptr || ::fchmod(fd, existing->st_mode & 0777) == 0;
    if (!keptMode || !writeAll(fd, bytes) || (durable && ::fsync(fd) != 0)) {
        const std::error_code error = lastError();
        ::close(fd);
        ::unlinkat(folder, temporary.c_str(), 0);
        return error;
    }
    if (::close(fd) != 0) {
        const std::error_code error = lastError();
        ::unlinkat(folder, temporary.c_str(), 0);
        return error;
    }
    // The last moment the write may be given up: the file is still as it was.
    if (deadline != Dispatch::Instant::max() && Dispatch::MonotonicClock::now() >= deadline) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return std::make_error_code(std::errc::timed_out);
    }
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlinkat(folder, temporary.c_str(), 0);
        return error;
    }
    if (durable) ::fsync(folder);
    return {};
}

// As above for the file at `path`, in the folder its parent path names. With `keepExisting`, a
// regular file there gives the new one its attributes, but only when that is its one name: a hard
// link, or a symbolic link (which the rename replaces), may name a file of anyone's, whose owner and
// mode are no guide to the new file's (root would give it to them).
std::error_code replaceFileAt(std::string_view bytes, const std::string& path, mode_t newMode, bool durable,
                              bool keepExisting) {
    const std::filesystem::path target(path);
    const std::filesystem::path parent = target.has_parent_path() ? target.parent_path() : ".";
    const int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return lastError();
    struct stat info{};
    const bool keep = keepExisting && ::fstatat(folder, target.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(info.st_mode) && info.st_nlink == 1;
    const std::error_code error =
        replaceFile(bytes, folder, target.filename().string(), newMode, durable, std::nullopt, keep ? &info : nullptr);
    ::close(folder);
    return error;
}

// As `replaceFile` for the file `name` in `folder` (a symbolic link in its place is replaced, never
// followed): the new file is made as the data root's owner's own run makes it, 0600 and theirs
// (`DataFolder::newItemsOwner`), whatever was in its place. A file there tells nothing of whose the
// new one is: its folder's owner may have linked any file there, of another user's too.
std::error_code replaceFileIn(std::string_view bytes, const DataFolder& folder, std::string_view name, bool durable,
                              Dispatch::Instant deadline = Dispatch::Instant::max()) {
    if (!folder) return std::make_error_code(std::errc::bad_file_descriptor);
    const std::string file(name);
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return replaceFile(bytes, folder.fd(), file, 0600, durable, folder.newItemsOwner(), nullptr, deadline);
}

}  // namespace

std::error_code FileManager::writeAtomically(std::string_view bytes, const std::string& path) const {
    // A rewrite keeps the permissions and owner the file has (another program, or another user, may
    // have opened it to others), when the file is no link.
    return replaceFileAt(bytes, path, 0600, true, true);
}

std::error_code FileManager::writeAtomicallyUnflushed(std::string_view bytes, const std::string& path) const {
    return replaceFileAt(bytes, path, 0600, false, false);
}

std::error_code FileManager::writeAtomically(std::string_view bytes, const DataFolder& folder, std::string_view name,
                                             Dispatch::Instant deadline) const {
    return replaceFileIn(bytes, folder, name, true, deadline);
}

std::error_code FileManager::writeAtomicallyUnflushed(std::string_view bytes, const DataFolder& folder,
                                                      std::string_view name) const {
    return replaceFileIn(bytes, folder, name, false);
}

std::optional<std::string> FileManager::contents(const DataFolder& folder, std::string_view name,
                                                 std::size_t maximumLength) const {
    if (!folder) return std::nullopt;
    const std::string file(name);
    ReadOutcome outcome = readRegularFile(folder.fd(), file.c_str(), maximumLength, O_NOFOLLOW);
    if (outcome.isTooLarge) {
        std::fprintf(stderr, "FileManager: %s holds more than %zu bytes; it is treated as unreadable\n",
                     folder.pathOf(file).c_str(), maximumLength);
    }
    return std::move(outcome.bytes);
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
    return replaceFileAt(bytes, target.string(), 0666, false, false);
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
        // A live writer of that id (or one that has the id since) keeps it.
        if (!detail::isOfAnEndedProcess(std::string_view(name).substr(marker + 5))) continue;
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
