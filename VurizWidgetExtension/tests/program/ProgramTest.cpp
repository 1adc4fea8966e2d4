// The widget extension program run as a user runs it, in a child process: a sanitized build exits
// cleanly without the test driver's settings, and an answer that cannot be written fails it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Foundation/JSONSerialization.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/PrivateGroupNameService.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/UsersRoot.h"
#include "TestSupport/MachineFeatures.h"

namespace {

using Foundation::AnyValue;

struct ProgramRun {
    int exitStatus = -1;  // -1: ended by a signal
    std::string err;
};

// Runs the program with `arguments`, standard output to `outputPath` (closed when it is empty), standard error captured, and
// the environment of this process without the sanitizer settings the test driver sets, as a user's
// shell would have it; the system root is `root`. A `fileSizeLimit` (bytes) runs it under that limit
// on the files it writes, as `ulimit -f` does. Each of `extraEnvironment` ("NAME=value") replaces the
// variable of that name. A program that does not end within a minute is stopped (exit status 124), so
// that one waiting for ever fails its test. `runAs` is a command that runs the rest as another user.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& root,
                      std::optional<long> fileSizeLimit = std::nullopt,
                      const std::vector<std::string>& extraEnvironment = {},
                      const std::vector<std::string>& runAs = {}) {
    const TestSupport::TemporaryFolder scratch;
    auto environment = TestSupport::currentEnvironmentWithout({"LSAN_OPTIONS=", "VURIZ_SYSTEM_ROOT="});
    environment.push_back("VURIZ_SYSTEM_ROOT=" + root);
    for (const std::string& entry : extraEnvironment) {
        const std::string prefix = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& inherited) { return inherited.starts_with(prefix); });
        environment.push_back(entry);
    }
    std::vector<std::string> words = runAs;
    words.insert(words.end(), {"/usr/bin/timeout", "60"});
    if (fileSizeLimit)
        words.insert(words.end(), {"/usr/bin/prlimit", "--fsize=" + std::to_string(*fileSizeLimit), "--"});
    words.push_back(VURIZ_WIDGET_EXTENSION_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto child = TestSupport::runChildProcess(words, environment,
                                                    {.output = outputPath, .error = scratch.pathString() + "/err"});
    if (!child.startError.empty()) return {.err = child.startError};
    return {.exitStatus = child.exitStatus, .err = scratch.read("err")};
}

TEST(WidgetExtensionProgram, ARenderedTimelineExitsCleanlyWithoutTheTestDriversSettings) {
    const TestSupport::TemporaryFolder root;
    const std::string picture = root.pathString() + "/streak.png";
    const ProgramRun run = runProgram({"timeline", "--kind", "streak", "--family", "systemSmall", "--now",
                                       "2026-12-14T18:30:00Z", "--render", picture},
                                      root.pathString() + "/answer.json", root.pathString());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
    EXPECT_NE(root.read("answer.json").find("\"entries\""), std::string::npos);
}

TEST(WidgetExtensionProgram, AnAnswerThatCannotBeWrittenExitsWithOne) {
    const TestSupport::TemporaryFolder root;
    const ProgramRun run = runProgram({"widgets"}, "/dev/full", root.pathString());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write the answer to standard output"), std::string::npos) << run.err;
}

TEST(WidgetExtensionProgram, AClosedStandardOutputNeverReceivesAFileThatIsOpenedLaterAndFailsTheAnswer) {
    // Started with descriptor 1 closed, the program must not print its answer into the picture it
    // renders, which would otherwise be the first file to take that number; the answer then reaches
    // nobody, which is a failure.
    const TestSupport::TemporaryFolder root;
    const std::string picture = root.pathString() + "/streak.png";
    const ProgramRun run = runProgram({"timeline", "--kind", "streak", "--family", "systemSmall", "--now",
                                       "2026-12-14T18:30:00Z", "--render", picture},
                                      "", root.pathString());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write the answer to standard output"), std::string::npos) << run.err;
    const std::string png = root.read("streak.png");
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n")) << png.substr(0, 40);
    EXPECT_EQ(png.find("\"entries\""), std::string::npos);
}

