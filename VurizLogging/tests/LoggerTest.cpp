/*
 * Checks where the static Logger sends each message: to the system log, the crash reporter (as
 * breadcrumbs, captures or forwarded logs) and the file log. LoggerTest wires the logger to
 * recording sinks and a real FileLogger in a temporary folder, and LoggerMatrixTest runs the same
 * wiring once for each build and level in a table. The recording sinks can be read right after a
 * call, while file lines wait on a queue that runs only when the test drains the main queue. The
 * logger's state is shared by the whole process, so it is reset before and after each test of the
 * fixture.
 */
#include "VurizLogging/Logger.hpp"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/Unicode.h"
#include "VurizEnvironment/Testing/ScopedMainAppValues.hpp"
#include "VurizFoundation/AppDefaultsLogHook.h"
#include "VurizLogging/ErrorFamilies.hpp"
#include "VurizLogging/Testing/RecordingCrashReporter.hpp"
#include "VurizLogging/Testing/RecordingSystemLog.hpp"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizLogging;
using TestSupport::TemporaryFolder;
using VurizEnvironment::VurizMainAppValues;
using VurizEnvironment::testing::ScopedMainAppValues;
using VurizLogging::testing::RecordingCrashReporter;
using VurizLogging::testing::RecordingSystemLog;

namespace {

// These four are defined ahead of matrixCases, which copies them while the program's statics are
// set up; moved below it, they could be copied before they have their values. The two production
// sets differ only in isDebug, so any difference between their rows comes from that flag.
const VurizMainAppValues productionRelease{.isProduction = true};
const VurizMainAppValues productionDebug{.isProduction = true, .isDebug = true};
const VurizMainAppValues devDebug{.isDev = true, .isDebug = true};
const VurizMainAppValues staging{.isStaging = true};

// The logger wired to recording sinks and a file log in a temporary folder whose queue runs when
// the main queue is drained.
class LoggerTest : public ::testing::Test {
protected:
    // The build flags are a constructor argument because they have to be in force before SetUp
    // configures the logger.
    explicit LoggerTest(VurizMainAppValues flags = devDebug) : flags_(flags) {}

    void SetUp() override {
        // Clears what an earlier test in the same process may have left in the logger, such as its
        // sinks or forwarding settings.
        detail::resetLoggerForTesting();
        // The clock stands still at 2026-03-05T10:00:00Z and TZ is UTC, so the lines go to
        // vuriz_2026-03-05_001.log, the name the export test expects. The queue targets the main
        // queue, so its work waits until the test drains it.
        fileLogger = std::make_shared<FileLogger>(FileLogger::Dependencies{
            .clock =
                std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSince1970(1772704800.0)),
            .logsDirectory = folder.path() / "Logs",
            .queue = Dispatch::SerialQueue::create("file log", scope.schedulerPointer(), Dispatch::mainQueue())});
        // The callback reads runningUnitTests when it is called, not when it is set, so a test can
        // switch it after SetUp. It holds a pointer to this fixture and must not be called once
        // the fixture is gone.
        Logger::configure(
            {.systemLog = systemLog, .crashReporter = reporter, .fileLogger = fileLogger, .isRunningUnitTests = [this] {
                 return runningUnitTests;
             }});
    }
    // Runs while the fixture's members still exist, so the logger is reset before the sinks and
    // the flag behind its callback go away.
    void TearDown() override { detail::resetLoggerForTesting(); }

