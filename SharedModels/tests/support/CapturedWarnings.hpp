// Captures the logger's warnings as crash-reporter breadcrumbs, in a production build that is not
// muted as a unit-test run. The file log is given a temporary folder and a queue that never runs,
// so nothing reaches the disk. One instance at a time (the logger is process-wide).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "VurizLogging/Logger.hpp"
#include "VurizLogging/Testing/RecordingCrashReporter.hpp"

namespace SharedModels::testing {

class CapturedWarnings {
public:
    CapturedWarnings() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-models-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        VurizLogging::detail::resetLoggerForTesting();
        fileLogger_ = std::make_shared<VurizLogging::FileLogger>(VurizLogging::FileLogger::Dependencies{
            .logsDirectory = folder_ / "Logs",
            .queue = Dispatch::SerialQueue::create("file log", scope_.schedulerPointer(), Dispatch::mainQueue())});
        VurizLogging::Logger::configure(
            {.crashReporter = reporter_, .fileLogger = fileLogger_, .isRunningUnitTests = [] { return false; }});
    }
    ~CapturedWarnings() {
        VurizLogging::detail::resetLoggerForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    // Returns the warnings logged so far.
    std::vector<VurizLogging::CrashReportBreadcrumb> warnings() const {
        std::vector<VurizLogging::CrashReportBreadcrumb> found;
        for (auto& breadcrumb : reporter_->breadcrumbs()) {
            if (breadcrumb.level == VurizLogging::CrashReportLevel::warning) found.push_back(breadcrumb);
        }
        return found;
    }

private:
    VurizEnvironment::testing::ScopedMainAppValues flags_{{.isProduction = true}};
    Dispatch::MainQueueTestScope scope_;
    std::filesystem::path folder_;
    std::shared_ptr<VurizLogging::testing::RecordingCrashReporter> reporter_ =
        std::make_shared<VurizLogging::testing::RecordingCrashReporter>();
    std::shared_ptr<VurizLogging::FileLogger> fileLogger_;
};

}  // namespace SharedModels::testing
