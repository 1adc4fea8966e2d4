#include "VurizLogging/LogFileSystem.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/UsersRoot.h"
#include "TestSupport/MachineFeatures.h"
#include "VurizLogging/SpoolCrashReporter.hpp"

using namespace VurizLogging;

namespace {

// A device in a log file's place (here "/dev/full", which refuses every write as a full disk does)
// is not written: a log file is a regular file.
TEST(PosixLogFileSystem, ADeviceInTheFilesPlaceIsNotWritten) {
    EXPECT_NE(makePosixLogFileSystem()->append("/dev/full", "a line\n"), LogFileSystem::AppendResult::appended);
}

// A write the file system refuses, at once or after part of the line (here at the process's
// file-size limit, in a child process), is a failure, and the part that was written is taken back so
// the file keeps whole lines only.
TEST(PosixLogFileSystem, AShortWriteFailsAndLeavesTheFileAsItWas) {
    TestSupport::TemporaryFolder folder;
    const auto file = folder.path() / "vuriz_2026-03-05_001.log";
    auto fileSystem = makePosixLogFileSystem();
    fileSystem->createEmptyFile(file);
    ASSERT_EQ(fileSystem->append(file, "first line\n"), LogFileSystem::AppendResult::appended);
    // The child is a fresh run of this test with a folder of its own: it checks its own file, and
    // makes that folder inside this one, which it cannot remove when it exits.
    const auto children = folder.holdChildFolders();
    for (const rlim_t sizeLimit : {rlim_t{100}, rlim_t{11}}) {  // part of the line fits; none of it
        SCOPED_TRACE(sizeLimit);
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = sizeLimit;
                setrlimit(RLIMIT_FSIZE, &limit);
                const auto result = fileSystem->append(file, std::string(200, 'x') + "\n");
                const bool keptWholeLines = fileSystem->contents(file) == "first line\n";
                std::_Exit(result == LogFileSystem::AppendResult::writeFailed && keptWholeLines ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(fileSystem->contents(file), "first line\n");
}

// A symbolic link in a log file's place, to a file elsewhere (another user's link to a file of
// root's, in a folder root logs to), is neither written nor read nor taken for a log file, nor moved:
// the link and the file it names stay as they were. (A hard link is set aside: LogAndSpoolFileTest.)
TEST(PosixLogFileSystem, NoLineLandsThroughASymbolicLink) {
    const TestSupport::TemporaryFolder folder;
    const auto target = folder.write("elsewhere/passwd", "root:x:0:0\n");
    const auto logs = folder.makeFolder("Logs");
    const auto file = logs / "vuriz_2026-03-05_001.log";
    auto fileSystem = makePosixLogFileSystem();
    std::filesystem::create_symlink(target, file);

    fileSystem->createEmptyFile(file);
    EXPECT_EQ(fileSystem->append(file, "a line\n"), LogFileSystem::AppendResult::refused);
    EXPECT_EQ(fileSystem->contents(file), std::nullopt);
    EXPECT_EQ(fileSystem->fileSize(file), std::nullopt);
    EXPECT_EQ(folder.read("elsewhere/passwd"), "root:x:0:0\n");
    EXPECT_EQ(std::filesystem::read_symlink(file), target);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(logs), {}), 1);

    // What a link names is not removed with the link.
    fileSystem->removeFile(file);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
    EXPECT_EQ(folder.read("elsewhere/passwd"), "root:x:0:0\n");
}

// A log folder that is not the user's own (writable by everyone; as root, another user's) is not
// listed, and no file in it is made, written, read or removed: another user could have put anything
// there.
TEST(PosixLogFileSystem, AFolderNotTheUsersOwnGetsNoLog) {
    struct Case {
        const char* name;
        mode_t mode;
        std::optional<uid_t> owner;
    };
    std::vector<Case> cases = {{"writable by everyone", 0777, std::nullopt}};
    // As root, where root may give a folder to another user.
    if (!TestSupport::missingRootOver({4242}, {4242})) cases.push_back({"another user's", 0755, uid_t{4242}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const TestSupport::TemporaryFolder folder;
        const auto logs = folder.makeFolder("Logs");
        const auto kept = folder.write("Logs/vuriz_2026-03-05_001.log", "kept\n");
        if (test.owner) ASSERT_EQ(::chown(logs.c_str(), *test.owner, *test.owner), 0);
        ASSERT_EQ(::chmod(logs.c_str(), test.mode), 0);
        auto fileSystem = makePosixLogFileSystem();

        EXPECT_EQ(fileSystem->entries(logs), std::nullopt);
        EXPECT_FALSE(fileSystem->fileExists(kept));
        EXPECT_EQ(fileSystem->fileSize(kept), std::nullopt);
        EXPECT_EQ(fileSystem->contents(kept), std::nullopt);
        EXPECT_EQ(fileSystem->append(kept, "a line\n"), LogFileSystem::AppendResult::refused);
        fileSystem->createEmptyFile(logs / "vuriz_2026-03-05_002.log");
        fileSystem->removeFile(kept);
        EXPECT_EQ(folder.read("Logs/vuriz_2026-03-05_001.log"), "kept\n");
        EXPECT_FALSE(std::filesystem::exists(logs / "vuriz_2026-03-05_002.log"));
    }
}

// Root writing the log or the crash-report spool in a user's data (root's run of a program on the
// user's root) leaves their folders and files the user's, with the modes the user's own runs give.
TEST(PosixLogFileSystem, WhatRootLogsInAUsersRootIsTheUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's needs root";
    if (const auto missing = TestSupport::missingRootOver({4242}, {4343})) GTEST_SKIP() << *missing;
    const TestSupport::UsersRoot root(4242, 4343);
    const Foundation::ScopedEnvironmentVariable variable(std::string(Foundation::FileManager::systemRootVariable),
                                                         root.pathString());
    const auto logs = root.path() / "Containers/com.example/Documents/Logs";
    auto fileSystem = makePosixLogFileSystem();
    fileSystem->createDirectory(logs);
    fileSystem->createEmptyFile(logs / "vuriz_2026-03-05_001.log");
    ASSERT_EQ(fileSystem->append(logs / "vuriz_2026-03-05_001.log", "a line\n"), LogFileSystem::AppendResult::appended);
    SpoolCrashReporter::start(root.path() / "CrashReports/com.example.jsonl")->reportFullyDisplayed();

    EXPECT_EQ(root.notTheOwners(), std::vector<std::string>{});
    for (const auto& [relative, item] : root.listing()) {
        if (relative.empty()) continue;
        SCOPED_TRACE(relative);
        EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : 0600u);
    }
    EXPECT_NE(root.read("CrashReports/com.example.jsonl").find("fullDisplay"), std::string::npos);
}

}  // namespace
