// The real file system with knobs: a fixed free capacity, appends that fail to open, a disk that
// stops changing at a chosen change (what a process killed there leaves behind), and counters of
// the calls that matter to the file log's caching.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "VurizLogging/LogFileSystem.hpp"

namespace VurizLogging::testing {

class ScriptedLogFileSystem final : public LogFileSystem {
public:
    std::optional<std::int64_t> capacity = std::int64_t{1} << 40;
    bool failOpens = false;
    // The disk stops changing at this change (1 = the first) and after it, as if the process had been
    // killed there: later creations, appends and removals are dropped as though done. 0: never.
    int freezeAtMutation = 0;
    int mutations = 0;  // creations, appends and removals so far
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
        if (!mutate()) return;
        real_->createEmptyFile(path);
    }
    AppendResult append(const std::filesystem::path& path, std::string_view bytes) override {
        if (!mutate()) return AppendResult::appended;
        ++appends;
        if (failOpens) return AppendResult::openFailed;
        return real_->append(path, bytes);
    }
    std::optional<std::string> contents(const std::filesystem::path& path) const override {
        return real_->contents(path);
    }
    void removeFile(const std::filesystem::path& path) override {
        if (!mutate()) return;
        real_->removeFile(path);
    }
    std::optional<std::int64_t> availableCapacity() const override {
        ++capacityChecks;
        return capacity;
    }

private:
    // Counts a change; returns false when the disk is frozen and the change must not be made.
    bool mutate() {
        ++mutations;
        return freezeAtMutation == 0 || mutations < freezeAtMutation;
    }

    std::shared_ptr<LogFileSystem> real_ = makePosixLogFileSystem();
};

}  // namespace VurizLogging::testing
