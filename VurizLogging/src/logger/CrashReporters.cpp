/*
 * Keeps crash-report events on the disk: each breadcrumb, error, log line or full-display mark
 * becomes one JSON object on a line of its own in a spool file. The event methods stamp it with
 * the clock's time, serialize it and hand the text to one shared append, which opens, writes and
 * closes the file under the reporter's mutex. An event whose file cannot be opened is dropped
 * without telling the caller. A second client ignores everything; Logger falls back to it while no
 * reporter is configured.
 */
#include "VurizLogging/CrashReporterClient.hpp"
#include "VurizLogging/SpoolCrashReporter.hpp"

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "file/LogFileNaming.hpp"
#include "file/OwnFile.hpp"

namespace VurizLogging {
namespace {

// Never calls the configureScope function it is given, and its isEnabled() of false makes
// Logger::reportCacheStorageSnapshot return false.
class NotStartedCrashReporter final : public CrashReporterClient {
public:
    bool isEnabled() const override { return false; }
    void addBreadcrumb(const CrashReportBreadcrumb&) override {}
    void captureError(const CrashReportError&, const std::function<void(CrashReportScope&)>&) override {}
    void log(CrashReportLevel, std::string_view, const ErrorInfo&) override {}
};

const char* levelName(CrashReportLevel level) {
    switch (level) {
        case CrashReportLevel::debug:
            return "debug";
        case CrashReportLevel::info:
            return "info";
        case CrashReportLevel::warning:
            return "warning";
        case CrashReportLevel::error:
            return "error";
    }
    return "info";
}

// Starts from an explicit object because a default json value is null: empty values give {} and
// not null. Each value keeps its own JSON type, so a line number 12 is written as 12 and not as
// "12".
nlohmann::json toJSON(const ErrorInfo& values) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& entry : values) {
        std::visit([&](const auto& item) { object[entry.first] = item; }, entry.second);
    }
    return object;
}

// Opens the spool file `path` for appending, making it and its folders when missing: folders of the
// user's data, the user's own (judged from the system root down) and given to the root's owner as
// they are made (root running a program on a user's data), as is the file. A file in its place
// that is not the owner's own (one with another name, or another user's) is set aside and a fresh
// file takes its place. Returns -1 when it cannot be used.
int openSpoolFile(const std::filesystem::path& path) {
    std::error_code error;
    const Foundation::DataFolder folder =
        Foundation::FileManager::defaultManager().openDataFolder(path.parent_path().string(), true, error);
    if (!folder) return -1;
    return detail::openOwnFileForAppending(folder, path.filename().string(), true, "SpoolCrashReporter");
}

}  // namespace

std::shared_ptr<CrashReporterClient> makeNotStartedCrashReporter() {
    return std::make_shared<NotStartedCrashReporter>();
}

std::shared_ptr<SpoolCrashReporter> SpoolCrashReporter::start(std::filesystem::path spoolFile,
                                                              std::shared_ptr<const Foundation::Clock> clock) {
    // The event methods use the clock without a null check, so a missing one is replaced here. The
    // pointer does not own the system clock, hence a deleter that does nothing.
    if (!clock) {
        clock = std::shared_ptr<const Foundation::Clock>(&Foundation::Clock::system(), [](const Foundation::Clock*) {});
    }
    return std::make_shared<SpoolCrashReporter>(std::move(spoolFile), std::move(clock));
}

std::filesystem::path SpoolCrashReporter::defaultSpoolFile() {
    const auto bundle = Foundation::Bundle::main();
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    // The identifier becomes a file name, so one that is missing or fails the check is replaced.
    // Programs in that position under one system root share CrashReports/unknown.jsonl.
    if (!identifier || !Foundation::FileManager::isValidAppGroupIdentifier(*identifier)) identifier = "unknown";
    return std::filesystem::path(Foundation::FileManager::defaultManager().systemRoot()) / "CrashReports" /
           (*identifier + ".jsonl");
}

SpoolCrashReporter::SpoolCrashReporter(std::filesystem::path spoolFile, std::shared_ptr<const Foundation::Clock> clock)
    : spoolFile_(std::move(spoolFile)), clock_(std::move(clock)) {}

void SpoolCrashReporter::addBreadcrumb(const CrashReportBreadcrumb& breadcrumb) {
    nlohmann::json event = {{"event", "breadcrumb"},
                            {"timestamp", detail::timestampText(clock_->now())},
                            {"level", levelName(breadcrumb.level)},
                            {"category", breadcrumb.category},
                            {"message", breadcrumb.message},
                            {"data", toJSON(breadcrumb.data)}};
    // Compact output escapes line breaks inside the texts, which keeps one event on one line.
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw out of a
    // logging call.
    append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SpoolCrashReporter::captureError(const CrashReportError& error,
                                      const std::function<void(CrashReportScope&)>& configureScope) {
    CrashReportScope scope;
    // Runs before the event is built, since extras and fingerprint are read from the scope below,
    // and outside the mutex, so it may itself add events to this reporter.
    if (configureScope) configureScope(scope);
    nlohmann::json event = {{"event", "error"},
                            {"timestamp", detail::timestampText(clock_->now())},
                            {"domain", error.domain},
                            {"code", error.code},
                            {"userInfo", toJSON(error.userInfo)},
                            {"extras", toJSON(scope.extras())},
                            {"fingerprint", scope.fingerprint()}};
    append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SpoolCrashReporter::log(CrashReportLevel level, std::string_view message, const ErrorInfo& attributes) {
    nlohmann::json event = {{"event", "log"},
                            {"timestamp", detail::timestampText(clock_->now())},
                            {"level", levelName(level)},
                            {"message", std::string(message)},
                            {"attributes", toJSON(attributes)}};
    append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SpoolCrashReporter::reportFullyDisplayed() {
    nlohmann::json event = {{"event", "fullDisplay"}, {"timestamp", detail::timestampText(clock_->now())}};
    append(event.dump());
}

void SpoolCrashReporter::append(const std::string& line) {
    // Held over open, write and close so that lines of two threads cannot mix. Opening may wait up
    // to two seconds for the folder's lock, and other threads' events wait with it.
    std::lock_guard lock(mutex_);
    const int fd = openSpoolFile(spoolFile_);
    if (fd < 0) return;
    const std::string text = line + "\n";
    std::size_t written = 0;
    // write may take only a part: of 100 bytes, a result of 60 leaves 40 for the next turn. An
    // interrupted call is repeated; zero or another failure ends the loop.
    while (written < text.size()) {
        const ssize_t result = ::write(fd, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) break;
        written += static_cast<std::size_t>(result);
    }
    ::close(fd);
}

}  // namespace VurizLogging