    // Runs the file-log work, flushes, and returns every line written.
    std::vector<std::string> fileLines() {
        // The order matters: lines still waiting on the queue have not reached the file logger
        // yet, so a flush before the drain would miss them.
        scope.queue().runUntilIdle();
        fileLogger->flushBuffer();
        std::vector<std::string> lines;
        // A test that logs nothing may leave no folder at all, and directory_iterator throws on a
        // missing one.
        if (!std::filesystem::exists(folder.path() / "Logs")) return lines;
        // Directory order is unspecified, so lines are in the order written only within one file.
        // That is enough here, where the clock never moves to another day.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Logs")) {
            const std::string text = folder.read(entry.path().lexically_relative(folder.path()).string());
            std::size_t start = 0;
            // Text after the last line feed is not returned, so a line written without its ending
            // would show up as missing.
            for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                lines.push_back(text.substr(start, end - start));
            }
        }
        return lines;
    }

    // Declared first, so the build flags are in force before the other members are made and are
    // released after them.
    ScopedMainAppValues flags_;
    Foundation::ScopedEnvironmentVariable tz{"TZ", "UTC"};
    // Declared before fileLogger, whose queue uses this scope's scheduler, so the scope is
    // destroyed after the fixture lets go of the logger.
    Dispatch::MainQueueTestScope scope;
    TemporaryFolder folder;
    std::shared_ptr<RecordingSystemLog> systemLog = std::make_shared<RecordingSystemLog>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<FileLogger> fileLogger;
    // False by default, although these are unit tests: with true the logger writes nothing, and
    // the routing could not be seen.
    bool runningUnitTests = false;
};

// One build and level, with whether each sink gets an entry. Captures have no column because they
// depend on the level alone: an error gives one in every build.
struct MatrixCase {
    const char* name;
    VurizMainAppValues flags;
    LogType level;
    bool systemLog;
    bool fileLine;
    bool breadcrumb;
};

class LoggerMatrixTest : public LoggerTest, public ::testing::WithParamInterface<MatrixCase> {
protected:
    // Hands the row's flags to the base constructor, so they apply before SetUp runs.
    LoggerMatrixTest() : LoggerTest(GetParam().flags) {}
};

// Three rules show in the rows: production drops debug messages everywhere, even in a debug build;
// a production release writes nothing to the system log but still keeps its file lines; and only
// info and warning leave breadcrumbs, since an error is captured instead.
const MatrixCase matrixCases[] = {
    {"productionRelease_debug", productionRelease, LogType::debug, false, false, false},
    {"productionRelease_info", productionRelease, LogType::info, false, true, true},
    {"productionRelease_warning", productionRelease, LogType::warning, false, true, true},
    {"productionRelease_error", productionRelease, LogType::error, false, true, false},
    {"productionDebug_debug", productionDebug, LogType::debug, false, false, false},
    {"productionDebug_info", productionDebug, LogType::info, true, true, true},
    {"productionDebug_error", productionDebug, LogType::error, true, true, false},
    {"devDebug_debug", devDebug, LogType::debug, true, true, false},
    {"devDebug_info", devDebug, LogType::info, true, true, true},
    {"devDebug_warning", devDebug, LogType::warning, true, true, true},
    {"staging_debug", staging, LogType::debug, true, true, false},
    {"staging_error", staging, LogType::error, true, true, false},
};

}  // namespace

