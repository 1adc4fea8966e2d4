/*
 * Runs the spool reporter against a temporary folder and reads back what it wrote, then checks the
 * default location, the client that was not started and the plain-text conversion. The main test
 * makes four reporting calls, parses the file as JSON lines and finally inspects the permissions.
 * Order matters there: event indices 0 to 3 follow the order of the calls.
 */
#include "VurizLogging/SpoolCrashReporter.hpp"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"
#include "VurizLogging/Serializable.hpp"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizLogging;
using TestSupport::TemporaryFolder;

TEST(SpoolCrashReporter, KeepsEveryEventAsOneJSONLine) {
    TemporaryFolder folder;
    // The test does not create CrashReports itself; the reporter has to.
    const auto file = folder.path() / "CrashReports" / "com.vuriz.test.jsonl";
    // Nothing advances this clock, so the timestamp must be exactly 10:00:00Z.
    auto clock = std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSince1970(1772704800.0));
    auto client = SpoolCrashReporter::start(file, clock);
    EXPECT_TRUE(client->isEnabled());
    // The newline in the message must be escaped in the file; written raw, it would split this
    // event into two lines, neither of which parses.
    client->addBreadcrumb({.level = CrashReportLevel::warning,
                           .category = "General",
                           .message = "line one\nline two",
                           .data = {{"line", std::int64_t{3}}, {"file", std::string("A/B.cpp")}}});
    client->captureError({.domain = "Lesson", .code = 1000, .userInfo = {{"flag", true}}}, [](CrashReportScope& scope) {
        scope.setExtras({{"domain", std::string("Lesson")}});
        scope.setFingerprint({"{{ default }}", "Delegate not set"});
    });
    client->log(CrashReportLevel::info, "Cache storage snapshot", {{"ratio", 0.5}});
    client->reportFullyDisplayed();

    // Read while the client is still alive and without a flush call, so the events must already be
    // in the file.
    const std::string text = folder.read("CrashReports/com.vuriz.test.jsonl");
    std::vector<nlohmann::json> events;
    // Only text closed by a newline counts as an event. An unterminated fourth line would leave
    // the count at 3 and stop the test before it indexes events[3].
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        events.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["event"], "breadcrumb");
    EXPECT_EQ(events[0]["timestamp"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(events[0]["level"], "warning");
    EXPECT_EQ(events[0]["message"], "line one\nline two");
    EXPECT_EQ(events[0]["data"]["line"], 3);
    EXPECT_EQ(events[1]["event"], "error");
    EXPECT_EQ(events[1]["code"], 1000);
    EXPECT_EQ(events[1]["userInfo"]["flag"], true);
    EXPECT_EQ(events[1]["extras"]["domain"], "Lesson");
    EXPECT_EQ(events[1]["fingerprint"], nlohmann::json::array({"{{ default }}", "Delegate not set"}));
    EXPECT_EQ(events[2]["attributes"]["ratio"], 0.5);
    EXPECT_EQ(events[3]["event"], "fullDisplay");

    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file-type bits: 0100600 becomes 0600. Ordinary creation under a umask of
    // 022 would give 0644 instead.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SpoolCrashReporter, DefaultSpoolLivesUnderTheSystemRoot) {
    TemporaryFolder folder;
    Foundation::ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", folder.path().string());
    EXPECT_EQ(SpoolCrashReporter::defaultSpoolFile().parent_path(), folder.path() / "CrashReports");
}

TEST(CrashReporterClient, NotStartedClientDoesNothing) {
    auto client = makeNotStartedCrashReporter();
    EXPECT_FALSE(client->isEnabled());
    bool configured = false;
    client->captureError({}, [&](CrashReportScope&) { configured = true; });
    EXPECT_FALSE(configured);
}

TEST(Serializable, PlainText) {
    EXPECT_EQ(plainText(std::string("x")), "x");
    EXPECT_EQ(plainText(std::int64_t{-4}), "-4");
    // A whole double keeps its ".0", which tells it from the integer 2.
    EXPECT_EQ(plainText(2.0), "2.0");
    EXPECT_EQ(plainText(true), "true");
}
