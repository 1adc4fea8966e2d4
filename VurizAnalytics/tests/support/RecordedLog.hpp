// RecordedLog: wires the logger to recording sinks for one test, as a development build outside a
// unit-test run, and hands back the info breadcrumbs (message and category) it left. The file log
// writes into a temporary folder on a queue the test never runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "Foundation/Clock.h"
#include "TestSupport/TemporaryFolder.h"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "VurizLogging/Logger.hpp"
#include "VurizLogging/Testing/RecordingCrashReporter.hpp"
#include "VurizLogging/Testing/RecordingSystemLog.hpp"

namespace VurizAnalytics::testing {

class RecordedLog {
public:
    struct Line {
        std::string category;
        std::string message;

        friend bool operator==(const Line&, const Line&) = default;
    };

    RecordedLog() {
        VurizLogging::detail::resetLoggerForTesting();
        VurizLogging::Logger::configure(
            {.systemLog = systemLog_,
             .crashReporter = reporter_,
             .fileLogger = std::make_shared<VurizLogging::FileLogger>(VurizLogging::FileLogger::Dependencies{
                 .clock = std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSince1970(0)),
                 .logsDirectory = folder_.path() / "Logs",
                 .queue = Dispatch::SerialQueue::create("file log", scope_.schedulerPointer(), Dispatch::mainQueue())}),
             .isRunningUnitTests = [] { return false; }});
    }
    ~RecordedLog() { VurizLogging::detail::resetLoggerForTesting(); }
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    // Returns the info lines logged with a breadcrumb, in order.
    std::vector<Line> infoLines() const {
        std::vector<Line> lines;
        for (const auto& crumb : reporter_->breadcrumbs()) {
            if (crumb.level == VurizLogging::CrashReportLevel::info) lines.push_back({crumb.category, crumb.message});
        }
        return lines;
    }

    // Returns the texts written to the system log, in order.
    std::vector<std::string> systemLogTexts() const {
        std::vector<std::string> texts;
        for (const auto& entry : systemLog_->entries()) texts.push_back(entry.text);
        return texts;
    }

private:
    std::shared_ptr<VurizLogging::testing::RecordingSystemLog> systemLog_ =
        std::make_shared<VurizLogging::testing::RecordingSystemLog>();
    VurizEnvironment::testing::ScopedMainAppValues flags_{{.isDev = true, .isDebug = true}};
    Dispatch::MainQueueTestScope scope_;
    TestSupport::TemporaryFolder folder_;
    std::shared_ptr<VurizLogging::testing::RecordingCrashReporter> reporter_ =
        std::make_shared<VurizLogging::testing::RecordingCrashReporter>();
};

}  // namespace VurizAnalytics::testing