TEST_P(LoggerMatrixTest, RoutesEachLevelByBuild) {
    const auto& c = GetParam();
    switch (c.level) {
        case LogType::debug:
            Logger::debug("hello", Logger::Category::pack);
            break;
        case LogType::info:
            Logger::info("hello", Logger::Category::pack);
            break;
        case LogType::warning:
            Logger::warning("hello", Logger::Category::pack);
            break;
        case LogType::error:
            Logger::error(LessonError::delegateNotSet);
            break;
    }
    // An error has no message of its own; its text is built from its domain and description.
    const std::string expectedText = c.level == LogType::error ? "Lesson: Delegate not set" : "hello";
    const auto entries = systemLog->entries();
    EXPECT_EQ(entries.size(), c.systemLog ? 1u : 0u);
    const auto lines = fileLines();
    EXPECT_EQ(lines.size(), c.fileLine ? 1u : 0u);
    // EXPECT_EQ does not end the test, so a missing line has to be ruled out again before lines[0]
    // is read.
    if (c.fileLine && !lines.empty()) {
        EXPECT_TRUE(lines[0].ends_with(" - " + expectedText)) << lines[0];
        EXPECT_NE(lines[0].find("[" + std::string(Foundation::rawValue(c.level)) + "]"), std::string::npos);
    }
    EXPECT_EQ(reporter->breadcrumbs().size(), c.breadcrumb ? 1u : 0u);
    EXPECT_EQ(reporter->captures().size(), c.level == LogType::error ? 1u : 0u);
    EXPECT_TRUE(reporter->logs().empty()) << "forwarding is off by default";
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Logger, LoggerMatrixTest, ::testing::ValuesIn(matrixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerTest, EnabledLevelsFollowTheEnvironment) {
    EXPECT_EQ(Logger::enabledLogTypes(),
              (std::vector<LogType>{LogType::debug, LogType::info, LogType::warning, LogType::error}));
    // The reset comes before the flags change, so the second list cannot come from anything the
    // logger kept after the first call. The flags are those of a debug build, which shows that it
    // is production that removes the debug level.
    detail::resetLoggerForTesting();
    ScopedMainAppValues production(productionDebug);
    EXPECT_EQ(Logger::enabledLogTypes(), (std::vector<LogType>{LogType::info, LogType::warning, LogType::error}));
}

TEST_F(LoggerTest, UnitTestRunsLogNothingButErrorStillReturnsItsReport) {
    runningUnitTests = true;
    Logger::debug("a", Logger::Category::general);
    Logger::info("b", Logger::Category::general);
    Logger::warning("c", Logger::Category::general);
    // The report is still built in full for the caller, who may throw or show it; only the sinks
    // are skipped.
    const VurizError report = Logger::error(LessonError::delegateNotSet, nullptr, {{"lessonId", std::string("l1")}});
    EXPECT_TRUE(systemLog->entries().empty());
    EXPECT_TRUE(fileLines().empty());
    EXPECT_TRUE(reporter->breadcrumbs().empty());
    EXPECT_TRUE(reporter->captures().empty());
    EXPECT_EQ(report.domain, "Lesson");
    EXPECT_EQ(report.description, "Delegate not set");
    EXPECT_EQ(report.code, 1000);
    EXPECT_EQ(report.info.at("lessonId"), Serializable(std::string("l1")));
    // The caller's lessonId and five entries added to it, among them file, line, NSUnderlyingError
    // and NSDebugDescription.
    EXPECT_EQ(report.info.size(), 6u);
    EXPECT_FALSE(Logger::reportCacheStorageSnapshot({}, MeasurementCompletion::complete));
}

TEST_F(LoggerTest, MissingMessageUsesTheDefaultAndEmptyMessageSkipsOnlyTheSystemLog) {
    const LogLocation location{"VurizWidgets/TimelineProvider.cpp", 12, "void build()"};
    // A missing message and an empty one differ: nullopt is replaced by the default text made from
    // the location, while the empty text below is kept as it is and skipped only by the system
    // log.
    Logger::warning(std::nullopt, Logger::Category::dataMapping, location);
    Logger::isErrorReporterLogForwardingEnabled = true;
    Logger::errorReporterLogForwardingMinimumLevel = LogType::debug;
    Logger::info("", Logger::Category::general, AddsBreadcrumb::yes, location);
    const auto entries = systemLog->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "VIZLog - ⚠️ WARNING - TimelineProvider: 12 - void build()");
    EXPECT_EQ(entries[0].category, "Data Mapping 📊🗺️");
    EXPECT_EQ(entries[0].severity, SystemLogSeverity::error);
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    // The location appears twice: first as the line's own fields, with the file's extension, then
    // as the default message, without it.
    EXPECT_TRUE(lines[0].ends_with(
        "[warning] [Data Mapping 📊🗺️] TimelineProvider.cpp:12 - void build() - TimelineProvider: 12 - void build()"));
    EXPECT_TRUE(lines[1].ends_with("[info] [General] TimelineProvider.cpp:12 - void build() - "));
    const auto crumbs = reporter->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 2u);
    EXPECT_EQ(crumbs[1].message, "");
    EXPECT_EQ(crumbs[1].level, CrashReportLevel::info);
    // Forwarding was switched on after the warning, so the empty info message is the only log
    // forwarded.
    ASSERT_EQ(reporter->logs().size(), 1u);
    EXPECT_EQ(reporter->logs()[0].message, "");
}

