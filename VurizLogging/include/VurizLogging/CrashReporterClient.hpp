// CrashReporterClient: the crash-reporting service as the logger uses it — breadcrumbs, captured
// errors whose scope a callback configures, and a structured log.
//
// `makeNotStartedCrashReporter()` is the client of a program that never started crash reporting:
// every call does nothing and `isEnabled()` is false. `SpoolCrashReporter` (SpoolCrashReporter.hpp)
// keeps every event as one JSON line in a spool file. Clients are thread-safe.
//
//   client.captureError({.domain = "Lesson", .code = 1000}, [](CrashReportScope& scope) { scope.setFingerprint({"x"}); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VurizLogging/Serializable.hpp"

namespace VurizLogging {

// Level of a breadcrumb or a structured log line.
enum class CrashReportLevel {
    debug,    // structured debug line
    info,     // info breadcrumb or structured info line
    warning,  // warning breadcrumb or structured "warn" line
    error,    // structured error line
};

// A trail entry attached to later events.
struct CrashReportBreadcrumb {
    CrashReportLevel level = CrashReportLevel::info;
    std::string category;
    std::string message;
    ErrorInfo data;

    friend bool operator==(const CrashReportBreadcrumb&, const CrashReportBreadcrumb&) = default;
};

// The error object of a captured event: domain, code and user info.
struct CrashReportError {
    std::string domain;
    std::int64_t code = 0;
    ErrorInfo userInfo;

    friend bool operator==(const CrashReportError&, const CrashReportError&) = default;
};

// The scope of one captured event: its extras and its grouping fingerprint.
class CrashReportScope {
public:
    // Replaces all extras.
    void setExtras(ErrorInfo extras) { extras_ = std::move(extras); }
    // Sets one extra.
    void setExtra(std::string key, Serializable value) { extras_[std::move(key)] = std::move(value); }
    // Replaces the fingerprint.
    void setFingerprint(std::vector<std::string> fingerprint) { fingerprint_ = std::move(fingerprint); }

    const ErrorInfo& extras() const { return extras_; }
    const std::vector<std::string>& fingerprint() const { return fingerprint_; }

private:
    ErrorInfo extras_;
    std::vector<std::string> fingerprint_;
};

class CrashReporterClient {
public:
    virtual ~CrashReporterClient() = default;

    // Returns whether the client was started.
    virtual bool isEnabled() const = 0;
    // Adds a breadcrumb.
    virtual void addBreadcrumb(const CrashReportBreadcrumb& breadcrumb) = 0;
    // Captures `error`; `configureScope` sets the event's scope before it is sent.
    virtual void captureError(const CrashReportError& error,
                              const std::function<void(CrashReportScope&)>& configureScope) = 0;
    // Sends one structured log line with its attributes.
    virtual void log(CrashReportLevel level, std::string_view message, const ErrorInfo& attributes) = 0;
};

// Returns a client that was never started (no-ops; not enabled).
std::shared_ptr<CrashReporterClient> makeNotStartedCrashReporter();

}  // namespace VurizLogging
