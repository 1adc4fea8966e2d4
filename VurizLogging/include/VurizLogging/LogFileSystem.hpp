// LogFileSystem: the file-system calls of the rolling file log, behind an interface so tests can
// make them fail (and so no caller of the file log touches the disk itself).
//
// `makePosixLogFileSystem()` is the real one: folders are created with mode 0700 and files with mode
// 0600, as folders and files of the user's data (`FileManager::openDataFolder`: made only in folders
// that are the user's own, and given to the system root's owner when root makes them); every write opens the file, appends and closes it again; free space is that of the volume of
// the user's home folder. Implementations must be callable from any thread, one call at a time.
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
    // Creates an empty file at `path` (mode 0600); an existing file is left as it is. Failures are ignored.
    virtual void createEmptyFile(const std::filesystem::path& path) = 0;
    // Appends `bytes` to the existing file at `path`, then closes it. Never leaves part of `bytes`.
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
