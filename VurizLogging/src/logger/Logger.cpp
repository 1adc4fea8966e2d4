/*
 * Passes each log call on to the system log, the file log and the crash reporter. Debug, info and
 * warning calls meet in logLine, which drops disabled levels and everything during unit tests;
 * reportError captures the error first and then feeds the same sinks itself. The sinks live in one
 * process-wide state, are made on first use unless configure supplied them, and are copied out
 * under a mutex so that none is called with it held. File work is submitted as jobs to the
 * FileLogger.
 */
#include "VurizLogging/Logger.hpp"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/Unicode.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizFoundation/AppDefaultsLogHook.h"

namespace VurizLogging {
namespace {

constexpr std::size_t systemLogPieceLength = 31'500;
constexpr std::string_view underlyingErrorKey = "NSUnderlyingError";

bool environmentSaysUnitTests() {
    return Foundation::ProcessInfo::processInfo().environmentValue("XCTestConfigurationFilePath").has_value();
}

// mutex guards the fields up to enabledMask, handlesMutex the map below it. No function here holds
// both at once, so they need no order between them.
struct LoggerState {
    std::mutex mutex;
    std::shared_ptr<SystemLog> systemLog;
    std::shared_ptr<CrashReporterClient> crashReporter;
    std::shared_ptr<FileLogger> fileLogger;
    std::function<bool()> isRunningUnitTests;
    std::optional<unsigned> enabledMask;  // bit per LogType

    std::shared_mutex handlesMutex;
    std::unordered_map<std::string, std::shared_ptr<SystemLogHandle>> osLogDictionary;
};

// Settings failures that the settings layer cannot hand to its callers (a value whose encoding
// failed and was not stored) are logged as warnings, from the moment this module is loaded.
void logAppDefaultsFailure(std::string_view message) {
    // The hook passes only the text, so the location is a fixed one, with 0 in place of a line.
    Logger::warning(message, Logger::Category::dataMapping,
                    LogLocation{"VurizFoundation/AppDefaults.h", 0, "set(_:for:encoder:)"});
}

[[maybe_unused]] const bool appDefaultsLogHookInstalled =
    (VurizFoundation::setAppDefaultsLogHook(logAppDefaultsFailure), true);

LoggerState& state() {
    // Never destroyed: log calls may come from threads still running at exit.
    static LoggerState* const instance = new LoggerState;
    return *instance;
}

// Copies, so a sink stays alive through the call that uses it even when configure replaces it
// meanwhile.
struct CurrentSinks {
    std::shared_ptr<SystemLog> systemLog;
    std::shared_ptr<CrashReporterClient> crashReporter;
    std::function<bool()> isRunningUnitTests;
};

// Fills each empty slot with its default but leaves the file logger alone, so a call that returns
// early never makes one. The mutex is not recursive: nothing called while it is held, here, in
// fileLogger or in isEnabled, may log through Logger.
CurrentSinks sinks() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.systemLog) s.systemLog = makeSyslogSystemLog();
    if (!s.crashReporter) s.crashReporter = makeNotStartedCrashReporter();
    if (!s.isRunningUnitTests) s.isRunningUnitTests = environmentSaysUnitTests;
    return {s.systemLog, s.crashReporter, s.isRunningUnitTests};
}

std::shared_ptr<FileLogger> fileLogger() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.fileLogger) s.fileLogger = FileLogger::shared();
    return s.fileLogger;
}

unsigned bit(LogType type) { return 1u << static_cast<unsigned>(type); }

// The mask is worked out once and kept until resetLoggerForTesting, so a later change of
// environment has no effect. In production debug's bit stays clear; the other three types are on
// everywhere.
bool isEnabled(LogType type) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.enabledMask) {
        const bool production = VurizEnvironment::currentEnvironment() == VurizEnvironment::Environment::production;
        s.enabledMask =
            bit(LogType::info) | bit(LogType::warning) | bit(LogType::error) | (production ? 0u : bit(LogType::debug));
    }
    return (*s.enabledMask & bit(type)) != 0;
}

