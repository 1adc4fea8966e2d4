// FileManager: file-system helpers and the app-group containers under the system root.
//
// The system root is the environment variable VURIZ_SYSTEM_ROOT (read afresh on every call), else
// "<home>/.local/share/vuriz", the home being HOME, else the user's entry in the user database; a
// relative path is none of these. Without a home there is no root: never a shared folder such as
// "/tmp" in its place, where another user could have made it first. The programs ask
// `systemRootProblem()` before anything else and stop with its message. The user's data is kept
// only in folders that are the user's own (`isUsersOwnFolder`): the root and every folder in it
// down to the one used, each judged as it is opened from the root down, and used through the
// descriptor judged (`openDataFolder`), so that what is put in a folder's place afterwards is never
// used instead. A symbolic link on the way is followed only when it is the running user's or root's,
// or leads to a folder of the link's own owner: a program run by root on another user's data never
// follows that user's link into a folder of root's. What a program makes in the root is the root's
// owner's (see `DataFolder`): root running a program on a user's data leaves nothing of root's
// there. An app group's container is
// "<root>/AppGroups/<identifier>/"; identifiers that could leave that folder (empty, ".", "..",
// holding "/" or NUL) are refused. Writes through `writeAtomically` go to a temporary file in the
// same folder, are flushed to disk and renamed over the target, so a reader sees either the old or
// the new contents, never a mix; the temporary file's name carries the writer's process id, so one
// left by a writer that died can be told and removed. Thread-safe.
//
//   auto container = FileManager::defaultManager().containerURL("group.com.example");
//   std::error_code error;
//   const DataFolder folder = FileManager::defaultManager().openDataFolder(path, true, error);
//   if (folder) error = FileManager::defaultManager().writeAtomically(bytes, folder, "state.json");
#pragma once

#include "Dispatch/Scheduler.h"
#include "Foundation/URL.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <sys/types.h>

namespace Foundation {

class AccountDatabase;

// Whom a file or folder a program makes belongs to: a user and a group.
struct ItemOwner {
    uid_t user;
    gid_t group;
};

// A folder of the user's data, open (`FileManager::openDataFolder`): what is done in it through
// `fd()` is done in the folder that was judged, whatever is put in its place (or above it) later.
// What a program makes or replaces in it is the data root's owner's: made through `createFile` (or
// `FileManager::writeAtomically`, or as a folder by `FileManager::openDataFolder`), it is given to
// `newItemsOwner()` before it has its name, never to whoever owns what was in its place. Closed
// when the object goes.
class DataFolder {
public:
    DataFolder() = default;
    // Takes `fd` (a folder open for reading), found at `path`, in which what is made is given to
    // `newItemsOwner` (none: it is the running user's as made).
    DataFolder(int fd, std::string path, std::optional<ItemOwner> newItemsOwner = std::nullopt)
        : fd_(fd), path_(std::move(path)), newItemsOwner_(newItemsOwner) {}
    DataFolder(DataFolder&& other) noexcept;
    DataFolder& operator=(DataFolder&& other) noexcept;
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder();