TEST_F(LoggerTest, BreadcrumbsCarryTheLocation) {
    Logger::info("built", Logger::Category::VIZAnalytics, AddsBreadcrumb::yes,
                 LogLocation{"Mod/File.cpp", 7, "int f(int)"});
    Logger::info("quiet", Logger::Category::general, AddsBreadcrumb::no);
    // A debug message leaves no breadcrumb even though this build logs it; the info message above
    // it leaves none because the caller asked for that.
    Logger::debug("never", Logger::Category::general);
    const auto crumbs = reporter->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 1u);
    // The whole breadcrumb is compared, so an extra data key fails the test, as does a line number
    // stored as text.
    EXPECT_EQ(crumbs[0], (CrashReportBreadcrumb{.level = CrashReportLevel::info,
                                                .category = "VIZAnalytics 📊",
                                                .message = "built",
                                                .data = {{"file", std::string("Mod/File.cpp")},
                                                         {"line", std::int64_t{7}},
                                                         {"function", std::string("int f(int)")}}}));
}

TEST_F(LoggerTest, CallSiteLocationIsFilledIn) {
    Logger::warning("here", Logger::Category::general);
    const auto crumbs = reporter->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 1u);
    // No location was passed, so this is the place of the call, with the path cut to module and
    // file name. The function is TestBody, the method GoogleTest makes of a TEST_F body.
    EXPECT_EQ(std::get<std::string>(crumbs[0].data.at("file")), "VurizLogging/LoggerTest.cpp");
    EXPECT_NE(std::get<std::string>(crumbs[0].data.at("function")).find("TestBody"), std::string::npos);
}

TEST_F(LoggerTest, LongMessagesAreSplitByCharactersForTheSystemLog) {
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // one character
    // The family is character 31,500 of 70,000 (31,499 + 1 + 38,500), the last that fits in the
    // first entry. It takes 18 bytes, so a split counted in bytes or code points would cut it
    // apart.
    std::string message = std::string(31'499, 'a') + family + std::string(38'500, 'b');
    ASSERT_EQ(Foundation::Unicode::graphemeCount(message), 70'000u);
    Logger::writeToSystemLog(message, "General", LogType::info);
    const auto entries = systemLog->entries();
    ASSERT_EQ(entries.size(), 3u);
    const std::string prefix = "VIZLog - 💡 INFO - ";
    // The limit counts the message alone: each entry repeats the prefix on top of its 31,500
    // characters, and the last takes the 7,000 left over.
    const std::size_t expected[] = {31'500, 31'500, 7'000};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(entries[i].text.starts_with(prefix));
        EXPECT_EQ(Foundation::Unicode::graphemeCount(std::string_view(entries[i].text).substr(prefix.size())),
                  expected[i]);
        EXPECT_EQ(entries[i].severity, SystemLogSeverity::info);
    }
    EXPECT_TRUE(entries[0].text.ends_with(family));
    Logger::writeToSystemLog("", "General", LogType::info);
    EXPECT_EQ(systemLog->entries().size(), 3u);
}

TEST_F(LoggerTest, SystemLogHandlesAreMadeOncePerCategoryAndSeveritiesMap) {
    // The debug message is the one that goes missing below, so debug maps to defaultSeverity. The
    // others go up a step: warning is written as error, and error as fault.
    systemLog->disabled = {SystemLogSeverity::defaultSeverity};
    Logger::writeToSystemLog("a", "General", LogType::debug);
    Logger::writeToSystemLog("b", "General", LogType::info);
    Logger::writeToSystemLog("c", "General", LogType::warning);
    Logger::writeToSystemLog("d", "Lesson", LogType::error);
    // Four messages in two categories: the three in General share one handle.
    EXPECT_EQ(systemLog->handlesMade(), 2);
    const auto entries = systemLog->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "VIZLog - 💡 INFO - b");
    EXPECT_EQ(entries[1].text, "VIZLog - ⚠️ WARNING - c");
    EXPECT_EQ(entries[1].severity, SystemLogSeverity::error);
    EXPECT_EQ(entries[2].text, "VIZLog - ❌ ERROR - d");
    EXPECT_EQ(entries[2].severity, SystemLogSeverity::fault);
    EXPECT_EQ(entries[2].subsystem, "");
}