CrashReportLevel reportLevel(LogType type) {
    switch (type) {
        case LogType::debug:
            return CrashReportLevel::debug;
        case LogType::info:
            return CrashReportLevel::info;
        case LogType::warning:
            return CrashReportLevel::warning;
        case LogType::error:
            return CrashReportLevel::error;
    }
    return CrashReportLevel::info;
}

// Severities do not match by name: a warning is written as error and an error as fault, while
// debug takes the default severity.
SystemLogSeverity severity(LogType type) {
    switch (type) {
        case LogType::debug:
            return SystemLogSeverity::defaultSeverity;
        case LogType::info:
            return SystemLogSeverity::info;
        case LogType::warning:
            return SystemLogSeverity::error;
        case LogType::error:
            return SystemLogSeverity::fault;
    }
    return SystemLogSeverity::defaultSeverity;
}

std::string_view label(LogType type) {
    switch (type) {
        case LogType::debug:
            return "🐞 DEBUG";
        case LogType::info:
            return "💡 INFO";
        case LogType::warning:
            return "⚠️ WARNING";
        case LogType::error:
            return "❌ ERROR";
    }
    return "";
}

// Handles are cached by category. Lookups share the read lock, so threads with known categories do
// not hold each other up, and a new handle is made with neither lock held. Two threads that miss
// at the same time each make one, and the later stays in the map.
std::shared_ptr<SystemLogHandle> handle(SystemLog& systemLog, std::string_view category) {
    auto& s = state();
    const std::string key(category);
    {
        std::shared_lock read(s.handlesMutex);
        if (const auto found = s.osLogDictionary.find(key); found != s.osLogDictionary.end()) return found->second;
    }
    const auto bundle = Foundation::Bundle::main();
    const std::string subsystem = bundle ? bundle->bundleIdentifier().value_or("") : "";
    auto created = systemLog.makeHandle(subsystem, category);
    {
        std::unique_lock write(s.handlesMutex);
        s.osLogDictionary[key] = created;
    }
    return created;
}

// Hands one line to the file log's queue.
void submitToFileLog(const std::string& message, const std::string& category, LogType level,
                     const LogLocation& location) {
    // Captured by copy, since the job may run after the caller's strings are gone.
    fileLogger()->submit([message, category, level, location](FileLogger& log) {
        log.log(message, category, level, location.file, location.line, location.function);
    });
}

// A warning always leaves a breadcrumb, an info line only when asked, a debug line never.
// Forwarding is decided apart from that, so one warning can reach the crash reporter twice.
void logLine(std::optional<std::string_view> message, Logger::Category category, LogType level,
             AddsBreadcrumb addsBreadcrumb, const LogLocation& location) {
    const std::string displayName(Foundation::rawValue(category));
    const CurrentSinks current = sinks();
    // Checked before the text is built, so a dropped line costs no default message and no file
    // logger.
    if (!isEnabled(level) || current.isRunningUnitTests()) return;
    const std::string text =
        message ? std::string(*message) : Logger::defaultMessage(location.file, location.line, location.function);
    if (VurizEnvironment::isDebugBehaviourEnabled()) Logger::writeToSystemLog(text, displayName, level);
    submitToFileLog(text, displayName, level, location);
    const bool breadcrumb =
        level == LogType::warning || (level == LogType::info && addsBreadcrumb == AddsBreadcrumb::yes);
    if (breadcrumb) {
        current.crashReporter->addBreadcrumb(
            {.level = reportLevel(level),
             .category = displayName,
             .message = text,
             .data = {{"file", location.file}, {"line", location.line}, {"function", location.function}}});
    }
    if (Logger::isErrorReporterLogForwardingEnabled.load() &&
        level >= Logger::errorReporterLogForwardingMinimumLevel.load()) {
        current.crashReporter->log(reportLevel(level), text, {});
    }
}

}  // namespace

LogLocation LogLocation::from(const VurizFoundation::SourceLocation& location) {
    return {detail::fileIdentifier(location.file_name()), static_cast<std::int64_t>(location.line()),
            location.function_name()};
}

