/*
 * Runs the display reporter against a recording double that serves both as its reporting service
 * and as the logger's crash reporter, so one object captures the reports and the breadcrumbs. The
 * logger is global state, so it is reset before it is configured and again at the end to keep
 * other tests unaffected.
 */
#include "VurizLogging/AppDisplayReporter.hpp"

#include <gtest/gtest.h>

#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "VurizLogging/Logger.hpp"
#include "VurizLogging/Testing/RecordingCrashReporter.hpp"
#include "VurizLogging/Testing/RecordingSystemLog.hpp"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizLogging;

TEST(AppDisplayReporter, ReportsOnceThroughIfNeededAndLogs) {
    VurizEnvironment::testing::ScopedMainAppValues flags({.isProduction = true});
    detail::resetLoggerForTesting();
    TestSupport::TemporaryFolder folder;
    auto reporter = std::make_shared<VurizLogging::testing::RecordingCrashReporter>();
    Logger::configure(
        {.systemLog = std::make_shared<VurizLogging::testing::RecordingSystemLog>(),
         .crashReporter = reporter,
         .fileLogger = std::make_shared<FileLogger>(FileLogger::Dependencies{.logsDirectory = folder.path() / "Logs"}),
         .isRunningUnitTests = [] { return false; }});
    AppDisplayReporter display(reporter);
    EXPECT_FALSE(display.hasReportedFullDisplay());
    display.reportFullDisplayIfNeeded(std::nullopt);
    display.reportFullDisplayIfNeeded("timeline");
    EXPECT_EQ(reporter->fullDisplayReports(), 1);
    EXPECT_TRUE(display.hasReportedFullDisplay());
    // The unconditional call reports again although the flag is already set. That makes two
    // breadcrumbs: one from the first conditional call, without a source, and one from here; the
    // skipped conditional call leaves none.
    display.reportFullDisplay("timeline");
    EXPECT_EQ(reporter->fullDisplayReports(), 2);
    const auto crumbs = reporter->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 2u);
    EXPECT_EQ(crumbs[0].message, "Reported full display (source: unknown)");
    EXPECT_EQ(crumbs[0].category, "VIZAnalytics 📊");
    EXPECT_EQ(crumbs[1].message, "Reported full display (source: timeline)");
    Logger::flushFileLog();
    detail::resetLoggerForTesting();
}
