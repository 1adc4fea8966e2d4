// Captures the logger's lines (debug and warning included) as system-log entries, and its error
// reports as crash-reporter captures, in a dev debug
// build that is not muted as a unit-test run. The file log gets a temporary folder. One instance at
// a time (the logger is process-wide); give it the test's main-queue scope.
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
#include "VurizLogging/Testing/RecordingSystemLog.hpp"

namespace VurizUITest {

class CapturedLog {
public:
    explicit CapturedLog(Dispatch::MainQueueTestScope& scope) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuriz-ui-log-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        VurizLogging::detail::resetLoggerForTesting();
        auto fileLogger = std::make_shared<VurizLogging::FileLogger>(VurizLogging::FileLogger::Dependencies{
            .logsDirectory = folder_ / "Logs",
            .queue = Dispatch::SerialQueue::create("file log", scope.schedulerPointer(), Dispatch::mainQueue())});
        VurizLogging::Logger::configure({.systemLog = systemLog_,
                                         .crashReporter = crashReporter_,
                                         .fileLogger = std::move(fileLogger),
                                         .isRunningUnitTests = [] { return false; }});
    }
    ~CapturedLog() {
        VurizLogging::detail::resetLoggerForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Returns the texts of the entries written so far that contain `part`.
    std::vector<std::string> linesContaining(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& entry : systemLog_->entries()) {
            if (entry.text.find(part) != std::string::npos) found.push_back(entry.text);
        }
        return found;
    }

    // Returns the errors captured for the crash reporter so far.
    std::vector<VurizLogging::testing::RecordingCrashReporter::Capture> errorReports() const {
        return crashReporter_->captures();
    }

private:
    VurizEnvironment::testing::ScopedMainAppValues flags_{{.isDev = true, .isDebug = true}};
    std::filesystem::path folder_;
    std::shared_ptr<VurizLogging::testing::RecordingSystemLog> systemLog_ =
        std::make_shared<VurizLogging::testing::RecordingSystemLog>();
    std::shared_ptr<VurizLogging::testing::RecordingCrashReporter> crashReporter_ =
        std::make_shared<VurizLogging::testing::RecordingCrashReporter>();
};

}  // namespace VurizUITest
