// FileLogger: the rolling plain-text log of recent runs, kept in the "Logs" folder of the program's
// Documents folder.
//
// Debug and info lines are buffered and written in batches (at 10 lines, or when a buffered line
// arrives more than 5 seconds after the last flush); warnings and errors are written at once, so they
// can land ahead of older buffered lines. Files are named "vuriz_<yyyy-MM-dd>_<NNN>.log"; when the
// active file passes 1 MiB (checked every 25 writes) the log moves to another file of the day and
// keeps the five newest files: before a new file is created the oldest go, so that with it there are
// never more than five, even when the process is killed in between. Nothing is written while free
// space is below 100 MiB. No operation throws: a text that cannot be written (the file cannot be
// opened, or the write fails or stops short) is lost, and the failure goes to the failure handler,
// once until a write succeeds again. Buffered lines are written at normal exit.
//
// Serialised: every operation takes the logger's lock and runs to completion, so any thread may call
// them; `submit` hands work to the logger's own queue so callers never wait for the disk.
//
//   VurizLogging::FileLogger::shared()->submit([](FileLogger& log) { log.flushBuffer(); });
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Dispatch/Queue.h"
#include "Foundation/Clock.h"
#include "VurizLogging/LogFileSystem.hpp"
#include "VurizLogging/LogType.hpp"

namespace VurizLogging {

class FileLogger : public std::enable_shared_from_this<FileLogger> {
public:
    static constexpr std::uint64_t maxFileSize = 1'048'576;
    static constexpr std::size_t maxLogFiles = 5;
    static constexpr std::size_t bufferSize = 10;
    static constexpr double maxBufferTime = 5.0;
    static constexpr std::int64_t sizeCheckInterval = 25;
    static constexpr double cacheLifetime = 60.0;
    static constexpr std::int64_t minimumDiskSpace = 104'857'600;

    // What a file logger works with. Empty members take the defaults named.
    struct Dependencies {
        std::shared_ptr<LogFileSystem> fileSystem;           // default: makePosixLogFileSystem()
        std::shared_ptr<const Foundation::Clock> clock;      // default: the system clock
        std::optional<std::filesystem::path> logsDirectory;  // default: defaultLogsDirectory()
        std::shared_ptr<Dispatch::Queue> queue;              // default: a serial queue of its own
        // Told, with the logger's lock held, that a text could not be written; it must not log
        // through the file log. Default: one line on standard error.
        std::function<void(std::string_view)> reportFailure;
    };

    explicit FileLogger(Dependencies dependencies);
    ~FileLogger();
    FileLogger(const FileLogger&) = delete;
    FileLogger& operator=(const FileLogger&) = delete;

    // Returns the process-wide logger, made on first use with the default dependencies. It lives
    // until the process ends; its buffered lines are written at normal exit.
    static std::shared_ptr<FileLogger> shared();

    // Returns the folder of the log files: "<Documents>/Logs", where Documents is the program's
    // container "<system root>/Containers/<main bundle identifier>/Documents"; without a bundle
    // identifier, "<temporary folder>/Logs" (never created, so nothing can be written).
    static std::filesystem::path defaultLogsDirectory();

    // Formats one line now and buffers it (debug, info) or writes it at once (warning, error).
    void log(std::string_view message, std::string_view category, LogType level, std::string_view file,
             std::int64_t line, std::string_view function);
    // Writes the buffered lines as one write; does nothing when the buffer is empty.
    void flushBuffer();
    // Flushes, then returns the five newest files (newest first) joined as "=== name ===\n<text>\n\n";
    // unreadable files are left out.
    std::vector<std::uint8_t> exportLogs();

    // Runs `operation` later on the logger's own queue. Operations run one at a time, in
    // submission order; those not yet run at normal exit run then.
    void submit(std::function<void(FileLogger&)> operation);

    // Returns the folder of the log files (worked out, and created, on first use).
    std::filesystem::path logsDirectory();

    // Runs every submitted operation that has not run yet, then flushes. Used at exit.
    void runPendingAndFlush();

private:
    void write(std::string_view text);
    std::filesystem::path currentLogFile();
    std::filesystem::path makeNewLogFileURL();
    std::vector<std::string> sortedLogFiles();
    void checkFileSizeAndRotate();
    void removeOldLogFiles(std::size_t keep = maxLogFiles);
    void reportAppend(const std::filesystem::path& file, LogFileSystem::AppendResult result);
    bool fileExists(const std::filesystem::path& path);
    void checkDiskSpace();
    bool createIfMissing(const std::filesystem::path& path);
    void runOnePending();
    std::filesystem::path directoryLocked();

    std::shared_ptr<LogFileSystem> fileSystem_;
    std::shared_ptr<const Foundation::Clock> clock_;
    std::optional<std::filesystem::path> configuredDirectory_;
    std::shared_ptr<Dispatch::Queue> queue_;
    std::function<void(std::string_view)> reportFailure_;

    std::recursive_mutex mutex_;
    std::optional<std::filesystem::path> logsDirectory_;
    std::optional<std::filesystem::path> activeLogFile_;
    bool requireTodayFile_ = false;
    std::int64_t writeCount_ = 0;
    Foundation::Date lastFlushTime_;
    std::vector<std::string> logBuffer_;
    std::unordered_map<std::string, bool> fileExistsCache_;
    Foundation::Date cacheValidUntil_;
    bool isDiskSpaceLow_ = false;
    bool isFailureReported_ = false;

    std::mutex pendingMutex_;
    std::deque<std::function<void(FileLogger&)>> pending_;
};

}  // namespace VurizLogging