TEST_F(LoggerTest, ForwardingRespectsTheMinimumLevel) {
    Logger::isErrorReporterLogForwardingEnabled = true;
    // The minimum is inclusive: debug and info stay below it, while the warning itself and the
    // error are forwarded.
    Logger::errorReporterLogForwardingMinimumLevel = LogType::warning;
    Logger::debug("d", Logger::Category::general);
    Logger::info("i", Logger::Category::general);
    Logger::warning("w", Logger::Category::general);
    Logger::error(TutorChatError::missingRecordingURL);
    const auto logs = reporter->logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].level, CrashReportLevel::warning);
    EXPECT_EQ(logs[0].message, "w");
    EXPECT_TRUE(logs[0].attributes.empty());
    EXPECT_EQ(logs[1].level, CrashReportLevel::error);
    EXPECT_EQ(logs[1].message, "Tutor Chat: Missing recording URL");
}

TEST_F(LoggerTest, ErrorWithoutCodeOrCause) {
    // With neither a code nor a cause, the code falls back to 1000, and the fingerprint to the
    // default marker followed by the description.
    const VurizError report = Logger::error(LessonError::delegateNotSet, nullptr, {}, std::nullopt, std::nullopt);
    EXPECT_EQ(report.code, 1000);
    EXPECT_EQ(report.fingerprint, (std::vector<std::string>{"{{ default }}", "Delegate not set"}));
    // A missing cause is recorded as the text "nil"; the key itself is still there.
    EXPECT_EQ(report.info.at("NSUnderlyingError"), Serializable(std::string("nil")));
    EXPECT_EQ(report.info.at("NSDebugDescription"), Serializable(std::string("Delegate not set")));
    EXPECT_EQ(report.info.at("file"), Serializable(std::string("VurizLogging/LoggerTest.cpp")));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(report.info.at("line")));
    EXPECT_EQ(report.analyticsName(), "Lesson.Delegate not set");
    // originalError is the error case passed in, while underlyingError is its cause, which is null
    // here.
    ASSERT_NE(report.originalError, nullptr);
    EXPECT_EQ(report.originalError->debugDescription(), "VurizLogging.LessonError.delegateNotSet");
    EXPECT_EQ(report.underlyingError, nullptr);
    const auto captures = reporter->captures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].error.domain, "Lesson");
    EXPECT_EQ(captures[0].error.code, 1000);
    EXPECT_EQ(captures[0].error.userInfo, report.info);
    // Without a cause the extras hold the domain alone; underlyingMessage and underlyingCode come
    // only with one.
    EXPECT_EQ(captures[0].extras, (ErrorInfo{{"domain", std::string("Lesson")}}));
    EXPECT_EQ(captures[0].fingerprint, report.fingerprint);
    EXPECT_TRUE(reporter->breadcrumbs().empty());
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[error] [Lesson] LoggerTest.cpp:"), std::string::npos);
}

TEST_F(LoggerTest, ErrorWithCodeAndCause) {
    const auto cause = std::make_shared<Foundation::NSError>(
        "NSURLErrorDomain", -1009,
        Foundation::ErrorUserInfo{{std::string(Foundation::NSLocalizedDescriptionKey), "Offline"}});
    // An explicit code wins over the cause's -1009, and an explicit fingerprint replaces the
    // default one whole. The caller's "file" entry also wins over the call site in the report's
    // info, but not in the file log, as the last check shows.
    const VurizError report = Logger::error(AuthenticationError::signOutFailed, cause,
                                            {{"file", std::string("Caller.cpp")}, {"attempt", std::int64_t{2}}}, 77,
                                            std::vector<std::string>{"custom"});
    EXPECT_EQ(report.code, 77);
    EXPECT_EQ(report.fingerprint, std::vector<std::string>{"custom"});
    EXPECT_EQ(report.info.at("file"), Serializable(std::string("Caller.cpp")));
    EXPECT_EQ(report.info.at("attempt"), Serializable(std::int64_t{2}));
    EXPECT_EQ(report.info.at("NSUnderlyingError"), Serializable("Optional(" + cause->debugDescription() + ")"));
    EXPECT_EQ(report.underlyingError, cause);
    const auto captures = reporter->captures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].extras, (ErrorInfo{{"domain", std::string("Authentication")},
                                             {"underlyingMessage", std::string("Offline")},
                                             {"underlyingCode", std::string("77")}}));
    EXPECT_EQ(captures[0].fingerprint, std::vector<std::string>{"custom"});
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("LoggerTest.cpp:"), std::string::npos) << "the file log keeps the call site";
}