    // Returns whether a folder is open.
    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Where the folder was found (for messages: the folder used is `fd()`'s).
    const std::string& path() const { return path_; }
    // Returns the path of `name` in the folder (for messages).
    std::string pathOf(std::string_view name) const;
    // Whom what is made in the folder is given to: the data root's owner and group when the program
    // runs as another user (root on a user's data); none when what the process makes is already
    // the user's.
    const std::optional<ItemOwner>& newItemsOwner() const { return newItemsOwner_; }
    // Makes the regular file `name` in the folder and opens it with `flags` (O_WRONLY or O_RDWR,
    // with O_APPEND, O_NONBLOCK… as wanted; never through a link, closed on exec), with the
    // permissions `mode` less the umask, given to `newItemsOwner()` before it has its name. Returns
    // the descriptor, or -1 with errno set: EEXIST when something has that name, or why the file
    // could not be made or given to its owner (then nothing is made).
    [[nodiscard]] int createFile(std::string_view name, int flags, mode_t mode) const;
    // Sets the file `name` aside, where it stands in the place of one the program writes but is not
    // one it may write (no property list at all; a file with another name, or not the owner's):
    // renames it to "<name>.unreadable-<UTC time>" (with "-2", "-3"… when that is taken), never over
    // anything there, and returns its new path; none with `error` set when it cannot be renamed
    // (ENOENT when nothing has that name). What the file holds, its owner and its modes stay as they
    // were. The caller tells the user where it went ("kept it as …"), and makes sure that what it
    // renames is still what it judged (another writer of the same file may have replaced it first).
    [[nodiscard]] std::optional<std::string> keepAside(std::string_view name, std::error_code& error) const;
    // Hands the descriptor to the caller, who closes it; -1 when no folder is open.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
    std::string path_;
    std::optional<ItemOwner> newItemsOwner_;
};

class FileManager {
public:
    // The environment variable that moves the system root (tests point it at a temporary folder).
    static constexpr std::string_view systemRootVariable = "VURIZ_SYSTEM_ROOT";

    // Returns the process-wide file manager.
    static FileManager& defaultManager();

    // Returns the system root folder (no trailing "/"). Without one (see `systemRootProblem`) the
    // program stops with that message: a program checks first. The user database's answer, where the
    // home is its, is waited for as a judgement without a deadline waits (see `isUsersOwnFolder`).
    std::string systemRoot() const;
    // Returns why the program has no system root to keep the user's data in, or none when it has:
    // VURIZ_SYSTEM_ROOT set to a relative path; no home (HOME unset or relative, and no absolute home
    // in the user database); a home folder the root is in that does not exist (no program makes a
    // user's home); or a root, or a folder of its own layout the programs read ("Library",
    // "Library/Preferences"), that exists and is not the user's own, or that does not exist and
    // could not be made where it goes (see `openDataFolder`). Waits for the account databases (the
    // user's home, where HOME does not give it; a folder's group) until `deadline` on
    // `Dispatch::MonotonicClock` (see `isUsersOwnFolder`).
    std::optional<std::string> systemRootProblem(Dispatch::Instant deadline = Dispatch::Instant::max()) const;

