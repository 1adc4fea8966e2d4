/*
 * Buffers log lines and writes them to size-limited files in one folder, deleting the oldest
 * files. A line is either written at once or held until flushBuffer joins the held lines into one
 * write; write picks the file, creates it when missing, appends, and at intervals checks the size
 * to rotate. Operations given to submit wait in a list and run later in the order given. One mutex
 * guards the buffer, the file choice and the caches, and since locked methods call one another, it
 * must be one that its holder can lock again.
 */
#include "VurizLogging/FileLogger.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "Dispatch/SerialQueue.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "file/LogFileNaming.hpp"

namespace VurizLogging {
namespace {

// The empty deleter lets the system clock, which this pointer does not own, be passed around like
// an injected one.
std::shared_ptr<const Foundation::Clock> systemClock() {
    return std::shared_ptr<const Foundation::Clock>(&Foundation::Clock::system(), [](const Foundation::Clock*) {});
}

void flushSharedAtExit() { FileLogger::shared()->runPendingAndFlush(); }

void reportOnStandardError(std::string_view message) {
    // A string_view need not end in a zero byte, so its length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::string_view reason(LogFileSystem::AppendResult result) {
    switch (result) {
        case LogFileSystem::AppendResult::appended:
            return "written";
        case LogFileSystem::AppendResult::missing:
            return "the file could not be created";
        case LogFileSystem::AppendResult::openFailed:
            return "the file could not be opened";
        case LogFileSystem::AppendResult::seekFailed:
            return "the end of the file could not be reached";
        case LogFileSystem::AppendResult::writeFailed:
            return "the write failed or stopped short";
        case LogFileSystem::AppendResult::refused:
            return "the folder is not the user's own, or something other than a regular file is in the file's place";
    }
    return "unknown failure";
}

}  // namespace

// A dependency left empty gets its default here, except the folder, which directoryLocked settles
// on first use. Members are initialised in the order the class declares them, so clock_ must be
// declared before the two members that read it.
FileLogger::FileLogger(Dependencies dependencies)
    : fileSystem_(dependencies.fileSystem ? std::move(dependencies.fileSystem) : makePosixLogFileSystem()),
      clock_(dependencies.clock ? std::move(dependencies.clock) : systemClock()),
      configuredDirectory_(std::move(dependencies.logsDirectory)),
      queue_(dependencies.queue ? std::move(dependencies.queue)
                                : Dispatch::SerialQueue::create("com.vuriz.logging.FileLogger")),
      reportFailure_(dependencies.reportFailure ? std::move(dependencies.reportFailure) : reportOnStandardError),
      lastFlushTime_(clock_->now()),
      cacheValidUntil_(clock_->now()) {}

FileLogger::~FileLogger() = default;

std::shared_ptr<FileLogger> FileLogger::shared() {
    // Deliberately never destroyed: work submitted late in the process may still reach it.
    static std::shared_ptr<FileLogger>* const instance = [] {
        auto* logger = new std::shared_ptr<FileLogger>(std::make_shared<FileLogger>(Dependencies{}));
        // Registered while the instance is built, hence once per process. At a normal exit it runs
        // the waiting operations and writes the held lines.
        std::atexit(flushSharedAtExit);
        return logger;
    }();
    return *instance;
}

std::filesystem::path FileLogger::defaultLogsDirectory() {
    const auto bundle = Foundation::Bundle::main();
    const auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    // The identifier becomes a folder name in the path below, so a missing or invalid one leads to
    // the temporary folder instead.
    if (!identifier || !Foundation::FileManager::isValidAppGroupIdentifier(*identifier)) {
        return std::filesystem::temp_directory_path() / "Logs";
    }
    return std::filesystem::path(Foundation::FileManager::defaultManager().systemRoot()) / "Containers" / *identifier /
           "Documents" / "Logs";
}

std::filesystem::path FileLogger::logsDirectory() {
    std::lock_guard lock(mutex_);
    return directoryLocked();
}

// Call with mutex_ held. The folder is settled on the first call and remembered; one that is
// removed later is not created again here.
std::filesystem::path FileLogger::directoryLocked() {
    if (!logsDirectory_) {
        if (configuredDirectory_) {
            logsDirectory_ = configuredDirectory_;
            fileSystem_->createDirectory(*logsDirectory_);
        } else {
            logsDirectory_ = defaultLogsDirectory();
            // The temporary-folder fallback is not created.
            if (logsDirectory_->parent_path() != std::filesystem::temp_directory_path()) {
                fileSystem_->createDirectory(*logsDirectory_);
            }
        }
    }
    return *logsDirectory_;
}

void FileLogger::log(std::string_view message, std::string_view category, LogType level, std::string_view file,
                     std::int64_t line, std::string_view function) {
    std::lock_guard lock(mutex_);
    const Foundation::Date now = clock_->now();
    std::string text = detail::formatLine(now, message, category, level, file, line, function);
    // Warnings and errors bypass the buffer, so a crash cannot take them with it. Older debug and
    // info lines may still be held at that moment, so the file is not strictly in time order.
    if (level == LogType::warning || level == LogType::error) {
        write(text);
        return;
    }
    logBuffer_.push_back(std::move(text));
    // The age is tested only when a debug or info line arrives: after a quiet spell, held lines
    // stay in memory until the next such line or an explicit flush.
    if (logBuffer_.size() >= bufferSize || now - lastFlushTime_ > maxBufferTime) flushBuffer();
}

void FileLogger::flushBuffer() {
    std::lock_guard lock(mutex_);
    if (logBuffer_.empty()) return;
    std::string joined;
    for (const auto& line : logBuffer_) joined += line;
    // The buffer is emptied before the write, whose outcome is not seen here, so lines that could
    // not be written are not kept for the next batch.
    logBuffer_.clear();
    lastFlushTime_ = clock_->now();
    write(joined);
}

bool FileLogger::createIfMissing(const std::filesystem::path& path) {
    if (fileExists(path)) return true;
    checkDiskSpace();
    if (isDiskSpaceLow_) return false;
    // Make room first: a kill between the two steps then leaves fewer files, never more.
    removeOldLogFiles(maxLogFiles - 1);
    fileSystem_->createEmptyFile(path);
    // The outcome of the creation is not read, so the cache may name a file that is not there. The
    // append then answers missing, and write sets the entry back.
    fileExistsCache_[path.string()] = true;
    return true;
}

void FileLogger::write(std::string_view text) {
    const auto file = currentLogFile();
    if (!createIfMissing(file)) return;
    if (isDiskSpaceLow_) return;
    auto result = fileSystem_->append(file, text);
    if (result == LogFileSystem::AppendResult::missing) {
        // The file went away behind the cache's back: create it again and retry once.
        fileExistsCache_[file.string()] = false;
        if (createIfMissing(file) && !isDiskSpaceLow_) result = fileSystem_->append(file, text);
    }
    reportAppend(file, result);
    ++writeCount_;
    // Failed appends count too. Looking only at intervals saves a size lookup per write, but lets
    // a file grow past maxFileSize before it is rotated.
    if (writeCount_ % sizeCheckInterval == 0) checkFileSizeAndRotate();
}

// Reports once per run of failures: five failed appends in a row give one message, and only after
// a success can the next failure be reported again.
void FileLogger::reportAppend(const std::filesystem::path& file, LogFileSystem::AppendResult result) {
    if (result == LogFileSystem::AppendResult::appended) {
        isFailureReported_ = false;
        return;
    }
    if (isFailureReported_) return;
    isFailureReported_ = true;
    reportFailure_("FileLogger: lines lost, cannot write to " + file.string() + ": " + std::string(reason(result)));
}

std::filesystem::path FileLogger::currentLogFile() {
    // A file once chosen stays in use, even past midnight, until checkFileSizeAndRotate drops it.
    if (activeLogFile_) return *activeLogFile_;
    const std::string today = detail::dayText(clock_->now());
    auto files = sortedLogFiles();
    // After a rotation only today's files qualify. At the first choice, by contrast, an earlier
    // day's file with room left is continued.
    if (requireTodayFile_) {
        requireTodayFile_ = false;
        const std::string prefix = "vuriz_" + today + "_";
        std::erase_if(files, [&](const std::string& name) { return !name.starts_with(prefix); });
    }
    const auto directory = directoryLocked();
    // The names come newest first, so the first one with room wins. A file whose size cannot be
    // read is passed over.
    for (const auto& name : files) {
        const auto size = fileSystem_->fileSize(directory / name);
        if (size && *size < maxFileSize) {
            activeLogFile_ = directory / name;
            return *activeLogFile_;
        }
    }
    activeLogFile_ = makeNewLogFileURL();
    return *activeLogFile_;
}

std::filesystem::path FileLogger::makeNewLogFileURL() {
    const std::string today = detail::dayText(clock_->now());
    // Counting goes on from today's highest number and leaves gaps alone: with 001 and 003 present
    // the new file is 004, which then sorts as the newest.
    std::optional<std::int64_t> highest;
    for (const auto& name : sortedLogFiles()) {
        if (const auto number = detail::sequenceNumber(name, today)) {
            if (!highest || *number > *highest) highest = number;
        }
    }
    std::int64_t next = 1;
    if (highest && *highest < INT64_MAX) {
        next = *highest + 1;
    } else if (highest) {
        // No number lies above the highest (a name another program made): reusing it would append
        // to that full file for ever, so the new file takes the lowest positive number not in use.
        std::set<std::int64_t> used;
        for (const auto& name : sortedLogFiles()) {
            if (const auto number = detail::sequenceNumber(name, today)) used.insert(*number);
        }
        while (used.contains(next)) ++next;
    }
    return directoryLocked() / detail::logFileName(today, next);
}

std::vector<std::string> FileLogger::sortedLogFiles() {
    // A folder that cannot be listed counts as empty.
    auto names = fileSystem_->entries(directoryLocked()).value_or(std::vector<std::string>{});
    std::erase_if(names, [](const std::string& name) { return !detail::isLogFileName(name); });
    return detail::orderedNewestFirst(std::move(names));
}

void FileLogger::checkFileSizeAndRotate() {
    if (!activeLogFile_) return;
    const auto size = fileSystem_->fileSize(*activeLogFile_);
    if (!size || *size <= maxFileSize) return;
    activeLogFile_.reset();
    requireTodayFile_ = true;
    fileExistsCache_.clear();
    removeOldLogFiles();
    writeCount_ = 0;
}

// Every name ending in .log counts, whoever made it, and names of another shape sort last, so they
// are deleted first. With keep 4 and six files, indexes 4 and 5 go.
void FileLogger::removeOldLogFiles(std::size_t keep) {
    const auto files = sortedLogFiles();
    if (files.size() <= keep) return;
    const auto directory = directoryLocked();
    for (std::size_t index = keep; index < files.size(); ++index) fileSystem_->removeFile(directory / files[index]);
}

// Both yes and no answers are remembered until the cache expires as a whole. A file deleted from
// outside in the meantime still counts as present, which is why write handles a missing file.
bool FileLogger::fileExists(const std::filesystem::path& path) {
    const Foundation::Date now = clock_->now();
    if (now > cacheValidUntil_) {
        fileExistsCache_.clear();
        cacheValidUntil_ = now + cacheLifetime;
    }
    const auto key = path.string();
    if (const auto found = fileExistsCache_.find(key); found != fileExistsCache_.end()) return found->second;
    const bool exists = fileSystem_->fileExists(path);
    fileExistsCache_[key] = exists;
    return exists;
}

void FileLogger::checkDiskSpace() {
    const auto capacity = fileSystem_->availableCapacity();
    // When the capacity cannot be told, the last verdict stands.
    if (capacity) isDiskSpaceLow_ = *capacity < minimumDiskSpace;
}

std::vector<std::uint8_t> FileLogger::exportLogs() {
    std::lock_guard lock(mutex_);
    // Flushing first brings the held lines into the export. A file that cannot be read is left
    // out.
    flushBuffer();
    const auto files = sortedLogFiles();
    const auto directory = directoryLocked();
    std::vector<std::pair<std::string, std::string>> exported;
    for (std::size_t index = 0; index < files.size() && index < maxLogFiles; ++index) {
        if (auto contents = fileSystem_->contents(directory / files[index])) {
            exported.emplace_back(files[index], std::move(*contents));
        }
    }
    const std::string text = detail::exportText(exported);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Takes only pendingMutex_, so a caller does not wait for file work in progress. The queued job
// carries no operation of its own; it takes whichever is first in the list when it runs.
void FileLogger::submit(std::function<void(FileLogger&)> operation) {
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(std::move(operation));
    }
    // The weak pointer keeps queued jobs from prolonging the logger's life; it is empty unless a
    // shared_ptr owns the logger.
    queue_->async([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->runOnePending();
    });
}

void FileLogger::runOnePending() {
    // mutex_ is held from taking the operation to the end of running it, so two threads cannot run
    // operations out of order. Take it before pendingMutex_, as runPendingAndFlush does.
    std::lock_guard lock(mutex_);
    std::function<void(FileLogger&)> operation;
    {
        std::lock_guard pendingLock(pendingMutex_);
        // The list is empty when runPendingAndFlush has already run the operation this job was
        // queued for.
        if (pending_.empty()) return;
        operation = std::move(pending_.front());
        pending_.pop_front();
    }
    operation(*this);
}

void FileLogger::runPendingAndFlush() {
    std::lock_guard lock(mutex_);
    while (true) {
        std::function<void(FileLogger&)> operation;
        {
            std::lock_guard pendingLock(pendingMutex_);
            if (pending_.empty()) break;
            operation = std::move(pending_.front());
            pending_.pop_front();
        }
        // pendingMutex_ is free again here, so an operation may call submit; the loop then picks
        // up the new one as well.
        operation(*this);
    }
    flushBuffer();
}

}  // namespace VurizLogging
