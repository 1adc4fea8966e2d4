// A file in the place of the crash-report spool or of a log file that is not the data root owner's
// own (one with another name, or another user's): what a program writes never lands in it and is
// never lost. The file is set aside as it is, and the report or line goes to a fresh file of the
// owner's.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "TestSupport/AccountTable.h"
#include "TestSupport/HeldSystemCalls.h"
#include "TestSupport/MachineFeatures.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/UsersRoot.h"
#include "Foundation/Clock.h"
#include "VurizLogging/FileLogger.hpp"
#include "VurizLogging/LogFileSystem.hpp"
#include "VurizLogging/SpoolCrashReporter.hpp"

using namespace VurizLogging;

namespace {

// The lines of `text`, without their line feeds.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The whole contents of `file`.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// A file programs append to, as the program writes it.
struct Store {
    const char* name;
    std::string file;  // in the system root
    void (*write)(const std::filesystem::path& file, const std::string& line);
    // What was written to the file, line by line.
    std::vector<std::string> (*written)(const std::string& contents);
};

const Store kStores[] = {
    {"crash-report spool", "CrashReports/com.example.jsonl",
     [](const std::filesystem::path& file, const std::string& line) {
         SpoolCrashReporter::start(file)->log(CrashReportLevel::info, line, {});
     },
     [](const std::string& contents) {
         std::vector<std::string> messages;
         for (const auto& line : linesOf(contents))
             messages.push_back(nlohmann::json::parse(line).at("message").get<std::string>());
         return messages;
     }},
    {"log file", "Containers/com.example/Documents/Logs/vuriz_2026-03-05_001.log",
     [](const std::filesystem::path& file, const std::string& line) {
         // As the file logger writes: the file is made where there is none.
         const auto fileSystem = makePosixLogFileSystem();
         if (!fileSystem->fileExists(file)) {
             fileSystem->createDirectory(file.parent_path());
             fileSystem->createEmptyFile(file);
         }
         (void)fileSystem->append(file, line + "\n");
     },
     linesOf},
};

struct stat statusOf(const std::filesystem::path& file) {
    struct stat info{};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info;
}

// The names in the folder of `file` that it was set aside under.
std::vector<std::filesystem::path> setAsideNamesOf(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + ".unreadable-")) {
            names.push_back(entry.path());
        }
    }
    return names;
}

// The file at `file` is a fresh one of `owner` and `group`, 0600, under that one name, holding
// `lines` as written.
void expectFreshFile(const Store& store, const std::filesystem::path& file, uid_t owner, gid_t group,
                     const std::vector<std::string>& lines) {
    const struct stat info = statusOf(file);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(store.written(contentsOf(file)), lines);
}

// The file `before` was, found at `now`: the same file, its contents, owner, group and mode as they
// were.
void expectUnchanged(const struct stat& before, const std::filesystem::path& now, const std::string& contents) {
    const struct stat info = statusOf(now);
    EXPECT_EQ(info.st_ino, before.st_ino);
    EXPECT_EQ(info.st_uid, before.st_uid);
    EXPECT_EQ(info.st_gid, before.st_gid);
    EXPECT_EQ(info.st_mode, before.st_mode);
    EXPECT_EQ(info.st_size, before.st_size);
    EXPECT_EQ(contentsOf(now), contents);
}

// The store's file after its first line, given a second name in "<root>/Snapshot" (as `cp -al` of
// the home folder gives it one): that name, and the file as it was then.
struct Snapshot {
    std::filesystem::path name;
    struct stat before;
    std::string contents;
};
Snapshot snapshotAfterALine(const Store& store, const TestSupport::TemporaryFolder& root,
                            const std::filesystem::path& file) {
    store.write(file, "before the snapshot");
    const std::filesystem::path name = root.path() / "Snapshot" / file.filename();
    std::filesystem::create_directories(name.parent_path());
    std::filesystem::create_hard_link(file, name);
    return {name, statusOf(name), contentsOf(name)};
}

