// SystemLog: the operating system's log, reached through per-category handles.
//
// A handle is made for a (subsystem, category) pair and answers whether a severity is recorded;
// entries are plain text. `makeSyslogSystemLog()` writes to syslog(3) (facility user; the text is
// always passed as an argument, never as a format). Handles are thread-safe.
//
//   auto handle = VurizLogging::makeSyslogSystemLog()->makeHandle("com.vuriz.widgets", "General");
//   if (handle->isEnabled(SystemLogSeverity::info)) handle->write(SystemLogSeverity::info, "VIZLog - …");
#pragma once

#include <memory>
#include <string_view>

namespace VurizLogging {

// How serious a system-log entry is.
enum class SystemLogSeverity {
    defaultSeverity,  // an ordinary entry (debug lines)
    info,             // informational (info lines)
    error,            // an error (warning lines)
    fault,            // a fault (error lines)
};

class SystemLogHandle {
public:
    virtual ~SystemLogHandle() = default;
    // Returns whether entries of `severity` are recorded.
    virtual bool isEnabled(SystemLogSeverity severity) const = 0;
    // Records one entry.
    virtual void write(SystemLogSeverity severity, std::string_view entry) = 0;
};

class SystemLog {
public:
    virtual ~SystemLog() = default;
    // Returns a new handle for `subsystem` (may be empty) and `category`.
    virtual std::shared_ptr<SystemLogHandle> makeHandle(std::string_view subsystem, std::string_view category) = 0;
};

// Returns the syslog(3) system log.
std::shared_ptr<SystemLog> makeSyslogSystemLog();

}  // namespace VurizLogging
