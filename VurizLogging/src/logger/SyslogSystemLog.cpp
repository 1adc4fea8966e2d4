/*
 * Sends log entries to the system's syslog facility. The factory at the end yields a log whose
 * handles each build their prefix once from subsystem and category, then map severity to a syslog
 * level both for the enabled check and for the write.
 */
#include "VurizLogging/SystemLog.hpp"

#include <syslog.h>

#include <string>

namespace VurizLogging {
namespace {

int priority(SystemLogSeverity severity) {
    switch (severity) {
        case SystemLogSeverity::defaultSeverity:
            return LOG_NOTICE;
        case SystemLogSeverity::info:
            return LOG_INFO;
        case SystemLogSeverity::error:
            return LOG_ERR;
        case SystemLogSeverity::fault:
            return LOG_CRIT;
    }
    return LOG_NOTICE;
}

class SyslogHandle final : public SystemLogHandle {
public:
    SyslogHandle(std::string_view subsystem, std::string_view category)
        : prefix_("[" + std::string(subsystem) + "] [" + std::string(category) + "] ") {}

    bool isEnabled(SystemLogSeverity severity) const override {
        // A zero argument makes setlogmask return the current mask without changing it.
        const int mask = ::setlogmask(0);
        return (mask & LOG_MASK(priority(severity))) != 0;
    }

    void write(SystemLogSeverity severity, std::string_view entry) override {
        // syslog needs a null-terminated string, which a string_view does not promise. Passing it
        // through "%s" keeps percent signs in an entry from being read as format directives.
        const std::string text = prefix_ + std::string(entry);
        ::syslog(LOG_USER | priority(severity), "%s", text.c_str());
    }

private:
    std::string prefix_;
};

class SyslogSystemLog final : public SystemLog {
public:
    std::shared_ptr<SystemLogHandle> makeHandle(std::string_view subsystem, std::string_view category) override {
        return std::make_shared<SyslogHandle>(subsystem, category);
    }
};

}  // namespace

std::shared_ptr<SystemLog> makeSyslogSystemLog() { return std::make_shared<SyslogSystemLog>(); }

}  // namespace VurizLogging
