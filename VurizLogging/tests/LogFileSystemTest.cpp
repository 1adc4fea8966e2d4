#include "VurizLogging/LogFileSystem.hpp"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/UsersRoot.h"
#include "VurizLogging/SpoolCrashReporter.hpp"

using namespace VurizLogging;

namespace {

// A write the device refuses (a full disk) is a failure, not an append.
TEST(PosixLogFileSystem, AWriteToAFullDeviceFails) {
    EXPECT_EQ(makePosixLogFileSystem()->append("/dev/full", "a line\n"), LogFileSystem::AppendResult::writeFailed);
}

// A write that stops short (here at the process's file-size limit, in a child process) is a failure,
// and the part that was written is taken back so the file keeps whole lines only.
TEST(PosixLogFileSystem, AShortWriteFailsAndLeavesTheFileAsItWas) {
    TestSupport::TemporaryFolder folder;
    const auto file = folder.path() / "vuriz_2026-03-05_001.log";
    auto fileSystem = makePosixLogFileSystem();
    fileSystem->createEmptyFile(file);
    ASSERT_EQ(fileSystem->append(file, "first line\n"), LogFileSystem::AppendResult::appended);
    // The child is a fresh run of this test with a folder of its own: it checks its own file, and
    // makes that folder inside this one, which it cannot remove when it exits.
    const auto children = folder.holdChildFolders();
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
            const auto result = fileSystem->append(file, std::string(200, 'x') + "\n");
            const bool keptWholeLines = fileSystem->contents(file) == "first line\n";
            std::_Exit(result == LogFileSystem::AppendResult::writeFailed && keptWholeLines ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fileSystem->contents(file), "first line\n");
}

// Root writing the log or the crash-report spool in a user's data (root's run of a program on the
// user's root) leaves their folders and files the user's, with the modes the user's own runs give.
TEST(PosixLogFileSystem, WhatRootLogsInAUsersRootIsTheUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's needs root";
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