TEST(WidgetExtensionProgram, APictureCutShortByTheFileSizeLimitFailsWithAMessageAndLeavesNoFile) {
    // Under a file-size limit the picture's write fails part way: reported, not the end of the
    // program by SIGXFSZ, and nothing left under the picture's name.
    const TestSupport::TemporaryFolder root;
    const std::string picture = root.pathString() + "/streak.png";
    const ProgramRun run = runProgram({"timeline", "--kind", "streak", "--family", "systemSmall", "--now",
                                       "2026-12-14T18:30:00Z", "--render", picture},
                                      "/dev/null", root.pathString(), 4096);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST(WidgetExtensionProgram, ALanguageVariableThatIsNotUTF8IsIgnoredAndTheWidgetRendered) {
    const std::string notUTF8 = "ko_KR\xFF\xFE.UTF-8";
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        SCOPED_TRACE(name);
        const TestSupport::TemporaryFolder root;
        const std::string picture = root.pathString() + "/streak.png";
        const ProgramRun run = runProgram({"timeline", "--kind", "streak", "--family", "systemSmall", "--now",
                                           "2026-12-14T18:30:00Z", "--render", picture},
                                          root.pathString() + "/answer.json", root.pathString(), std::nullopt,
                                          {std::string(name) + "=" + notUTF8});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.err.find("ignoring the locale variable " + std::string(name)), std::string::npos) << run.err;
        EXPECT_TRUE(root.read("streak.png").starts_with("\x89PNG\r\n\x1a\n"));
    }
}

TEST(WidgetExtensionProgram, APictureOutputThatIsANamedPipeIsRefusedAtOnce) {
    const TestSupport::TemporaryFolder root;
    const std::string pipe = root.pathString() + "/streak.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const ProgramRun run = runProgram(
        {"timeline", "--kind", "streak", "--family", "systemSmall", "--now", "2026-12-14T18:30:00Z", "--render", pipe},
        "/dev/null", root.pathString());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("not a regular file or a character device"), std::string::npos) << run.err;
}

// The demo's root as a clone made under umask 002 has it (every folder 0775), where the running user
// has a private group, serves the streak exactly as the 0755 copy does. As root, the same root with
// one folder writable by a group another account is in, or by everyone, is refused with the cause.
TEST(WidgetExtensionProgram, TheDemoRootCopiedUnderUmask002ServesTheStreak) {
    if (!TestSupport::runningUserHasPrivateGroup()) GTEST_SKIP() << "the running user's group has other members";
    const TestSupport::TemporaryFolder scratch;
    const auto copy = [&](const char* name, mode_t mask) {
        const TestSupport::ScopedUmask scoped(mask);
        return scratch.copyTree(VURIZ_DEMO_SYSTEM_ROOT, name).string();
    };
    const std::string shared = copy("shared", 002), plain = copy("plain", 022);
    struct stat info{};
    ASSERT_EQ(::stat((shared + "/AppGroups/group.com.vuriz").c_str(), &info), 0);
    ASSERT_EQ(info.st_mode & 0777, 0775u);
    const std::vector<std::string> streak = {
        "timeline", "--kind", "streak", "--family", "systemMedium", "--now", "2026-12-14T18:30:00+09:00"};
    const ProgramRun served =
        runProgram(streak, scratch.pathString() + "/shared.json", shared, std::nullopt, {"TZ=Asia/Seoul"});
    ASSERT_EQ(served.exitStatus, 0) << served.err;
    const ProgramRun asBefore =
        runProgram(streak, scratch.pathString() + "/plain.json", plain, std::nullopt, {"TZ=Asia/Seoul"});
    ASSERT_EQ(asBefore.exitStatus, 0) << asBefore.err;
    EXPECT_NE(scratch.read("shared.json").find("\"27\""), std::string::npos) << scratch.read("shared.json");
    EXPECT_EQ(scratch.read("shared.json"), scratch.read("plain.json"));
    const ProgramRun exited =
        runProgram({"intent", "ExitVoiceModeIntent"}, scratch.pathString() + "/intent.json", shared);
    EXPECT_EQ(exited.exitStatus, 0) << exited.err;
    EXPECT_NE(scratch.read("intent.json").find("Exit Voice Mode"), std::string::npos) << scratch.read("intent.json");

    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder another group needs root";
    const auto group = TestSupport::sharedSystemGroup();
    if (!group) GTEST_SKIP() << "no group of another account";
    if (const auto missing = TestSupport::missingRootOver({}, {group->gid})) GTEST_SKIP() << *missing;
    // The root writable by that group: the program stops, naming it.
    ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), group->gid), 0);
    const ProgramRun refused = runProgram(streak, scratch.pathString() + "/refused.json", shared);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.err.find("the folder " + shared + " is not the user's own (mode 0775, writable by group \"" +
                               group->name + "\", which has other members)"),
              std::string::npos)
        << refused.err;
    // The app group's folder writable by everyone: nothing is read from it, and the program says why.
    ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
    ASSERT_EQ(::chmod((shared + "/AppGroups/group.com.vuriz").c_str(), 0777), 0);
    const ProgramRun unread = runProgram(streak, scratch.pathString() + "/unread.json", shared);
    EXPECT_NE(unread.err.find("the folder " + shared +
                              "/AppGroups/group.com.vuriz is not the user's own (mode 0777, writable by everyone)"),
              std::string::npos)
        << unread.err;
    EXPECT_EQ(scratch.read("unread.json").find("\"27\""), std::string::npos);
}