    // Returns whether the folder open at `fd` is the user's own: owned by the effective user (for
    // root, also by the owner of the system root: root running a program on that user's data), and
    // writable by no one else: not by everyone, and by its group only when the group's one member is
    // the folder's owner (a user private group, as systems that make every user one give folders
    // 0775 under umask 002). A user private group is told from direct look-ups of the owner and the
    // group: the owner's primary group, named as the owner, whose entry lists nobody else. Any other
    // group's members are the names its entry lists and the accounts whose primary group it is,
    // which only a walk of every account finds, so it is walked only then. A walk that does not list
    // the owner (a directory service that lists no accounts) leaves the members unknown, and the
    // folder is not the user's own. Every look-up (of the group, of an account, the walk) is made
    // once per process, in the background, and waited for until the caller's deadline (without one,
    // until two seconds after that look-up began): one that has not answered by then is one that
    // cannot be answered, and the folder is not the user's own. Verdicts are kept for the process,
    // but for those a deadline cut short.
    static bool isUsersOwnFolder(int fd);
    // As above for the folder at `path`; a symbolic link is judged by the folder it names. False when
    // there is no folder there.
    static bool isUsersOwnFolder(const std::string& path);
    // Opens the folder `path` for the user's data, judging it and every folder above it up to the
    // system root, the root included (only `path` itself when it is outside the root), each as it is
    // opened, never through a symbolic link in its place other than one `FileManager` follows (see
    // above). With `create`, each missing folder is made private to the user (0700) once the folder it
    // goes in was judged, given to the root's owner and group before it has its name when the program
    // runs as another user (see `DataFolder`; one that cannot be given is not made, and the error says
    // why); otherwise a missing one is ENOENT. The user's home folder, and any folder above it, is
    // never made: a folder in a home that does not exist is ENOENT. Folders missing on the way to a
    // root that does not exist yet are made for the owner of the nearest folder on the way that exists,
    // with its group: the running user's when that folder is the running user's or root's; its owner's
    // when it is that owner's own (root keeping a user's HOME makes the missing "~/.local/share/vuriz"
    // the user's); none when it is another user's that someone else may write too (a shared folder),
    // which is then refused. Those missing on the way to a folder outside the root are made as that
    // folder will be judged when opened: for the running user in a folder of the running user's or
    // root's, for the root's owner in one of the root's owner's own, and not at all in another user's.
    // Before a folder is made in one of the user's own that was there before, and in each such folder
    // from the root down the first time the process opens it with `create`, what a making cut short
    // left there is removed (an empty folder under the temporary name it is made under, of a process
    // that is gone). A folder that is not the user's own is `notUsersOwnFolderError()`, told once per
    // folder on standard error with its cause (its owner, or who else can write it, and its mode);
    // nothing is made below it. The account databases are waited for until `deadline`. Returns the
    // folder, or no folder with `error` set.
    [[nodiscard]] DataFolder openDataFolder(const std::string& path, bool create, std::error_code& error,
                                            Dispatch::Instant deadline = Dispatch::Instant::max()) const;
    // As `openDataFolder` with creation, closing the folder again.
    [[nodiscard]] std::error_code createDataFolder(const std::string& path,
                                                   Dispatch::Instant deadline = Dispatch::Instant::max()) const;
    // As `openDataFolder` without creation, closing the folder again: for a reader. A missing folder
    // is ENOENT.
    [[nodiscard]] std::error_code checkDataFolder(const std::string& path,
                                                  Dispatch::Instant deadline = Dispatch::Instant::max()) const;
    // The error of a folder that is not the user's own; its message says so.
    static std::error_code notUsersOwnFolderError();
    // While it lives, every wait of the judgement of folders (for the account databases) ends
    // within `limit` of its making, whatever deadline the judgement's caller gave: a program with a
    // time limit of its own holds one for its run, so that no judgement deep in its work (a folder
    // of a library's, judged without the program's deadline) waits past it. Made and ended on one
    // thread, innermost first.
    class WaitLimit {
    public:
        explicit WaitLimit(Dispatch::Duration limit);
        ~WaitLimit();
        WaitLimit(const WaitLimit&) = delete;
        WaitLimit& operator=(const WaitLimit&) = delete;

    private:
        std::optional<Dispatch::Instant> replaced_;
    };
    // Makes the judgement ask `database` of groups and accounts (the system's when null), and wait
    // for its answers on `clock`'s time (the real scheduler's when null; deadlines are then on that
    // clock), forgetting what it learnt of groups so far (a look-up still running is left
    // to end unheard). For tests, which cannot make accounts.
    static void setAccountDatabaseForTesting(std::shared_ptr<const AccountDatabase> database,
                                             std::shared_ptr<Dispatch::Scheduler> clock = nullptr);

    // Returns whether `identifier` names a folder directly inside "AppGroups" (non-empty, not "."
    // or "..", no "/" and no NUL).
    static bool isValidAppGroupIdentifier(std::string_view identifier);

    // Returns the URL of the app group's container folder (with a trailing "/"), creating the folder
    // when missing (`createDataFolder`); none when the identifier is refused or the folder cannot be
    // created or is not the user's own.
    std::optional<URL> containerURL(std::string_view forSecurityApplicationGroupIdentifier) const;

    // Returns whether something exists at `path` (a symbolic link counts by its target).
    bool fileExists(const std::string& path) const;
    // Returns whether `path` is an existing folder.
    bool isDirectory(const std::string& path) const;
    // Creates the folder at `path` with every missing parent. Succeeds when it already exists.
    [[nodiscard]] std::error_code createDirectory(const std::string& path) const;
    // The most bytes read from one file of an app group's container (its defaults included): other
    // programs fill those files, and an extension has little memory.
    static constexpr std::size_t appGroupFileReadLimit = 4 * 1024 * 1024;