// An empty member leaves the present sink in place, so sinks can be replaced one at a time but not
// cleared.
void Logger::configure(Sinks sinks) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (sinks.systemLog) s.systemLog = std::move(sinks.systemLog);
    if (sinks.crashReporter) s.crashReporter = std::move(sinks.crashReporter);
    if (sinks.fileLogger) s.fileLogger = std::move(sinks.fileLogger);
    if (sinks.isRunningUnitTests) s.isRunningUnitTests = std::move(sinks.isRunningUnitTests);
}

void Logger::debug(std::optional<std::string_view> message, Category category,
                   VurizFoundation::SourceLocation location) {
    logLine(message, category, LogType::debug, AddsBreadcrumb::no, LogLocation::from(location));
}
void Logger::info(std::optional<std::string_view> message, Category category, AddsBreadcrumb addsBreadcrumb,
                  VurizFoundation::SourceLocation location) {
    logLine(message, category, LogType::info, addsBreadcrumb, LogLocation::from(location));
}
void Logger::warning(std::optional<std::string_view> message, Category category,
                     VurizFoundation::SourceLocation location) {
    logLine(message, category, LogType::warning, AddsBreadcrumb::yes, LogLocation::from(location));
}
void Logger::debug(std::optional<std::string_view> message, Category category, const LogLocation& location) {
    logLine(message, category, LogType::debug, AddsBreadcrumb::no, location);
}
void Logger::info(std::optional<std::string_view> message, Category category, AddsBreadcrumb addsBreadcrumb,
                  const LogLocation& location) {
    logLine(message, category, LogType::info, addsBreadcrumb, location);
}
void Logger::warning(std::optional<std::string_view> message, Category category, const LogLocation& location) {
    logLine(message, category, LogType::warning, AddsBreadcrumb::yes, location);
}

// For "src/logger/Logger.cpp", 12 and "info" this gives "Logger: 12 - info". Only the last
// extension goes, and a name whose only dot comes first is kept whole.
std::string Logger::defaultMessage(std::string_view file, std::int64_t line, std::string_view function) {
    std::string_view name = file;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
    return std::string(name) + ": " + std::to_string(line) + " - " + std::string(function);
}

void Logger::writeToSystemLog(std::string_view message, std::string_view category, LogType type) {
    if (!VurizEnvironment::isDebugBehaviourEnabled()) return;
    const CurrentSinks current = sinks();
    const SystemLogSeverity level = severity(type);
    const auto target = handle(*current.systemLog, category);
    const auto boundaries = Foundation::Unicode::graphemeBoundaries(message);
    const std::size_t count = boundaries.size() - 1;
    // Pieces are counted and cut in grapheme clusters, so none ends inside a character: 70,000 of
    // them go out as 31,500, 31,500 and 7,000, each entry with the full prefix and label.
    for (std::size_t start = 0; start < count; start += systemLogPieceLength) {
        const std::size_t end = std::min(count, start + systemLogPieceLength);
        if (!target->isEnabled(level)) continue;
        const std::string_view piece = message.substr(boundaries[start], boundaries[end] - boundaries[start]);
        std::string entry = "VIZLog - ";
        entry.append(label(type)).append(" - ").append(piece);
        target->write(level, entry);
    }
}

ErrorInfo Logger::standardErrorInfo(std::string_view message, const Foundation::Error* underlyingError,
                                    const LogLocation& location) {
    return {
        {std::string(Foundation::NSDebugDescriptionErrorKey), std::string(message)},
        {std::string(underlyingErrorKey),
         underlyingError ? "Optional(" + underlyingError->debugDescription() + ")" : std::string("nil")},
        {"file", location.file},
        {"line", location.line},
        {"function", location.function},
    };
}