// A spool or log file of the user's own that has come to have a second name (a snapshot of the home
// folder made with `cp -al`, a tool that links duplicate files) is set aside as it is, under a name
// that is told, and the next report or line is kept in a fresh file of the user's, 0600 under umask
// 002, where the ones after it go too.
TEST(LogAndSpoolFile, AFileWithAnotherNameIsSetAsideAndTheLineKeptInAFreshOne) {
    for (const Store& store : kStores) {
        SCOPED_TRACE(store.name);
        const TestSupport::PrivateGroupSystemRoot root;
        const std::filesystem::path file = root.path() / store.file;
        const Snapshot snapshot = snapshotAfterALine(store, root, file);

        ::testing::internal::CaptureStderr();
        store.write(file, "after the snapshot");
        const std::string told = ::testing::internal::GetCapturedStderr();

        expectFreshFile(store, file, ::geteuid(), ::getegid(), {"after the snapshot"});
        expectUnchanged(snapshot.before, snapshot.name, snapshot.contents);
        const auto setAside = setAsideNamesOf(file);
        ASSERT_EQ(setAside.size(), 1u);
        expectUnchanged(snapshot.before, setAside.front(), snapshot.contents);
        EXPECT_NE(told.find("kept it as " + setAside.front().string()), std::string::npos) << told;

        store.write(file, "and later");
        expectFreshFile(store, file, ::geteuid(), ::getegid(), {"after the snapshot", "and later"});
        EXPECT_EQ(setAsideNamesOf(file).size(), 1u);
    }
}

// The file logger's file gains a second name while the logger writes it (a snapshot of the home
// folder): the next line is kept in a fresh file under the same name, no line is lost or reported
// lost, and the export has it.
TEST(LogAndSpoolFile, TheFileLoggerLosesNoLineWhenItsFileGainsASecondName) {
    const TestSupport::TemporarySystemRoot root;
    const Foundation::ScopedEnvironmentVariable tz("TZ", "UTC");
    const std::filesystem::path logs = root.path() / "Documents/Logs";
    std::vector<std::string> reported;
    const auto logger = std::make_shared<FileLogger>(FileLogger::Dependencies{
        .clock = std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSince1970(1772704800.0)),
        .logsDirectory = logs,
        .reportFailure = [&](std::string_view message) { reported.emplace_back(message); }});
    const auto warn = [&](std::string_view message) {
        logger->log(message, "General", LogType::warning, "App/Main.cpp", 8, "run()");
    };
    warn("before the snapshot");
    const std::filesystem::path file = logs / "vuriz_2026-03-05_001.log";
    std::filesystem::create_directories(root.path() / "Snapshot");
    std::filesystem::create_hard_link(file, root.path() / "Snapshot" / file.filename());

    warn("after the snapshot");

    EXPECT_EQ(reported, std::vector<std::string>{});
    const auto lines = linesOf(contentsOf(file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().ends_with(" - after the snapshot")) << lines.front();
    const auto exported = logger->exportLogs();
    EXPECT_NE(std::string(exported.begin(), exported.end()).find("after the snapshot"), std::string::npos);
    ASSERT_EQ(setAsideNamesOf(file).size(), 1u);
    EXPECT_NE(contentsOf(setAsideNamesOf(file).front()).find("before the snapshot"), std::string::npos);
}

constexpr uid_t kOwner = 4242;
constexpr gid_t kOwnersGroup = 4343;
constexpr uid_t kOtherUser = 4545;
constexpr gid_t kOthersGroup = 4546;

