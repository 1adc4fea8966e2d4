/*
 * Tests the widget host from its command line to its output: arguments go in as words, and the
 * exit status, the JSON answer and the error text are checked. Most of the host tests call `run`,
 * which serves a bundle holding only `CountWidget` and captures both streams in strings.
 * `CountProvider` gives a different count for each kind of request, so an answer shows which
 * provider method produced it. Writing to a broken standard output is tested in child processes.
 * The remaining tests cover date conversion, availability by system version, and family names and
 * sizes.
 */
#include "WidgetKit/WidgetHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/StandardOutput.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace WidgetKit {
namespace {

using DeclarativeUI::Text;
using DeclarativeUI::View;
using nlohmann::json;

// The coded fields are what the host prints under "entry" in its answer, next to the entry's own
// "date".
struct CountEntry {
    Foundation::Date date;
    int count = 0;
    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("date", &CountEntry::date), Foundation::field("count", &CountEntry::count)};
    }
};

// Answers synchronously; the timeline answers twice to show that only the first answer counts.
class CountProvider final : public TimelineProvider<CountEntry> {
public:
    // The counts 0, 7 and 3 belong to placeholder, snapshot and timeline. Dates are taken from
    // `context.now()`, so `--now` fixes them and the answers can be compared exactly.
    CountEntry placeholder(const TimelineProviderContext& context) const override { return {context.now(), 0}; }
    void getSnapshot(const TimelineProviderContext& context,
                     std::function<void(CountEntry)> completion) const override {
        completion({context.now(), 7});
    }
    void getTimeline(const TimelineProviderContext& context,
                     std::function<void(Timeline<CountEntry>)> completion) const override {
        // The reload date is a minute after now, which the timeline test expects as 09:31:00 for a
        // request at 09:30:00.
        completion({{{context.now(), 3}}, TimelineReloadPolicy::after(context.now() + 60)});
        // Count 99 and the `never` policy differ from the first answer in both parts, so a second
        // completion that got through would show in either.
        completion({{{context.now(), 99}}, TimelineReloadPolicy::never()});
    }
};

struct CountWidget {
    WidgetConfiguration body() const {
        return StaticConfiguration("count", std::make_shared<const CountProvider>(),
                                   [](const CountEntry& entry) {
                                       // The link and the widget have different URLs, so the test
                                       // can tell "links" from "widgetURL" in the answer.
                                       return DeclarativeUI::Link("app://count", Text(std::to_string(entry.count)))
                                           .widgetURL("app://widget");
                                   })
            .configurationDisplayName("Count")
            .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium})
            .contentMarginsDisabled();
    }
};

struct Result {
    HostExitStatus status;
    std::string out;
    std::string err;
};

// Runs the host within the test process. The last argument, "host", is the program name that error
// messages and the usage text start with, and the tests match on it.
Result run(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    const auto status = runWidgetHost(widgets(CountWidget{}), arguments, out, err, "host");
    return {status, out.str(), err.str()};
}

TEST(WidgetHost, AnswersATimelineWithTheFirstCompletionOnly) {
    const Result r = run({"timeline", "--kind", "count", "--family", "systemMedium", "--now", "2026-12-14T09:30:00Z"});
    // The error text is attached so that a failed run explains itself; going on would only parse
    // an empty answer.
    ASSERT_EQ(r.status, HostExitStatus::success) << r.err;
    const json answer = json::parse(r.out);
    EXPECT_EQ(answer["family"], "systemMedium");
    // The size of systemMedium on the default device, phone3x, as no `--device` is given.
    EXPECT_EQ(answer["size"], (json{{"width", 364.0}, {"height", 170.0}}));
    ASSERT_EQ(answer["entries"].size(), 1u);
    const json& entry = answer["entries"][0];
    EXPECT_EQ(entry["date"], "2026-12-14T09:30:00Z");
    EXPECT_EQ(entry["entry"], (json{{"date", "2026-12-14T09:30:00Z"}, {"count", 3}}));
    EXPECT_EQ(entry["widgetURL"], "app://widget");
    // The text is the entry's count as the widget's view draws it, so this checks the rendered
    // content, not just the coded entry.
    EXPECT_EQ(entry["texts"], json::array({"3"}));
    ASSERT_EQ(entry["links"].size(), 1u);
    EXPECT_EQ(entry["links"][0]["url"], "app://count");
    EXPECT_EQ(answer["policy"], (json{{"kind", "after"}, {"date", "2026-12-14T09:31:00Z"}}));
}

