// Fuzzes the rolling file log with the names it finds in its folder (left by earlier runs, other
// versions, a copy or a damaged disk). Each line of the input names one file there; a leading "+"
// makes it nearly full (64 bytes below the rotation size) and "!" full. The log then writes 60
// error lines (each written at once, a size check every 25) and exports. Findings: the log writes to
// a file whose name is not a log file's, lets a file grow more than one size check's worth of lines
// past the rotation size, or keeps more than five log files after making one; a name's sequence number that does not survive being written back; an ordering that is not
// a permutation of the names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch/SerialQueue.h"
#include "Foundation/Clock.h"
#include "FuzzSupport.hpp"
#include "VurizLogging/FileLogger.hpp"
#include "VurizLogging/LogFileSystem.hpp"
#include "file/LogFileNaming.hpp"

namespace {

using VurizLogging::FileLogger;
using VurizLogging::LogFileSystem;

const std::filesystem::path kLogsFolder = "/logs";

// One folder in memory: each file's size, and what was appended to it.
class MemoryLogFileSystem final : public LogFileSystem {
public:
    struct File {
        std::uint64_t initialSize = 0;
        std::string appended;
        std::uint64_t size() const { return initialSize + appended.size(); }
    };
    std::map<std::string, File> files;  // by name inside kLogsFolder
    std::vector<std::string> appendedTo;

    void createDirectory(const std::filesystem::path&) override {}
    std::optional<std::vector<std::string>> entries(const std::filesystem::path& directory) const override {
        if (directory != kLogsFolder) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& [name, file] : files) names.push_back(name);
        return names;
    }
    std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) const override {
        const File* file = find(path);
        return file ? std::optional<std::uint64_t>(file->size()) : std::nullopt;
    }
    bool fileExists(const std::filesystem::path& path) const override { return find(path) != nullptr; }
    void createEmptyFile(const std::filesystem::path& path) override {
        if (path.parent_path() == kLogsFolder) files.try_emplace(path.filename().string());
    }
    AppendResult append(const std::filesystem::path& path, std::string_view bytes) override {
        File* file = const_cast<File*>(find(path));
        if (!file) return AppendResult::missing;
        file->appended.append(bytes);
        appendedTo.push_back(path.filename().string());
        return AppendResult::appended;
    }
    std::optional<std::string> contents(const std::filesystem::path& path) const override {
        const File* file = find(path);
        return file ? std::optional<std::string>(file->appended) : std::nullopt;
    }
    void removeFile(const std::filesystem::path& path) override {
        if (path.parent_path() == kLogsFolder) files.erase(path.filename().string());
    }
    std::optional<std::int64_t> availableCapacity() const override { return std::int64_t{1} << 40; }

private:
    const File* find(const std::filesystem::path& path) const {
        if (path.parent_path() != kLogsFolder) return nullptr;
        const auto found = files.find(path.filename().string());
        return found == files.end() ? nullptr : &found->second;
    }
};

bool isPlausibleFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Noon UTC of 2026-12-15, a day of the log's own names in the seeds.
constexpr double kNow = 1'797'336'000;
constexpr int kWrites = 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool zoneSet = [] { return setenv("TZ", "UTC", 1) == 0; }();
    (void)zoneSet;
    static const auto queue = Dispatch::SerialQueue::create("fuzz-log");

    auto fileSystem = std::make_shared<MemoryLogFileSystem>();
    std::vector<std::string> names;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        std::uint64_t initialSize = 0;
        if (!line.empty() && (line.front() == '+' || line.front() == '!')) {
            initialSize = line.front() == '+' ? FileLogger::maxFileSize - 64 : FileLogger::maxFileSize + 1;
            line.remove_prefix(1);
        }
        if (!isPlausibleFileName(line)) continue;
        names.emplace_back(line);
        fileSystem->files[std::string(line)].initialSize = initialSize;
    }

    // The pure rules: a log file's number reads back, the order is a permutation.
    const std::string today = VurizLogging::detail::dayText(Foundation::Date::withTimeIntervalSince1970(kNow));
    for (const auto& name : names) {
        if (const auto number = VurizLogging::detail::sequenceNumber(name, today)) {
            const std::string written = VurizLogging::detail::logFileName(today, *number);
            if (VurizLogging::detail::sequenceNumber(written, today) != number) {
                VurizFuzz::fail("a sequence number does not read back", name + " -> " + written);
            }
        }
    }
    std::vector<std::string> ordered = VurizLogging::detail::orderedNewestFirst(names);
    std::vector<std::string> sortedNames = names;
    std::sort(ordered.begin(), ordered.end());
    std::sort(sortedNames.begin(), sortedNames.end());
    if (ordered != sortedNames) VurizFuzz::fail("the order is not a permutation of the names", "");

    const auto before = fileSystem->files;
    FileLogger::Dependencies dependencies;
    dependencies.fileSystem = fileSystem;
    dependencies.clock = std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSince1970(kNow));
    dependencies.logsDirectory = kLogsFolder;
    dependencies.queue = queue;
    dependencies.reportFailure = [](std::string_view) {};
    const auto logger = std::make_shared<FileLogger>(std::move(dependencies));
    std::size_t longestLine = 0;
    for (int i = 0; i < kWrites; ++i) {
        const std::size_t appended = fileSystem->appendedTo.size();
        const std::size_t bytesBefore = [&] {
            std::size_t total = 0;
            for (const auto& [name, file] : fileSystem->files) total += file.appended.size();
            return total;
        }();
        logger->log("line " + std::to_string(i), "fuzz", VurizLogging::LogType::error, "Fuzz.cpp", i, "fuzz");
        if (fileSystem->appendedTo.size() == appended) continue;
        std::size_t total = 0;
        for (const auto& [name, file] : fileSystem->files) total += file.appended.size();
        longestLine = std::max(longestLine, total > bytesBefore ? total - bytesBefore : std::size_t{0});
    }
    for (const auto& name : fileSystem->appendedTo) {
        if (!VurizLogging::detail::isLogFileName(name))
            VurizFuzz::fail("the log wrote to a file that is not a log file", name);
    }
    bool madeFile = false;
    std::size_t logFiles = 0;
    for (const auto& [name, file] : fileSystem->files) {
        if (!before.contains(name)) madeFile = true;
        if (VurizLogging::detail::isLogFileName(name)) ++logFiles;
        const std::uint64_t start = std::max<std::uint64_t>(file.initialSize, FileLogger::maxFileSize);
        if (file.size() > start + FileLogger::sizeCheckInterval * longestLine) {
            VurizFuzz::fail("a file grew past its rotation", name + ": " + std::to_string(file.size()) + " bytes");
        }
    }
    if (madeFile && logFiles > FileLogger::maxLogFiles) {
        VurizFuzz::fail("more than five log files after making one", std::to_string(logFiles));
    }
    (void)logger->exportLogs();
    return 0;
}
