// RecordingSystemLog: a system log for tests that keeps every entry in memory, with the handle's
// subsystem and category, and counts the handles made. `disabled` severities are not recorded.
// Thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "VurizLogging/SystemLog.hpp"

namespace VurizLogging::testing {

// Hands out handles that all write into the one entry list of the log that made them, guarded by
// that log's mutex. Each handle owns a share of the log, so it stays usable after the test drops
// its own pointer, and the log keeps no handles, so no ownership cycle arises. The log itself must
// be held by a shared_ptr before makeHandle is called, since shared_from_this throws otherwise.
class RecordingSystemLog final : public SystemLog, public std::enable_shared_from_this<RecordingSystemLog> {
public:
    struct Entry {
        std::string subsystem;
        std::string category;
        SystemLogSeverity severity;
        std::string text;
    };

    // Read by isEnabled under the mutex but open to direct change, so fill it before other threads
    // use the log. A handle's write does not consult it: the caller has to ask isEnabled first.
    std::set<SystemLogSeverity> disabled;

    std::shared_ptr<SystemLogHandle> makeHandle(std::string_view subsystem, std::string_view category) override {
        std::lock_guard lock(mutex_);
        ++handlesMade_;
        return std::make_shared<Handle>(shared_from_this(), std::string(subsystem), std::string(category));
    }

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    int handlesMade() const {
        std::lock_guard lock(mutex_);
        return handlesMade_;
    }

private:
    class Handle final : public SystemLogHandle {
    public:
        Handle(std::shared_ptr<RecordingSystemLog> log, std::string subsystem, std::string category)
            : log_(std::move(log)), subsystem_(std::move(subsystem)), category_(std::move(category)) {}
        bool isEnabled(SystemLogSeverity severity) const override {
            std::lock_guard lock(log_->mutex_);
            return log_->disabled.count(severity) == 0;
        }
        void write(SystemLogSeverity severity, std::string_view entry) override {
            std::lock_guard lock(log_->mutex_);
            log_->entries_.push_back({subsystem_, category_, severity, std::string(entry)});
        }

    private:
        std::shared_ptr<RecordingSystemLog> log_;
        std::string subsystem_;
        std::string category_;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    int handlesMade_ = 0;
};

}  // namespace VurizLogging::testing