TEST_F(LoggerTest, ErrorCodeFallsBackToTheCausesCode) {
    const auto cause = std::make_shared<Foundation::NSError>("NSPOSIXErrorDomain", 13);
    // With no explicit code the cause's 13 is taken, ahead of the fallback of 1000.
    const VurizError report = Logger::error(SmartReviewError::failedToGetOverview, cause);
    EXPECT_EQ(report.code, 13);
    EXPECT_EQ(reporter->captures().at(0).extras.at("underlyingCode"), Serializable(std::string("13")));
}

TEST_F(LoggerTest, CacheStorageSnapshotNeedsAStartedReporter) {
    reporter->enabled = false;
    EXPECT_FALSE(Logger::reportCacheStorageSnapshot({{"images", 4}}, MeasurementCompletion::complete));
    EXPECT_TRUE(reporter->logs().empty());
    reporter->enabled = true;
    // The caller's own measurement_complete of 9 is overwritten by the completion argument, so a
    // count can't pass for the flag. The snapshot is sent although this test never turns log
    // forwarding on.
    EXPECT_TRUE(Logger::reportCacheStorageSnapshot({{"images", 4}, {"measurement_complete", 9}},
                                                   MeasurementCompletion::incomplete));
    const auto logs = reporter->logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].level, CrashReportLevel::info);
    EXPECT_EQ(logs[0].message, "Cache storage snapshot");
    EXPECT_EQ(logs[0].attributes, (ErrorInfo{{"images", std::int64_t{4}}, {"measurement_complete", false}}));
}

TEST_F(LoggerTest, ExportAndFlushRunOnTheFileLogQueue) {
    Logger::info("kept", Logger::Category::general);
    // An optional tells a callback that has not run from one that ran with an empty export.
    std::optional<std::string> exported;
    Logger::exportLogs([&](std::vector<std::uint8_t> bytes) { exported.emplace(bytes.begin(), bytes.end()); });
    EXPECT_FALSE(exported);
    // The queue is serial, so the line logged earlier is handled before the export, which holds it
    // without a flush by the test.
    scope.queue().runUntilIdle();
    ASSERT_TRUE(exported);
    EXPECT_TRUE(exported->starts_with("=== vuriz_2026-03-05_001.log ===\n"));
    EXPECT_NE(exported->find("- kept\n"), std::string::npos);
}

TEST(LoggerFileIdentifier, ReducesSourcePathsToModuleAndFile) {
    struct Case {
        const char* name;
        const char* path;
        const char* expected;
    };
    // The first three drop the folders inside a module (src and below, tests, include); elsewhere
    // the nearest folder is kept, and a bare name stays as it is.
    const Case cases[] = {
        {"source", "/work/VurizLogging/src/logger/Logger.cpp", "VurizLogging/Logger.cpp"},
        {"test", "/work/VurizLogging/tests/LoggerTest.cpp", "VurizLogging/LoggerTest.cpp"},
        {"header", "/w/VurizUI/include/VurizUI/Button.hpp", "VurizUI/Button.hpp"},
        {"plainFolder", "/w/demo/main.cpp", "demo/main.cpp"},
        {"bareName", "main.cpp", "main.cpp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::fileIdentifier(c.path), c.expected);
    }
    EXPECT_EQ(Logger::defaultMessage("Mod/Thing.cpp", 3, "f()"), "Thing: 3 - f()");
    EXPECT_EQ(Logger::defaultMessage("Makefile", 3, "f()"), "Makefile: 3 - f()");
}

TEST_F(LoggerTest, SettingsFailuresAreLoggedAsDataMappingWarnings) {
    // The failure comes in through VurizFoundation's function, not a Logger call, and must reach
    // the same sinks with its text unchanged, inner quotes included.
    VurizFoundation::logAppDefaultsFailure("Could not encode the value for settings key \"k\"");
    const auto crumbs = reporter->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 1u);
    EXPECT_EQ(crumbs[0].level, CrashReportLevel::warning);
    EXPECT_EQ(crumbs[0].category, "Data Mapping 📊🗺️");
    EXPECT_EQ(crumbs[0].message, "Could not encode the value for settings key \"k\"");
}