// Fills `root` with the demo's root as its owner would have it, the up-next lessons' pictures
// taken from the demo's copies, and the app group without its settings yet (nor the root a
// "Library"): what a program run on it has to make.
void fillAsTheDemosRootBeforeItsSettings(TestSupport::UsersRoot& root) {
    {
        const TestSupport::ScopedUmask mask(022);
        root.copyIn(VURIZ_DEMO_SYSTEM_ROOT);
    }
    const std::string upNext = root.pathString() + "/AppGroups/group.com.vuriz/widget-up-next";
    std::stringstream text;
    text << std::ifstream(upNext).rdbuf();
    std::string lessons = text.str();
    const std::string images = std::filesystem::path(VURIZ_DEMO_SYSTEM_ROOT).parent_path().string() + "/images/";
    for (auto at = lessons.find("https://images.vuriz.example/"); at != std::string::npos;
         at = lessons.find("https://images.vuriz.example/")) {
        lessons.replace(at, std::strlen("https://images.vuriz.example/"), "file://" + images);
    }
    std::ofstream(upNext, std::ios::trunc) << lessons;
    std::filesystem::remove_all(root.path() / "AppGroups/group.com.vuriz/Library/Preferences");
    root.giveAllToTheOwner();
}

const std::vector<std::string> kUpNextRequest = {
    "timeline", "--kind", "courseUpNext", "--family", "systemMedium", "--now", "2026-12-14T18:30:00+09:00"};

// Root running the programs on a user's data (an administrator, or sudo keeping HOME) leaves
// nothing of its own there: the settings folder and file, their lock file, the caches' folders and
// the pictures loaded for the up-next lessons are the user's, with the modes the user's own runs
// give them; and the user's own programs go on using that root.
TEST(WidgetExtensionProgram, RootLeavesNothingOfItsOwnInAUsersRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's, and a program run by root on it, need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder scratch;
    TestSupport::UsersRoot root(kOwner, kOwnersGroup);
    fillAsTheDemosRootBeforeItsSettings(root);
    ASSERT_FALSE(std::filesystem::exists(root.path() / "Library"));
    const auto before = root.listing();

    const std::vector<std::string> home = {"HOME=/root"};
    const ProgramRun exited = runProgram({"intent", "ExitVoiceModeIntent"}, scratch.pathString() + "/intent.json",
                                         root.pathString(), std::nullopt, home);
    ASSERT_EQ(exited.exitStatus, 0) << exited.err;
    const ProgramRun served =
        runProgram(kUpNextRequest, scratch.pathString() + "/up-next.json", root.pathString(), std::nullopt, home);
    ASSERT_EQ(served.exitStatus, 0) << served.err;

    EXPECT_EQ(root.notTheOwners(), std::vector<std::string>{});
    const auto made = root.madeSince(before);
    for (const char* expected : {"AppGroups/group.com.vuriz/Library/Preferences/group.com.vuriz.plist",
                                 "AppGroups/group.com.vuriz/Library/Preferences/.group.com.vuriz.plist.lock",
                                 "Library/Caches/ImageCache/default"}) {
        EXPECT_TRUE(made.contains(expected)) << expected;
    }
    int pictures = 0;
    for (const auto& [relative, item] : made) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : 0600u);
        if (relative.starts_with("Library/Caches/ImageCache/default/")) ++pictures;
    }
    EXPECT_GT(pictures, 0);

    if (!TestSupport::othersCanRun(VURIZ_WIDGET_EXTENSION_PROGRAM)) {
        GTEST_SKIP() << "the test build is not reachable by another user, who would run it on that root";
    }
    const auto asTheOwner = TestSupport::asUser(kOwner, kOwnersGroup);
    if (!asTheOwner) GTEST_SKIP() << "no setpriv to run the programs as the root's owner";
    for (const auto& request : {std::vector<std::string>{"intent", "ExitVoiceModeIntent"}, kUpNextRequest}) {
        const ProgramRun run = runProgram(request, "/dev/null", root.pathString(), std::nullopt, home, *asTheOwner);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
    }
}

