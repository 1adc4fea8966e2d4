// LogFileSystem: the file-system calls of the rolling file log, behind an interface so tests can
// make them fail (and so no caller of the file log touches the disk itself).
//
// `makePosixLogFileSystem()` is the real one. Its folders and files are those of the user's data
// (`FileManager::openDataFolder`): folders are made with mode 0700 and files with mode 0600, only in
// folders that are the user's own, given to the system root's owner when root makes them; a folder
// that is not the user's own is neither listed, read, written nor emptied. A file is never opened
// through a symbolic link in its place, and one with another name (a hard link) is never read. Nor is
// one written that is not the data root owner's own (one with another name, or another user's):
// the write sets it aside as it is (renamed "<name>.unreadable-<UTC time>", told on standard error,
// no longer a log file) and makes a fresh file in its place, where the bytes go. Every write opens
// the file, appends and closes it again; free space is that of the volume of the user's home
// folder. Implementations must be callable from any thread, one call at a time; programs writing
// one folder at once never set aside a file another one has just made (see `file/OwnFile.hpp`).
//
//   auto fileSystem = VurizLogging::makePosixLogFileSystem();
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VurizLogging {

class LogFileSystem {
public:
    // Outcome of one append.
    enum class AppendResult {
        appended,     // every byte was written to the file
        missing,      // the file does not exist (it was not created)
        openFailed,   // the file exists but could not be opened for writing
        seekFailed,   // the file was opened but its end could not be reached
        writeFailed,  // a write failed or stopped short; the file was cut back to its old end
        refused,      // the folder is not the user's own, or no regular file is in the file's place
    };

    virtual ~LogFileSystem() = default;

    // Creates `directory` and its missing parents (mode 0700). Failures are ignored.
    virtual void createDirectory(const std::filesystem::path& directory) = 0;
    // Returns the names of the entries of `directory`, or none when it cannot be read.
    virtual std::optional<std::vector<std::string>> entries(const std::filesystem::path& directory) const = 0;
    // Returns the size in bytes of the file at `path`, or none when its attributes cannot be read.
    virtual std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) const = 0;
    // Returns whether something exists at `path`.
    virtual bool fileExists(const std::filesystem::path& path) const = 0;
    // Creates an empty file at `path` (mode 0600); an existing file of the owner's own is left as it
    // is, one that is not is set aside (see above). Failures are ignored.
    virtual void createEmptyFile(const std::filesystem::path& path) = 0;
    // Appends `bytes` to the existing file at `path`, then closes it. Never leaves part of `bytes`.
    // Returns `refused` when the folder or the file may not be written (see above).
    virtual AppendResult append(const std::filesystem::path& path, std::string_view bytes) = 0;
    // Returns the whole contents of the file at `path`, or none when it cannot be read.
    virtual std::optional<std::string> contents(const std::filesystem::path& path) const = 0;
    // Removes the file at `path`. Failures are ignored.
    virtual void removeFile(const std::filesystem::path& path) = 0;
    // Returns the free bytes available to the user on the volume of the home folder, or none when
    // the volume cannot be asked.
    virtual std::optional<std::int64_t> availableCapacity() const = 0;
};

// Returns the real file system (POSIX calls).
std::shared_ptr<LogFileSystem> makePosixLogFileSystem();

}  // namespace VurizLogging