// Root writing a user's data where the user put a file that is not theirs in the spool's or a log
// file's place (a hard link to another user's file that everyone may write, as
// `fs.protected_hardlinks` allows; root's own file of an earlier run), or their own file with a
// second name: the file is set aside as it is, and the report or line goes to a fresh file of the
// owner's, 0600. Nothing new in the user's data is anybody else's, and the other user's file neither
// grows nor changes hands.
TEST(LogAndSpoolFile, RootSetsAsideAFileNotTheOwnersOwnAndWritesTheOwners) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root";
    if (const auto missing = TestSupport::missingRootOver({kOwner, kOtherUser}, {kOwnersGroup, kOthersGroup})) {
        GTEST_SKIP() << *missing;
    }
    TestSupport::AccountTable accounts;  // the user's folders may be made under umask 002
    accounts.addUserWithPrivateGroup("owner", kOwner, kOwnersGroup);
    const struct {
        const char* name;
        uid_t user;
        gid_t group;
        mode_t mode;
        bool linked;  // has a name elsewhere too
    } cases[] = {
        {"another_users_file_everyone_may_write", kOtherUser, kOthersGroup, 0666, true},
        {"roots_file_of_an_earlier_run", 0, 0, 0644, false},
        {"the_owners_file_with_another_name", kOwner, kOwnersGroup, 0600, true},
    };
    for (const Store& store : kStores) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(store.name) + ", " + c.name);
            const TestSupport::UsersRoot root(kOwner, kOwnersGroup);
            const Foundation::ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
            const TestSupport::TemporaryFolder elsewhere;
            const std::filesystem::path file = root.path() / store.file;
            root.makeFolder(std::filesystem::relative(file.parent_path(), root.path()).string());
            root.giveAllToTheOwner();
            const std::filesystem::path theirs =
                c.linked ? elsewhere.write("theirs", "their own\n") : root.write(store.file, "their own\n");
            ASSERT_EQ(::chown(theirs.c_str(), c.user, c.group), 0);
            ASSERT_EQ(::chmod(theirs.c_str(), c.mode), 0);
            if (c.linked) std::filesystem::create_hard_link(theirs, file);
            const struct stat before = statusOf(theirs);

            store.write(file, "root's report");

            expectFreshFile(store, file, kOwner, kOwnersGroup, {"root's report"});
            if (c.linked) expectUnchanged(before, theirs, "their own\n");
            const auto setAside = setAsideNamesOf(file);
            ASSERT_EQ(setAside.size(), 1u);
            expectUnchanged(before, setAside.front(), "their own\n");
            // In the user's data, only what the user put there is not theirs.
            const auto notTheOwners = root.notTheOwners();
            if (c.user == kOwner) {
                EXPECT_EQ(notTheOwners, std::vector<std::string>{});
            } else {
                ASSERT_EQ(notTheOwners.size(), 1u);
                EXPECT_TRUE(notTheOwners.front().starts_with(
                    std::filesystem::relative(setAside.front(), root.path()).string() + " ("))
                    << notTheOwners.front();
            }
        }
    }
}

// Two programs that find the same file with another name in the place of the spool or of a log file
// at once: one sets it aside and writes a fresh file while the other is about to set it aside too.
// The other then writes to that fresh file: the file is set aside once, and neither report is lost.
TEST(LogAndSpoolFile, ProgramsSettingOneFileAsideAtOnceLoseNoLine) {
    if (const auto missing = TestSupport::missingSeccompFilters()) GTEST_SKIP() << *missing;
    for (const Store& store : kStores) {
        SCOPED_TRACE(store.name);
        const TestSupport::TemporarySystemRoot root;
        const std::filesystem::path file = root.path() / store.file;
        const Snapshot snapshot = snapshotAfterALine(store, root, file);

        // The second runs whole, in a process of its own, when the first is about to lock the folder
        // or to set the file aside, whichever it comes to first.
        std::atomic<bool> secondRan{false};
        const auto held = TestSupport::runWithHeldSystemCalls(
            {{SYS_flock}, {SYS_renameat2}}, {},
            [&] {
                if (secondRan.exchange(true)) return;
                const pid_t second = ::fork();
                if (second == 0) {
                    store.write(file, "the second program's");
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(second, &status, 0);
            },
            [&] {
                store.write(file, "the first program's");
                return secondRan.load();
            });

        if (!held) GTEST_SKIP() << "the kernel hands no system call to a supervisor";
        EXPECT_TRUE(*held);
        expectFreshFile(store, file, ::geteuid(), ::getegid(), {"the second program's", "the first program's"});
        const auto setAside = setAsideNamesOf(file);
        ASSERT_EQ(setAside.size(), 1u);
        expectUnchanged(snapshot.before, setAside.front(), snapshot.contents);
        EXPECT_EQ(store.written(snapshot.contents), std::vector<std::string>{"before the snapshot"});
    }
}

}  // namespace
