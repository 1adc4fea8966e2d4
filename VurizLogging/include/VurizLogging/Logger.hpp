// Logger: the one categorized logger of every module.
//
// A line has a level (`Logger::LogType`) and a category (`Logger::Category`). Levels the build does
// not enable are dropped (production: info, warning, error; dev and staging: all four). Lines go to
// the system log in dev, staging and debug builds, to the rolling file log (on its own queue, never
// on the caller's thread) and, for info and warning, to the crash reporter as breadcrumbs. Error
// families are reported with `Logger::error`, which captures a `VurizError` with the crash reporter
// and logs "<family>: <message>". In a unit-test run every entry point does nothing (`error` still
// returns its report). All entry points are thread-safe and never fail.
//
//   Logger::info("Timeline built", Logger::Category::general);
//   Logger::warning(std::nullopt, Logger::Category::dataMapping);          // logs "File: 12 - func"
//   Logger::error(LessonTextStylingError::invalidHighlightRange, nullptr, {{"length", std::int64_t{5}}});
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VurizFoundation/SourceLocation.h"
#include "VurizLogging/CrashReporterClient.hpp"
#include "VurizLogging/ErrorType.hpp"
#include "VurizLogging/FileLogger.hpp"
#include "VurizLogging/LogCategory.hpp"
#include "VurizLogging/LogType.hpp"
#include "VurizLogging/SystemLog.hpp"
#include "VurizLogging/VurizError.hpp"

namespace VurizLogging {

// Where a log call was made: the file identifier ("Module/File.cpp"), the line and the function.
struct LogLocation {
    std::string file;
    std::int64_t line = 0;
    std::string function;

    // Returns the location the compiler gives, with the file reduced to "<module>/<file name>".
    static LogLocation from(const VurizFoundation::SourceLocation& location);
};

// Whether an info line also leaves a breadcrumb.
enum class AddsBreadcrumb {
    yes,  // add one (every caller in the system)
    no,   // log only
};

// Whether a cache-storage measurement covered everything.
enum class MeasurementCompletion {
    complete,
    incomplete,
};

struct Logger {
    using LogType = VurizLogging::LogType;
    using Category = LogCategory;

    // What the logger writes to. Empty members keep the current value (the defaults: syslog, a
    // crash reporter that was not started, `FileLogger::shared()`, the unit-test check of the
    // environment variable "XCTestConfigurationFilePath").
    struct Sinks {
        std::shared_ptr<SystemLog> systemLog;
        std::shared_ptr<CrashReporterClient> crashReporter;
        std::shared_ptr<FileLogger> fileLogger;
        std::function<bool()> isRunningUnitTests;
    };

    // Replaces the sinks given (a program at start-up: the started crash reporter).
    static void configure(Sinks sinks);

    // Forward log lines to the crash reporter's structured log (off at start).
    static inline std::atomic<bool> isErrorReporterLogForwardingEnabled{false};
    // Lowest level that is forwarded (`error` at start).
    static inline std::atomic<LogType> errorReporterLogForwardingMinimumLevel{LogType::error};

    // Log one line; an absent message logs `defaultMessage` of the location.
    static void debug(std::optional<std::string_view> message, Category category,
                      VurizFoundation::SourceLocation location = VurizFoundation::SourceLocation::current());
    static void info(std::optional<std::string_view> message, Category category,
                     AddsBreadcrumb addsBreadcrumb = AddsBreadcrumb::yes,
                     VurizFoundation::SourceLocation location = VurizFoundation::SourceLocation::current());
    static void warning(std::optional<std::string_view> message, Category category,
                        VurizFoundation::SourceLocation location = VurizFoundation::SourceLocation::current());

    // The same with an explicit location.
    static void debug(std::optional<std::string_view> message, Category category, const LogLocation& location);
    static void info(std::optional<std::string_view> message, Category category, AddsBreadcrumb addsBreadcrumb,
                     const LogLocation& location);
    static void warning(std::optional<std::string_view> message, Category category, const LogLocation& location);

    // Reports a family value: builds the `VurizError` (standard entries "NSDebugDescription",
    // "NSUnderlyingError", "file", "line", "function", then the caller's `info`, which wins),
    // captures it and logs "<family>: <message>" at level error. Returns the report.
    template <ErrorType E>
    static VurizError error(E error, std::shared_ptr<const Foundation::Error> underlyingError = nullptr,
                            ErrorInfo info = {}, std::optional<std::int64_t> code = std::nullopt,
                            std::optional<std::vector<std::string>> fingerprint = std::nullopt,
                            VurizFoundation::SourceLocation location = VurizFoundation::SourceLocation::current()) {
        const LogLocation where = LogLocation::from(location);
        ErrorInfo merged = standardErrorInfo(Foundation::rawValue(error), underlyingError.get(), where);
        for (auto& [key, value] : info) merged[key] = std::move(value);
        VurizError report =
            VurizError::make(error, std::move(underlyingError), std::move(merged), code, std::move(fingerprint));
        reportError(report, where);
        return report;
    }

    // Returns the file name of `file` without extension, ": ", the line, " - " and the function.
    static std::string defaultMessage(std::string_view file, std::int64_t line, std::string_view function);

    // Writes `message` to the system log under `category` in dev, staging and debug builds, in pieces
    // of at most 31,500 characters, each "VIZLog - <level label> - <piece>".
    static void writeToSystemLog(std::string_view message, std::string_view category, LogType type);

    // Sends the counters and "measurement_complete" as an info structured log line "Cache storage
    // snapshot"; returns false (sending nothing) in unit tests or when the crash reporter is not enabled.
    static bool reportCacheStorageSnapshot(const std::map<std::string, std::int64_t>& counters,
                                           MeasurementCompletion measurement);

    // Flushes the file log and hands its export to `completion` (on the file log's queue).
    static void exportLogs(std::function<void(std::vector<std::uint8_t>)> completion);
    // Asks the file log to write its buffered lines, and returns at once.
    static void flushFileLog();

    // Returns the levels the build logs (fixed at first use).
    static std::vector<LogType> enabledLogTypes();

    // Returns the five standard entries of an error report.
    static ErrorInfo standardErrorInfo(std::string_view message, const Foundation::Error* underlyingError,
                                       const LogLocation& location);
    // Captures and logs a built report (the second half of `error`).
    static void reportError(const VurizError& report, const LogLocation& location);
};

namespace detail {

// Restores the default sinks and forgets the enabled levels and system-log handles.
void resetLoggerForTesting();

// Returns "<module>/<file name>" for a source path ("…/VurizLogging/src/Logger.cpp" gives
// "VurizLogging/Logger.cpp"): the folder above the nearest "src", "tests" or "include", else the parent.
std::string fileIdentifier(std::string_view path);

}  // namespace detail

}  // namespace VurizLogging