    // Returns the whole contents of the regular file at `path`, or none when it cannot be read or is
    // not a regular file (a pipe or device is never opened for a blocking read).
    std::optional<std::string> contents(const std::string& path) const;
    // As above, and none when the file holds more than `maximumLength` bytes; that case is told in
    // one line on standard error. Never reads more than `maximumLength` + 1 bytes.
    std::optional<std::string> contents(const std::string& path, std::size_t maximumLength) const;
    // As above, for the file `name` in `folder`, never through a symbolic link in its place.
    std::optional<std::string> contents(const DataFolder& folder, std::string_view name,
                                        std::size_t maximumLength) const;
    // Replaces the file at `path` with `bytes` atomically (temporary file, fsync, rename, fsync of
    // the folder). The folder must exist. A regular file that exists there, under its one name,
    // keeps its permission bits, owner and group (when they cannot be kept, the write fails and the
    // file is left as it was); a new one, or one that replaces a link (symbolic, or a file with
    // other names), is the running user's with mode 0600.
    [[nodiscard]] std::error_code writeAtomically(std::string_view bytes, const std::string& path) const;
    // As `writeAtomically`, without the two flushes to disk: readers see the new contents at once (the
    // kernel's copy), and a caller that cannot wait for a slow disk syncs the file and its folder
    // later, off its thread, or leaves that to the next process.
    [[nodiscard]] std::error_code writeAtomicallyUnflushed(std::string_view bytes, const std::string& path) const;
    // As the two above, for the file `name` in `folder`; a symbolic link in its place is replaced,
    // never followed. The new file is made as the data root's owner's own run makes it, whatever
    // was in its place: mode 0600 less the umask, given to the folder's `newItemsOwner()` before it
    // is renamed into place (when it cannot be, nothing is written). `writeAtomically` is abandoned
    // before the rename (`std::errc::timed_out`, the file left as it was) once `deadline` on
    // `Dispatch::MonotonicClock` has passed: a write its caller no longer waits for never lands
    // after the caller was told it did not.
    [[nodiscard]] std::error_code writeAtomically(std::string_view bytes, const DataFolder& folder,
                                                  std::string_view name,
                                                  Dispatch::Instant deadline = Dispatch::Instant::max()) const;
    [[nodiscard]] std::error_code writeAtomicallyUnflushed(std::string_view bytes, const DataFolder& folder,
                                                           std::string_view name) const;
    // Writes `bytes` as a program's output file at `path` (a picture, a page): a new or regular file
    // is written under a temporary name beside it and renamed over it when complete, so a failed
    // write leaves the old file or none, never a cut or empty one; it gets the usual permissions
    // (0666 less the umask) and is not flushed to disk. A symbolic link is followed to its file. A
    // character device that already exists there ("/dev/null", a terminal's "/dev/stdout") is
    // written directly. Anything else there is refused with `notAnOutputFileError()` before it is
    // opened for writing: a named pipe nobody reads would keep the program waiting for ever, and a
    // block device or socket is no place for a program's output.
    [[nodiscard]] std::error_code writeOutputFile(std::string_view bytes, const std::string& path) const;
    // The error of an output path that is neither a regular file, a folder nor a character device;
    // its message is "not a regular file or a character device".
    static std::error_code notAnOutputFileError();
    // Removes from `folder` the temporary files that `writeAtomically` left behind when the process
    // writing them died (their names carry the writer's process id; files of live processes stay).
    // Returns how many were removed. Stores call this when they open.
    std::size_t removeStaleTemporaryFiles(const std::string& folder) const;
    // Removes the file or folder tree at `path`. Succeeds when nothing is there.
    [[nodiscard]] std::error_code removeItem(const std::string& path) const;

private:
    FileManager() = default;
};

}  // namespace Foundation
