// The real file system with knobs: a fixed free capacity, appends that fail to open, a kill of the
// process at a chosen change to the disk, and counters of the calls that matter to the file log's
// caching.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>

#include "VurizLogging/LogFileSystem.hpp"

namespace VurizLogging::testing {

class ScriptedLogFileSystem final : public LogFileSystem {
public:
    std::optional<std::int64_t> capacity = std::int64_t{1} << 40;
    bool failOpens = false;
    int killAtMutation = 0;  // kill the process at this change to the disk (1 = the first); 0: never
    int mutations = 0;       // creations, appends and removals so far
    int appends = 0;
    mutable int existenceChecks = 0;
    mutable int capacityChecks = 0;

    void createDirectory(const std::filesystem::path& directory) override { real_->createDirectory(directory); }
    std::optional<std::vector<std::string>> entries(const std::filesystem::path& directory) const override {
        return real_->entries(directory);
    }
    std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) const override {
        return real_->fileSize(path);
    }
    bool fileExists(const std::filesystem::path& path) const override {
        ++existenceChecks;
        return real_->fileExists(path);
    }
    void createEmptyFile(const std::filesystem::path& path) override {
        mutate();
        real_->createEmptyFile(path);
    }
    AppendResult append(const std::filesystem::path& path, std::string_view bytes) override {
        mutate();
        ++appends;
        if (failOpens) return AppendResult::openFailed;
        return real_->append(path, bytes);
    }
    std::optional<std::string> contents(const std::filesystem::path& path) const override {
        return real_->contents(path);
    }
    void removeFile(const std::filesystem::path& path) override {
        mutate();
        real_->removeFile(path);
    }
    std::optional<std::int64_t> availableCapacity() const override {
        ++capacityChecks;
        return capacity;
    }

private:
    void mutate() {
        if (++mutations == killAtMutation) std::raise(SIGKILL);
    }

    std::shared_ptr<LogFileSystem> real_ = makePosixLogFileSystem();
};

}  // namespace VurizLogging::testing