// Root running an intent on a user's data, where the user linked another user's file that everyone
// may write in the settings file's place (as `fs.protected_hardlinks` allows), gives that user
// nothing: the linked file is set aside (or, where it is a property list, its name goes to the new
// settings), the settings and their lock file are the owner's with the modes the owner's own run
// gives them, an empty lock file that root left there before (as earlier releases did) is handed to
// the owner, and the other user's file is as it was.
TEST(WidgetExtensionProgram, RootGivesNothingToTheOwnerOfAFileLinkedInTheSettingsPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's, and a program run by root on it, need root";
    constexpr uid_t kOwner = 4242, kOtherUser = 4545;
    constexpr gid_t kOwnersGroup = 4343, kOthersGroup = 4546;
    if (const auto missing = TestSupport::missingRootOver({kOwner, kOtherUser}, {kOwnersGroup, kOthersGroup})) {
        GTEST_SKIP() << *missing;
    }
    const std::string preferences = "AppGroups/group.com.vuriz/Library/Preferences";
    const std::string settings = preferences + "/group.com.vuriz.plist";
    const std::string lock = preferences + "/.group.com.vuriz.plist.lock";
    const struct {
        const char* what;
        std::string theirs;        // the other user's file's contents
        bool rootsLockFileBefore;  // an empty lock file of root's, as earlier releases left it
    } cases[] = {
        {"a file of another user's", "their notes", false},
        {"a property list of another user's",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>theirs</key><true/></dict></plist>)",
         false},
        {"the same beside root's lock file of an earlier release",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>theirs</key><true/></dict></plist>)",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::TemporaryFolder scratch;
        const TestSupport::TemporaryFolder elsewhere;
        TestSupport::UsersRoot root(kOwner, kOwnersGroup);
        fillAsTheDemosRootBeforeItsSettings(root);
        ASSERT_EQ(::chmod(root.makeFolder(preferences).c_str(), 0700), 0);
        root.giveAllToTheOwner();
        const std::filesystem::path theirs = elsewhere.write("theirs", c.theirs);
        ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOthersGroup), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
        std::filesystem::create_hard_link(theirs, root.path() / settings);
        if (c.rootsLockFileBefore) root.write(lock, "");
        const auto before = root.listing();

        const ProgramRun exited = runProgram({"intent", "ExitVoiceModeIntent"}, scratch.pathString() + "/intent.json",
                                             root.pathString(), std::nullopt, {"HOME=/root"});
        ASSERT_EQ(exited.exitStatus, 0) << exited.err;

        struct stat info{};
        ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOtherUser);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(elsewhere.read("theirs"), c.theirs);
        // Nothing in the user's data is not the owner's but the linked file, set aside where it is no
        // property list.
        const bool setAside = !c.theirs.starts_with("<?xml");
        std::vector<std::string> notTheOwners = root.notTheOwners();
        const auto linked = std::erase_if(notTheOwners, [&](const std::string& line) {
            return setAside && line.starts_with(settings + ".unreadable-") && line.ends_with(" (4545:4546 0666)");
        });
        EXPECT_EQ(notTheOwners, std::vector<std::string>{});
        EXPECT_EQ(linked, setAside ? 1u : 0u);
        const auto after = root.listing();
        for (const std::string& file : {settings, lock}) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(after.contains(file));
            EXPECT_EQ(after.at(file).owner, kOwner);
            EXPECT_EQ(after.at(file).mode & 07777, 0600u);
        }
        for (const auto& [relative, item] : root.madeSince(before)) {
            SCOPED_TRACE(relative);
            if (relative.starts_with(settings + ".unreadable-")) continue;
            EXPECT_EQ(item.owner, kOwner);
            EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : 0600u);
        }
    }
}