// The error is captured before the enabled types are looked at, so only the log text below depends
// on them. The domain doubles as the category: domain "Net" and description "timeout" are logged
// as "Net: timeout" under "Net".
void Logger::reportError(const VurizError& report, const LogLocation& location) {
    const CurrentSinks current = sinks();
    if (current.isRunningUnitTests()) return;
    // The scope function refers to report, which need not outlive this call: a crash reporter must
    // run it before captureError returns, as SpoolCrashReporter does.
    current.crashReporter->captureError(
        {.domain = report.domain, .code = report.code, .userInfo = report.info}, [&report](CrashReportScope& scope) {
            scope.setExtras({{"domain", report.domain}});
            if (report.underlyingError) {
                scope.setExtra("underlyingMessage", report.underlyingError->localizedDescription());
                scope.setExtra("underlyingCode", std::to_string(report.code));
            }
            scope.setFingerprint(report.fingerprint);
        });
    if (!isEnabled(LogType::error) || current.isRunningUnitTests()) return;
    const std::string message = report.domain + ": " + report.description;
    if (VurizEnvironment::isDebugBehaviourEnabled()) writeToSystemLog(message, report.domain, LogType::error);
    submitToFileLog(message, report.domain, LogType::error, location);
    if (isErrorReporterLogForwardingEnabled.load()) current.crashReporter->log(CrashReportLevel::error, message, {});
}

// Goes past the enabled types and the forwarding switch. False means nothing was reported, in unit
// tests or with a reporter that is not enabled; true says that the record was handed over, not
// that it was stored.
bool Logger::reportCacheStorageSnapshot(const std::map<std::string, std::int64_t>& counters,
                                        MeasurementCompletion measurement) {
    const CurrentSinks current = sinks();
    if (current.isRunningUnitTests() || !current.crashReporter->isEnabled()) return false;
    ErrorInfo attributes;
    for (const auto& [key, value] : counters) attributes[key] = value;
    attributes["measurement_complete"] = measurement == MeasurementCompletion::complete;
    current.crashReporter->log(CrashReportLevel::info, "Cache storage snapshot", attributes);
    return true;
}

// completion is moved into the job and called from there, so it must not rely on the caller's
// thread or locals. It must not be empty either: calling an empty std::function throws.
void Logger::exportLogs(std::function<void(std::vector<std::uint8_t>)> completion) {
    fileLogger()->submit([completion = std::move(completion)](FileLogger& log) { completion(log.exportLogs()); });
}

void Logger::flushFileLog() {
    fileLogger()->submit([](FileLogger& log) { log.flushBuffer(); });
}

std::vector<LogType> Logger::enabledLogTypes() {
    std::vector<LogType> types;
    for (const auto& entry : Foundation::allRawValueEntries<LogType>()) {
        if (isEnabled(entry.value)) types.push_back(entry.value);
    }
    return types;
}

namespace detail {

// The first lock is let go before the second is taken. Clearing the mask makes the next call read
// the environment again. The handles must go too: they were made by the old system log and are
// found by category alone, so they would go on being used with a new one.
void resetLoggerForTesting() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.systemLog.reset();
        s.crashReporter.reset();
        s.fileLogger.reset();
        s.isRunningUnitTests = nullptr;
        s.enabledMask.reset();
    }
    std::unique_lock write(s.handlesMutex);
    s.osLogDictionary.clear();
    Logger::isErrorReporterLogForwardingEnabled = false;
    Logger::errorReporterLogForwardingMinimumLevel = LogType::error;
}

// Gives the folder above the nearest "src", "tests" or "include", then the file name:
// "/work/VurizLogging/src/logger/Logger.cpp" becomes "VurizLogging/Logger.cpp". Without such a
// folder the direct parent is used, so "a/b/c.cpp" gives "b/c.cpp".
std::string fileIdentifier(std::string_view path) {
    std::vector<std::string_view> components;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto component = path.substr(0, slash);
        if (!component.empty()) components.push_back(component);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    if (components.empty()) return "";
    const std::string_view name = components.back();
    // Starts at the part before the file name and stops at 1, so that index - 1 stays in range:
    // with 5 parts it visits 3, 2 and 1.
    for (std::size_t index = components.size() - 1; index-- > 1;) {
        const auto component = components[index];
        if (component == "src" || component == "tests" || component == "include") {
            return std::string(components[index - 1]) + "/" + std::string(name);
        }
    }
    if (components.size() >= 2) return std::string(components[components.size() - 2]) + "/" + std::string(name);
    return std::string(name);
}

}  // namespace detail

}  // namespace VurizLogging