// Everything a request reads is under the system root: without one of the user's own, the host says
// why and answers nothing (never from a shared folder in its place).
TEST(WidgetHost, WithoutARootOfTheUsersOwnNothingIsAnswered) {
    const TestSupport::UnusableSystemRoots unusable;
    for (const auto& [root, message] : unusable.roots()) {
        SCOPED_TRACE(root);
        // Set anew for each root and undone at the end of the round, so no round sees the previous
        // one's value.
        const Foundation::ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root);
        const Result r = run({"timeline", "--kind", "count", "--family", "systemSmall", "--now", "0"});
        EXPECT_EQ(r.status, HostExitStatus::failure);
        // A refusal must leave standard output empty, so that a reader of the answer never gets
        // part of one.
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

// A root of the user's that its group can write, with a name service that does not answer the
// group's look-up: the host, which has no time limit of its own, refuses it once the judgement has
// waited as long as it waits without a deadline, two seconds from the look-up's start.
TEST(WidgetHost, AFoldersJudgementEndsWithoutWaitingForTheNameService) {
    // The test moves this clock by hand, so the two-second wait takes no real time and its end can
    // be checked exactly.
    const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
    TestSupport::PrivateGroupSystemRoot root;
    auto& accounts = root.accounts();
    accounts.useClock(clock);
    // Only group look-ups are held back; the folder's judgement gets stuck at just that step.
    accounts.holdLookUps({TestSupport::AccountTable::LookUp::group});

    const Dispatch::Instant started = clock->now();
    Result r{};
    // The host runs inside the callback while the helper moves time on, so `r` is filled in by
    // reference and is complete once the helper returns.
    const auto movedTo = TestSupport::moveTimePastHeldLookUps(*clock, accounts, [&] { r = run({"widgets"}); });
    // A list of one instant means time had to be moved a single time, to exactly two seconds after
    // the start.
    EXPECT_EQ(movedTo, std::vector{started + std::chrono::seconds(2)});
    EXPECT_EQ(r.status, HostExitStatus::failure);
    EXPECT_TRUE(r.out.empty());
    // The group appears by number, since its name is what could not be looked up.
    EXPECT_NE(r.err.find("writable by group " + std::to_string(::getegid()) + ", which cannot be looked up"),
              std::string::npos)
        << r.err;
}

TEST(WidgetHost, AnswersPlaceholderSnapshotAndTheWidgetList) {
    // With neither `--kind` nor `--family`, the answer is for the bundle's only widget in
    // systemSmall, the first family it supports.
    const json placeholder = json::parse(run({"placeholder", "--now", "0"}).out);
    EXPECT_EQ(placeholder["kind"], "count");
    EXPECT_EQ(placeholder["family"], "systemSmall");
    EXPECT_EQ(placeholder["entries"][0]["entry"]["count"], 0);
    // Only a timeline carries a reload policy.
    EXPECT_FALSE(placeholder.contains("policy"));

    // Uses the "--now=" spelling, so the value after "=" is covered too. The half second is read
    // from one digit and written back with three, as ".500".
    const json snapshot = json::parse(run({"snapshot", "--now=1970-01-01T00:00:01.5Z"}).out);
    EXPECT_EQ(snapshot["entries"][0]["entry"]["count"], 7);
    EXPECT_EQ(snapshot["entries"][0]["date"], "1970-01-01T00:00:01.500Z");

    const json list = json::parse(run({"widgets"}).out);
    EXPECT_EQ(list["widgets"][0]["kind"], "count");
    EXPECT_EQ(list["widgets"][0]["displayName"], "Count");
    EXPECT_EQ(list["widgets"][0]["supportedFamilies"], json::array({"systemSmall", "systemMedium"}));
    EXPECT_EQ(list["widgets"][0]["contentMarginsDisabled"], true);
}

// An answer that cannot be written (standard output on a full disk, or a pipe nobody reads) makes
// the program exit 1 with a message; run in child processes whose standard output is such a file.
TEST(WidgetHostDeathTest, AnAnswerThatCannotBeWrittenFailsTheProgram) {
    // `argv` points into the strings of `words`, so `words` must not change or go away before the
    // call returns. The lambda hands back the program's exit code.
    const auto runMain = [] {
        std::vector<std::string> words = {"host", "widgets"};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        return widgetBundleMain(widgets(CountWidget{}), static_cast<int>(argv.size()), argv.data());
    };
    // The statement runs in a child process, so replacing standard output there leaves the test's
    // own untouched. Every write to /dev/full fails as on a full disk. `std::exit` passes on the
    // returned code; a statement that merely finished would not count as an exit.
    EXPECT_EXIT(
        {
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            ::dup2(full, STDOUT_FILENO);
            std::exit(runMain());
        },
        ::testing::ExitedWithCode(1), "host: cannot write the answer to standard output");
    EXPECT_EXIT(TestSupport::exitWithOutputIntoAPipeNobodyReads(runMain), ::testing::ExitedWithCode(1),
                "host: cannot write the answer to standard output");
}

TEST(WidgetHost, RefusesBadRequestsWithAMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        HostExitStatus status;
        const char* message;
    };
    // The cases fail at different stages. Bad words and values are refused while arguments are
    // read; an unknown kind or a family not offered needs the bundle, yet is still a usage error.
    // The two picture cases are well-formed requests that fail on rendering, hence `failure`. The
    // bad date, 30 February, passes the plain limit of 31 days and is caught by converting it
    // back.
    const Case cases[] = {
        {"noRequest", {}, HostExitStatus::usage, "missing request"},
        {"unknownRequest", {"render"}, HostExitStatus::usage, "unknown request \"render\""},
        {"unknownKind",
         {"timeline", "--kind", "streak"},
         HostExitStatus::usage,
         "no widget of kind \"streak\" (the bundle has count)"},
        {"unofferedFamily",
         {"timeline", "--family", "systemLarge"},
         HostExitStatus::usage,
         "does not offer systemLarge (it offers systemSmall, systemMedium)"},
        {"unknownFamily",
         {"timeline", "--family", "small"},
         HostExitStatus::usage,
         "--family: unknown value \"small\""},
        {"badDate", {"timeline", "--now", "2026-02-30T00:00:00Z"}, HostExitStatus::usage, "is not a date"},
        {"missingValue", {"timeline", "--now"}, HostExitStatus::usage, "--now: missing value"},
        {"badScheme", {"timeline", "--color-scheme", "sepia"}, HostExitStatus::usage, "expected light, dark"},
        {"badMode",
         {"timeline", "--rendering-mode", "tinted"},
         HostExitStatus::usage,
         "expected fullColor, accented, vibrant"},
        {"unknownOption", {"timeline", "--size", "3"}, HostExitStatus::usage, "unknown option --size"},
        {"badPictureType", {"timeline", "--render", "out.gif"}, HostExitStatus::failure, "use a .png, .svg or .pdf"},
        {"unwritablePicture",
         {"timeline", "--render", "/nonexistent-folder/out.png"},
         HostExitStatus::failure,
         "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Finding the prefix at position 0 means the message starts with the program's name.
        EXPECT_EQ(r.err.rfind("host: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// The help text's lines for `request`: from the line naming it to the next line that names a request.
std::string usageOf(const std::string& help, const std::string& request) {
    std::istringstream lines(help);
    std::string block;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        // Continuation lines have eleven leading spaces, so they match neither prefix and stay
        // with the request above them.
        const bool namesRequest = line.rfind("usage: host ", 0) == 0 || line.rfind("       host ", 0) == 0;
        // Decided anew at each naming line, so the block for "activity" ends where the line for
        // "intent" begins. The first line names three requests at once, so "timeline" finds it as
        // well.
        if (namesRequest) inside = line.find(request) != std::string::npos;
        if (inside) block += line + '\n';
    }
    return block;
}

TEST(WidgetHost, HelpListsEveryOptionARequestTakes) {
    // Each option is one the host reads for that request; the help shows it on the request's lines.
    struct Case {
        const char* request;
        std::vector<const char*> options;
    };
    const Case cases[] = {
        {"timeline",
         {"--kind", "--family", "--now", "--color-scheme", "--rendering-mode", "--device", "--preview", "--render"}},
        {"activity",
         {"--kind", "--attributes", "--state", "--presentation", "--now", "--color-scheme", "--limited-width",
          "--device", "--render"}},
    };
    const Result help = run({"--help"});
    ASSERT_EQ(help.status, HostExitStatus::success);
    for (const auto& c : cases) {
        const std::string usage = usageOf(help.out, c.request);
        // An empty block would make every option below fail with no hint of the cause, so the
        // whole help text is shown here.
        ASSERT_FALSE(usage.empty()) << c.request << " in\n" << help.out;
        for (const char* option : c.options) {
            SCOPED_TRACE(std::string(c.request) + " " + option);
            // The option must stand alone, after a space or "[" and before a space, "]" or line
            // end, so one that is merely part of a longer name does not count as listed.
            const std::regex listed(std::string("(^|[ [])") + option + "([ \\]\n]|$)");
            EXPECT_TRUE(std::regex_search(usage, listed)) << usage;
        }
    }
}

TEST(WidgetHost, ReadsAndWritesDates) {
    struct Case {
        const char* text;
        std::optional<double> since1970;
    };
    // The first three and the plain number are the same instant in different spellings: 08:30 at
    // +09:00 and 18:00 at -05:30 are both 23:30 UTC on the 14th. The refused ones cover 29
    // February in a common year, a missing zone, a space instead of "T", hour 24, a number beyond
    // the limit, empty text and "nan".
    const Case cases[] = {
        {"2026-12-14T23:30:00Z", 1797291000},
        {"2026-12-15T08:30:00+09:00", 1797291000},
        {"2026-12-14T18:00:00-05:30", 1797291000},
        {"1970-01-01T00:00:00.25Z", 0.25},
        {"1797291000", 1797291000},
        {"-1.5", -1.5},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2026-12-14T23:30:00", std::nullopt},
        {"2026-12-14 23:30:00Z", std::nullopt},
        {"2026-12-14T24:00:00Z", std::nullopt},
        {"1e300", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = parseHostDate(c.text);
        // Stops the test on a mismatch, so below a date implies an expected value to compare with.
        ASSERT_EQ(date.has_value(), c.since1970.has_value());
        if (date) { EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.since1970); }
    }
    EXPECT_EQ(formatHostDate(Foundation::Date::withTimeIntervalSince1970(1797291000)), "2026-12-14T23:30:00Z");
    // Half a second before 1970 must borrow from the previous day instead of showing a negative
    // time.
    EXPECT_EQ(formatHostDate(Foundation::Date::withTimeIntervalSince1970(-0.5)), "1969-12-31T23:59:59.500Z");
    // The milliseconds round up to 1000 here, which has to carry into the minute and not print as
    // ".1000".
    EXPECT_EQ(formatHostDate(Foundation::Date::withTimeIntervalSince1970(59.9999)), "1970-01-01T00:01:00Z");
}

TEST(WidgetBundle, LimitedAvailabilityFollowsTheSystemVersion) {
    // Builds the bundle anew on each call, so the availability check sees the system version in
    // force at that moment.
    const auto bundle = [] { return widgets(CountWidget{}, limitedAvailability({16, 2, 0}, CountWidget{})); };
    {
        // The inner block ends this version before the next one is set.
        Foundation::ScopedOperatingSystemVersion version({16, 1, 0});
        EXPECT_EQ(bundle().size(), 1u);
    }
    // The same version as the limit, which shows that the limit itself is included.
    Foundation::ScopedOperatingSystemVersion version({16, 2, 0});
    // Must stop the test if the size is wrong, as the next line reads the second widget.
    ASSERT_EQ(bundle().size(), 2u);
    EXPECT_EQ(bundle()[1].kind(), "count");
}

TEST(WidgetFamily, NamesAndSizes) {
    EXPECT_EQ(Foundation::allRawValueEntries<WidgetFamily>().size(), 7u);
    EXPECT_EQ(Foundation::fromRawValue<WidgetFamily>("accessoryInline"), WidgetFamily::accessoryInline);
    // The same family has a different size on each device: the small square is 170 points on
    // phone3x and 148 on phone2x.
    EXPECT_EQ(displaySize(WidgetFamily::systemSmall, Device::phone3x()), CoreGraphics::CGSize(170, 170));
    EXPECT_EQ(displaySize(WidgetFamily::systemMedium, Device::phone3x()), CoreGraphics::CGSize(364, 170));
    EXPECT_EQ(displaySize(WidgetFamily::systemSmall, Device::phone2x()), CoreGraphics::CGSize(148, 148));
    EXPECT_EQ(Device::named("phone2x")->scale, 2);
    // An unknown device name gives an empty result, which the argument parser turns into a usage
    // error.
    EXPECT_FALSE(Device::named("tablet"));
}

}  // namespace
}  // namespace WidgetKit
