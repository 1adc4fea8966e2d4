// RecordingCrashReporter: a crash-reporting client for tests that keeps every call in memory.
// Captured errors are kept with the scope their callback produced. Thread-safe.
//
//   auto reporter = std::make_shared<VurizLogging::testing::RecordingCrashReporter>();
//   VurizLogging::Logger::configure({.crashReporter = reporter});
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "VurizLogging/AppDisplayReporter.hpp"
#include "VurizLogging/CrashReporterClient.hpp"

namespace VurizLogging::testing {

// Keeps every crash-reporting call in memory so that a test can look at it afterwards. The
// reporting methods add to one list per kind of call, or to a counter, under a single mutex, and
// the getters hand out copies under the same mutex, so a test can walk a result while other
// threads go on reporting. The getters never empty the lists.
class RecordingCrashReporter final : public CrashReporterClient, public AppDisplayReportable {
public:
    struct Capture {
        CrashReportError error;
        ErrorInfo extras;
        std::vector<std::string> fingerprint;
    };
    struct LogEntry {
        CrashReportLevel level;
        std::string message;
        ErrorInfo attributes;
    };

    // Only isEnabled reads this flag; the recording methods keep their calls even when it is
    // false. It is not guarded by the mutex, so set it before other threads use the reporter.
    bool enabled = true;

    bool isEnabled() const override { return enabled; }
    void addBreadcrumb(const CrashReportBreadcrumb& breadcrumb) override {
        std::lock_guard lock(mutex_);
        breadcrumbs_.push_back(breadcrumb);
    }
    void captureError(const CrashReportError& error,
                      const std::function<void(CrashReportScope&)>& configureScope) override {
        CrashReportScope scope;
        // The callback runs before the mutex is taken, so it may itself call this reporter without
        // a deadlock. The test is needed because calling an empty std::function throws.
        if (configureScope) configureScope(scope);
        std::lock_guard lock(mutex_);
        captures_.push_back({error, scope.extras(), scope.fingerprint()});
    }
    void log(CrashReportLevel level, std::string_view message, const ErrorInfo& attributes) override {
        std::lock_guard lock(mutex_);
        logs_.push_back({level, std::string(message), attributes});
    }

    void reportFullyDisplayed() override {
        std::lock_guard lock(mutex_);
        ++fullDisplayReports_;
    }

    int fullDisplayReports() const {
        std::lock_guard lock(mutex_);
        return fullDisplayReports_;
    }
    std::vector<CrashReportBreadcrumb> breadcrumbs() const {
        std::lock_guard lock(mutex_);
        return breadcrumbs_;
    }
    std::vector<Capture> captures() const {
        std::lock_guard lock(mutex_);
        return captures_;
    }
    std::vector<LogEntry> logs() const {
        std::lock_guard lock(mutex_);
        return logs_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<CrashReportBreadcrumb> breadcrumbs_;
    std::vector<Capture> captures_;
    std::vector<LogEntry> logs_;
    int fullDisplayReports_ = 0;
};

}  // namespace VurizLogging::testing
