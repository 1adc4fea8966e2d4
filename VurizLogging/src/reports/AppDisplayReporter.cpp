/*
 * Passes full-display reports to a service and remembers that one was made. Both reporting methods
 * take the mutex before calling the shared helper, so testing and setting the flag is one step and
 * concurrent conditional calls cannot both report.
 */
#include "VurizLogging/AppDisplayReporter.hpp"

#include "VurizLogging/Logger.hpp"

namespace VurizLogging {

AppDisplayReporter::AppDisplayReporter(std::shared_ptr<AppDisplayReportable> reportingService)
    : reportingService_(std::move(reportingService)) {}

// The caller must hold mutex_. The flag is set after the service returns, so a call that throws
// leaves it unchanged.
void AppDisplayReporter::reportLocked(const std::optional<std::string>& source) {
    reportingService_->reportFullyDisplayed();
    hasReportedFullDisplay_ = true;
    Logger::info("Reported full display (source: " + source.value_or("unknown") + ")", Logger::Category::VIZAnalytics,
                 AddsBreadcrumb::yes);
}

void AppDisplayReporter::reportFullDisplay(const std::optional<std::string>& source) {
    std::lock_guard lock(mutex_);
    reportLocked(source);
}

void AppDisplayReporter::reportFullDisplayIfNeeded(const std::optional<std::string>& source) {
    std::lock_guard lock(mutex_);
    if (!hasReportedFullDisplay_) reportLocked(source);
}

bool AppDisplayReporter::hasReportedFullDisplay() const {
    std::lock_guard lock(mutex_);
    return hasReportedFullDisplay_;
}

}  // namespace VurizLogging