// The requests that draw each widget family, and each widget kind, at least once, as the program
// lists them (`widgets`), at one instant.
std::vector<std::vector<std::string>> oneRequestPerFamily(const TestSupport::TemporaryFolder& scratch) {
    const ProgramRun listed = runProgram({"widgets"}, scratch.pathString() + "/widgets.json", scratch.pathString());
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    const AnyValue answer = Foundation::JSONSerialization::jsonObject(scratch.read("widgets.json"));
    std::vector<std::vector<std::string>> requests;
    std::set<std::string> families;
    const auto* widgets = answer["widgets"].asArray();
    EXPECT_NE(widgets, nullptr);
    for (const AnyValue& widget : widgets ? *widgets : std::vector<AnyValue>{}) {
        const auto* kind = widget["kind"].asString();
        const auto* supported = widget["supportedFamilies"].asArray();
        if (kind == nullptr || supported == nullptr) continue;
        const auto request = [&](const std::string& family) {
            return std::vector<std::string>{
                "timeline", "--kind", *kind, "--family", family, "--now", "2026-12-14T18:30:00Z"};
        };
        const std::size_t before = requests.size();
        for (const AnyValue& value : *supported) {
            const auto* family = value.asString();
            if (family != nullptr && families.insert(*family).second) requests.push_back(request(*family));
        }
        const auto* first = supported->empty() ? nullptr : supported->front().asString();
        if (requests.size() == before && first != nullptr) requests.push_back(request(*first));
    }
    return requests;
}

// Root keeping the HOME of an account that has not run the programs yet (sudo -E, su -m) makes the
// whole root there, "~/.local" and "~/.local/share" included (or below the account's own
// "~/.local/share"), as the account's, whichever widget it draws: nothing of root's is left in the
// home, the account's own programs then run on that root, and its other programs can still keep
// their data under "~/.local/share". The account has a user private group, as a system that gives
// each user one makes it, and its own folders are made under umask 002 (writable by that group) or
// 022; so are the runs.
TEST(WidgetExtensionProgram, RootOnAFreshAccountLeavesItsHomeTheAccounts) {
    if (::geteuid() != 0) GTEST_SKIP() << "a home of another user's, and a program run by root on it, need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder scratch;
    const std::vector<std::string> intent = {"intent", "ExitVoiceModeIntent"};
    const std::vector<std::string> streak = {
        "timeline", "--kind", "streak", "--family", "systemSmall", "--now", "2026-12-14T18:30:00Z"};
    std::vector<std::vector<std::string>> everyFamily = oneRequestPerFamily(scratch);
    ASSERT_GT(everyFamily.size(), 1u);
    everyFamily.insert(everyFamily.begin(), intent);
    const struct {
        const char* what;
        mode_t umask;
        bool ownShare;
        std::vector<std::vector<std::string>> requests;
    } cases[] = {
        {"a fresh account, umask 002", 002, false, everyFamily},
        {"a fresh account, umask 022", 022, false, {intent, streak}},
        {"with the account's own ~/.local/share, umask 002", 002, true, {intent, streak}},
        {"with the account's own ~/.local/share, umask 022", 022, true, {intent, streak}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::ScopedUmask mask(c.umask);
        TestSupport::UsersRoot home(kOwner, kOwnersGroup);
        home.write(".profile", "# the skeleton's\n");
        if (c.ownShare) home.makeFolder(".local/share");
        home.giveAllToTheOwner();
        const auto before = home.listing();
        std::vector<std::string> asTheHomes = {"HOME=" + home.pathString(), "VURIZ_SYSTEM_ROOT="};
        for (auto& entry : TestSupport::privateGroupNameService("learner", kOwner, kOwnersGroup, home.pathString())) {
            asTheHomes.push_back(std::move(entry));
        }

        for (const auto& request : c.requests) {
            SCOPED_TRACE(request.size() > 4 ? request[2] + " " + request[4] : request[0]);
            const ProgramRun run = runProgram(request, "/dev/null", "", std::nullopt, asTheHomes);
            ASSERT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(home.notTheOwners(), std::vector<std::string>{});
        }
        const auto made = home.madeSince(before);
        EXPECT_TRUE(made.contains(".local/share/vuriz/AppGroups/group.com.vuriz/Library/Preferences")) << made.size();
        for (const auto& [relative, item] : made) {
            SCOPED_TRACE(relative);
            EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : 0600u);
        }
        EXPECT_EQ(home.listing().at("").mode, before.at("").mode);

        if (!TestSupport::othersCanRun(VURIZ_WIDGET_EXTENSION_PROGRAM)) {
            GTEST_SKIP() << "the test build is not reachable by another user, who would run it on that root";
        }
        const auto asTheOwner = TestSupport::asUser(kOwner, kOwnersGroup);
        if (!asTheOwner) GTEST_SKIP() << "no setpriv to run the programs as the home's owner";
        for (const auto& request : {intent, streak}) {
            const ProgramRun run = runProgram(request, "/dev/null", "", std::nullopt, asTheHomes, *asTheOwner);
            EXPECT_EQ(run.exitStatus, 0) << run.err;
        }
        std::vector<std::string> makeFolder = *asTheOwner;
        makeFolder.insert(makeFolder.end(), {"/bin/mkdir", "-p", home.pathString() + "/.local/share/applications"});
        const auto applications =
            TestSupport::runChildProcess(makeFolder, {}, {.error = scratch.pathString() + "/err"});
        EXPECT_EQ(applications.exitStatus, 0) << scratch.read("err");
    }
}

