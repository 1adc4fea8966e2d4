// SpoolCrashReporter: a started crash-reporting client that keeps every event (breadcrumb, captured
// error with its scope, structured log line) as one JSON object per line in a spool file, so nothing
// is lost and the events can be read back. The folder is created 0700 and the file 0600, in folders of
// the user's data (`FileManager::openDataFolder`: the user's own, and given to the system root's
// owner when root makes them); appends are serialised. A file in the spool's
// place that is not the data root owner's own (one with another name, or another user's) is never
// written: it is set aside as it is (renamed "<name>.unreadable-<UTC time>", told on standard error)
// and the event goes to a fresh spool file. The full-display report is an event too. A spool that
// cannot be written (a symbolic link or a pipe in its place) drops the event silently.
//
//   auto client = VurizLogging::SpoolCrashReporter::start(VurizLogging::SpoolCrashReporter::defaultSpoolFile());
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "Foundation/Clock.h"
#include "VurizLogging/AppDisplayReporter.hpp"
#include "VurizLogging/CrashReporterClient.hpp"

namespace VurizLogging {

class SpoolCrashReporter final : public CrashReporterClient, public AppDisplayReportable {
public:
    // Returns a started client writing to `spoolFile`, stamping events with `clock` (default: system).
    static std::shared_ptr<SpoolCrashReporter> start(std::filesystem::path spoolFile,
                                                     std::shared_ptr<const Foundation::Clock> clock = nullptr);

    // Returns "<system root>/CrashReports/<main bundle identifier>.jsonl" ("unknown" without one).
    static std::filesystem::path defaultSpoolFile();

    SpoolCrashReporter(std::filesystem::path spoolFile, std::shared_ptr<const Foundation::Clock> clock);

    bool isEnabled() const override { return true; }
    void addBreadcrumb(const CrashReportBreadcrumb& breadcrumb) override;
    void captureError(const CrashReportError& error,
                      const std::function<void(CrashReportScope&)>& configureScope) override;
    void log(CrashReportLevel level, std::string_view message, const ErrorInfo& attributes) override;
    void reportFullyDisplayed() override;

    const std::filesystem::path& spoolFile() const { return spoolFile_; }

private:
    void append(const std::string& line);

    std::filesystem::path spoolFile_;
    std::shared_ptr<const Foundation::Clock> clock_;
    std::mutex mutex_;
};

}  // namespace VurizLogging
