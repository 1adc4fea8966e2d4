// AppDisplayReporter: tells the crash reporter, once, that the app is fully displayed (the end of its
// time-to-full-display measurement), and logs it. Serialised: concurrent callers never both report
// through `reportFullDisplayIfNeeded`.
//
//   AppDisplayReporter reporter(crashReporter);
//   reporter.reportFullDisplayIfNeeded("timeline");
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace VurizLogging {

// Something that can report the full display: the crash-reporting client.
class AppDisplayReportable {
public:
    virtual ~AppDisplayReportable() = default;
    // Reports that the app is fully displayed.
    virtual void reportFullyDisplayed() = 0;
};

class AppDisplayReporter {
public:
    explicit AppDisplayReporter(std::shared_ptr<AppDisplayReportable> reportingService);

    // Reports now (again, if it already did) and logs "Reported full display (source: <source or unknown>)".
    void reportFullDisplay(const std::optional<std::string>& source);
    // Reports only if this reporter has not reported yet.
    void reportFullDisplayIfNeeded(const std::optional<std::string>& source);

    bool hasReportedFullDisplay() const;

private:
    void reportLocked(const std::optional<std::string>& source);

    std::shared_ptr<AppDisplayReportable> reportingService_;
    mutable std::mutex mutex_;
    bool hasReportedFullDisplay_ = false;
};

}  // namespace VurizLogging