// A program started with SIGCHLD ignored (which a program inherits from the one that started it) still
// sees how the programs it starts end: here the account look-up that tells that a root its group can
// write is the user's own. Where the end of the look-up could not be seen, the root would be refused.
TEST(WidgetExtensionProgram, AProgramStartedWithChildEndsIgnoredStillSeesThem) {
    const TestSupport::TemporaryFolder scratch;
    const auto ignoring = TestSupport::withChildEndsIgnored();
    if (!ignoring) GTEST_SKIP() << "this system's env cannot start a program with a signal ignored";
    const TestSupport::TemporaryFolder root;
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    auto environment = TestSupport::currentEnvironmentWithout({"LSAN_OPTIONS=", "VURIZ_SYSTEM_ROOT=", "LD_PRELOAD="});
    environment.push_back("VURIZ_SYSTEM_ROOT=" + root.pathString());
    for (auto& entry : TestSupport::privateGroupNameService("learner", ::geteuid(), ::getegid(), root.pathString())) {
        environment.push_back(std::move(entry));
    }
    std::vector<std::string> words = *ignoring;
    words.insert(words.end(), {VURIZ_WIDGET_EXTENSION_PROGRAM, "widgets"});
    const auto run = TestSupport::runChildProcess(
        words, environment, {.output = scratch.pathString() + "/answer.json", .error = scratch.pathString() + "/err"});
    EXPECT_EQ(run.exitStatus, 0) << run.startError << scratch.read("err");
    EXPECT_NE(scratch.read("answer.json").find("\"widgets\""), std::string::npos);
}

// Root that may not give files away (a container without CAP_CHOWN, a file system that refuses
// root's changes of owner) makes nothing in a user's root: the intent says why its change was not
// stored, the up-next widget is drawn without keeping its pictures, and the root is as it was.
TEST(WidgetExtensionProgram, RootThatCannotGiveFilesAwayLeavesAUsersRootAsItWas) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's, and a program run by root on it, need root";
    if (const auto missing = TestSupport::missingRootOver({4242}, {4343})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder scratch;
    TestSupport::UsersRoot root(4242, 4343);
    fillAsTheDemosRootBeforeItsSettings(root);
    const auto before = root.listing();

    const std::vector<std::string> home = {"HOME=/root"};
    const auto withoutGiving = TestSupport::asRootThatCannotGiveFilesAway();
    if (!withoutGiving) GTEST_SKIP() << "no setpriv to run the programs without CAP_CHOWN";
    const ProgramRun exited = runProgram({"intent", "ExitVoiceModeIntent"}, scratch.pathString() + "/intent.json",
                                         root.pathString(), std::nullopt, home, *withoutGiving);
    if (exited.err.starts_with("setpriv:")) GTEST_SKIP() << "root here may not give up CAP_CHOWN: " << exited.err;
    EXPECT_EQ(exited.exitStatus, 1);
    EXPECT_NE(exited.err.find(": it could not be given to the owner of the data root (Operation not permitted), so "
                              "it was not made"),
              std::string::npos)
        << exited.err;
    const ProgramRun served = runProgram(kUpNextRequest, scratch.pathString() + "/up-next.json", root.pathString(),
                                         std::nullopt, home, *withoutGiving);
    EXPECT_EQ(served.exitStatus, 0) << served.err;

    std::vector<std::string> made;
    for (const auto& [relative, item] : root.madeSince(before)) made.push_back(relative);
    EXPECT_EQ(made, std::vector<std::string>{});
    const auto after = root.listing();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [relative, item] : after) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(item.owner, before.at(relative).owner);
        EXPECT_EQ(item.mode, before.at(relative).mode);
    }
}

}  // namespace
