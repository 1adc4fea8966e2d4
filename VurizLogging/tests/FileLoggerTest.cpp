/*
 * Exercises a file logger against a real temporary folder, with a hand-driven clock and a scripted
 * file system that counts operations and can make them fail. Info lines collect in a buffer until
 * a tenth line, an age of more than five seconds or an explicit flush writes them, while warnings
 * go to disk at once. After each 25 writes the size of the active file is checked, and a file
 * above the limit leads to rotation, which keeps at most five files. The later tests cover export,
 * queued work, process exit and the default folder.
 */
#include "VurizLogging/FileLogger.hpp"

#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Dispatch/SerialQueue.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "file/LogFileNaming.hpp"
#include "support/ScriptedLogFileSystem.hpp"
#include "TestSupport/TemporaryFolder.h"

using namespace VurizLogging;
using TestSupport::TemporaryFolder;
using VurizLogging::testing::ScriptedLogFileSystem;

namespace {

// 2026-03-05T10:00:00Z
const Foundation::Date march5 = Foundation::Date::withTimeIntervalSince1970(1772704800.0);
// Names sort by date first and then by a number padded to at least three digits, as in
// vuriz_2026-03-05_001.log.
const std::string today = "vuriz_2026-03-05_";

class FileLoggerTest : public ::testing::Test {
protected:
    // The day in a file name depends on the time zone, so it is pinned to keep the expected names
    // valid on any machine.
    Foundation::ScopedEnvironmentVariable tz{"TZ", "UTC"};
    TemporaryFolder folder;
    std::shared_ptr<Foundation::ManualClock> clock = std::make_shared<Foundation::ManualClock>(march5);
    std::shared_ptr<ScriptedLogFileSystem> fileSystem = std::make_shared<ScriptedLogFileSystem>();
    // Not created here: the logger has to make the folder itself, and tests that need earlier
    // files make it through makeFile().
    std::filesystem::path logs = folder.path() / "Documents" / "Logs";
    std::vector<std::string> failureReports;  // what the loggers report of lost lines
    // Must stay the last member: members are initialised in order of declaration, and makeLogger()
    // reads the clock, the file system and the path above. Destruction runs the other way, so
    // failureReports outlives the logger member that refers to it.
    std::shared_ptr<FileLogger> logger = makeLogger();

    // A second logger on the same folder plays the part of a new process: it shares the files and
    // the clock but none of the first one's memory, such as its buffer, its active file or its
    // write count.
    std::shared_ptr<FileLogger> makeLogger() {
        return std::make_shared<FileLogger>(FileLogger::Dependencies{
            .fileSystem = fileSystem,
            .clock = clock,
            .logsDirectory = logs,
            .reportFailure = [this](std::string_view message) { failureReports.emplace_back(message); }});
    }

    // Info lines are buffered, so a test that reads the file must first fill the buffer, let it
    // age or flush it. A warning is in the file when the call returns.
    void info(std::string_view message) { logger->log(message, "General", LogType::info, "App/Main.cpp", 7, "run()"); }
    void warning(std::string_view message) {
        logger->log(message, "General", LogType::warning, "App/Main.cpp", 8, "run()");
    }

    std::string read(const std::string& name) const {
        // The folder helper takes names relative to its own root, hence the conversion from the
        // absolute path.
        return folder.read((logs / name).lexically_relative(folder.path()).string());
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        // A missing folder counts as no files, since directory_iterator would throw on it.
        if (!std::filesystem::exists(logs)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(logs))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, and the tests compare complete lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    void makeFile(const std::string& name, std::size_t size) const {
        std::filesystem::create_directories(logs);
        folder.write((std::filesystem::path("Documents/Logs") / name).string(), std::string(size, 'x'));
    }
    // Length of one warning line with a message of `messageLength` characters.
    static std::size_t warningLineLength(std::size_t messageLength) {
        // Uses the logger's own formatter with the same arguments as warning(), so a test can work
        // out to the byte when a file reaches its limit.
        return detail::formatLine(march5, std::string(messageLength, 'm'), "General", LogType::warning, "App/Main.cpp",
                                  8, "run()")
            .size();
    }
};

}  // namespace

TEST_F(FileLoggerTest, NineBufferedLinesWaitAndTheTenthWritesAllInOneWrite) {
    for (int i = 0; i < 9; ++i) info("line " + std::to_string(i));
    // Time alone writes nothing: the age of the buffer is looked at only when another line
    // arrives.
    clock->advance(3600);
    EXPECT_EQ(fileSystem->appends, 0);
    EXPECT_TRUE(files().empty());
    // Puts the clock back so that the tenth line flushes because of the count; an hour's age would
    // have triggered the flush as well.
    clock->advance(-3600);
    info("line 9");
    EXPECT_EQ(fileSystem->appends, 1);
    ASSERT_EQ(files(), std::vector<std::string>{today + "001.log"});
    const std::string text = read(today + "001.log");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    // The source path App/Main.cpp is cut to its last component in the line.
    EXPECT_TRUE(text.ends_with("2026-03-05T10:00:00Z [info] [General] Main.cpp:7 - run() - line 9\n"));
}

TEST_F(FileLoggerTest, ABufferedLineMoreThanFiveSecondsAfterTheLastFlushFlushes) {
    info("a");
    clock->advance(5.0);
    info("b");
    EXPECT_EQ(fileSystem->appends, 0) << "exactly 5 seconds is not more than 5";
    // Nothing has been flushed yet, so the age runs from the starting time: "b" at 5.0 seconds
    // waits, "c" at 5.001 takes all three lines along in one write.
    clock->advance(0.001);
    info("c");
    EXPECT_EQ(fileSystem->appends, 1);
    const std::string text = read(today + "001.log");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_F(FileLoggerTest, AWarningOvertakesBufferedInfoLines) {
    info("first");
    info("second");
    info("third");
    // Goes straight to the file without flushing the buffer first, so the order in the file is not
    // the order of the calls. The two writes counted below are this line and the later flush of
    // the three info lines.
    warning("alarm");
    logger->flushBuffer();
    const std::string text = read(today + "001.log");
    const auto alarm = text.find("alarm");
    ASSERT_NE(alarm, std::string::npos);
    EXPECT_LT(alarm, text.find("first"));
    EXPECT_LT(text.find("first"), text.find("second"));
    EXPECT_LT(text.find("second"), text.find("third"));
    EXPECT_EQ(fileSystem->appends, 2);
}

TEST_F(FileLoggerTest, FolderAndFilesArePrivate) {
    warning("x");
    struct stat info{};
    ASSERT_EQ(::stat(logs.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((logs / (today + "001.log")).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The two comparisons treat the limit differently: rotation needs a size above it, while a logger
// choosing a file to continue needs a size below it. A file of exactly 1 MiB is therefore kept by
// the logger already using it and passed over by a new one.
TEST_F(FileLoggerTest, AFileOfExactlyOneMebibyteIsNeitherRotatedNorChosenAgain) {
    const std::size_t line = warningLineLength(10);
    // Leaves room for exactly 25 lines, so the 25th write, which runs the size check, finds the
    // file at the limit and not past it.
    makeFile(today + "001.log", FileLogger::maxFileSize - 25 * line);
    for (int i = 0; i < 25; ++i) warning(std::string(10, 'm'));
    EXPECT_EQ(std::filesystem::file_size(logs / (today + "001.log")), FileLogger::maxFileSize);
    warning("still the same file");
    EXPECT_EQ(files(), std::vector<std::string>{today + "001.log"}) << "no rotation at exactly 1 MiB";

    auto fresh = makeLogger();
    // The previous warning took the file over the limit, so it is cut back to test the exact size
    // again. The new logger has no active file yet and must choose: 001 is full, so it starts 002.
    std::filesystem::resize_file(logs / (today + "001.log"), FileLogger::maxFileSize);
    fresh->log("new process", "General", LogType::warning, "App/Main.cpp", 1, "f");
    EXPECT_EQ(files(), (std::vector<std::string>{today + "001.log", today + "002.log"}));
}

TEST_F(FileLoggerTest, RotationKeepsFiveFilesAndContinuesInANewFileOfTheDay) {
    makeFile("vuriz_2026-02-01_001.log", 10);
    makeFile("vuriz_2026-02-02_001.log", 10);
    makeFile("vuriz_2026-02-03_001.log", 10);
    makeFile("vuriz_2026-02-04_001.log", 10);
    makeFile("vuriz_2026-02-05_001.log", 10);
    // The newest file, and ten bytes short of the limit, so it is chosen and the first warning
    // already takes it past the limit.
    makeFile(today + "003.log", FileLogger::maxFileSize - 10);
    // Its number is the highest here but its date the earliest, so it must be the first to go.
    makeFile("vuriz_2026-01-31_009.log", 10);
    // The file is too large from the first write on, but the size is looked at only on the 25th,
    // so the seven files are still there after 24.
    for (int i = 0; i < 24; ++i) warning("grow");
    EXPECT_EQ(files().size(), 7u);
    warning("grow");  // the 25th write notices the size and rotates
    // Of seven files the two oldest, 01-31 and 02-01, are gone. The full file itself counts among
    // the five that stay.
    EXPECT_EQ(files(),
              (std::vector<std::string>{"vuriz_2026-02-02_001.log", "vuriz_2026-02-03_001.log",
                                        "vuriz_2026-02-04_001.log", "vuriz_2026-02-05_001.log", today + "003.log"}));
    warning("after rotation");  // the oldest goes before the new file is made
    // Room is made before the new file appears: 02-02 goes, leaving four, and 004 makes five
    // again. The number follows on from 003.
    EXPECT_EQ(files(), (std::vector<std::string>{"vuriz_2026-02-03_001.log", "vuriz_2026-02-04_001.log",
                                                 "vuriz_2026-02-05_001.log", today + "003.log", today + "004.log"}));
    EXPECT_NE(read(today + "004.log").find("after rotation"), std::string::npos);
}

// A process killed at any change to the disk while it writes and rotates never leaves more than
// five files: the disk is frozen at each step in turn, as the kill would leave it.
TEST_F(FileLoggerTest, AProcessKilledAtAnyStepLeavesAtMostFiveFiles) {
    // Restores the same start for each run: five files, which is already the maximum, the newest
    // 100 bytes short of the limit. Without this a run would inherit what the previous one left
    // behind.
    const auto seed = [this] {
        std::filesystem::remove_all(logs);
        for (int day = 1; day <= 4; ++day) makeFile("vuriz_2026-02-0" + std::to_string(day) + "_001.log", 10);
        makeFile("vuriz_2026-02-05_001.log", 0);
        std::filesystem::resize_file(logs / "vuriz_2026-02-05_001.log", FileLogger::maxFileSize - 100);
    };
    // 25 writes pass the limit and rotate; the 26th makes a new file.
    const auto run = [this](int freezeAt) {
        // A new file system for each run starts the count of changes at zero, so a step number
        // means the same change in each run.
        auto freezing = std::make_shared<ScriptedLogFileSystem>();
        freezing->freezeAtMutation = freezeAt;
        FileLogger logger({.fileSystem = freezing, .clock = clock, .logsDirectory = logs});
        for (int i = 0; i < 30; ++i) logger.log("line", "General", LogType::warning, "App/Main.cpp", 8, "run()");
        return freezing->mutations;
    };
    seed();
    // Zero freezes nothing, so this run goes through to the end and tells how many steps there are
    // to be killed at.
    const int steps = run(0);
    EXPECT_EQ(files().size(), 5u);
    EXPECT_NE(read(today + "001.log").find("line"), std::string::npos);
    // Thirty lines alone account for 30 writes; a higher count shows that removing or creating
    // files is counted as well, so the loop covers those steps too.
    ASSERT_GT(steps, 30);
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        seed();
        EXPECT_GE(run(killAt), killAt);  // the step was reached
        // This holds at each step only because an old file is removed before the new one is
        // created; the opposite order would leave six for a moment.
        EXPECT_LE(files().size(), 5u);
    }
}

// A text that cannot be written goes to the failure handler, once until a write succeeds again.
TEST_F(FileLoggerTest, FailedWritesAreReportedOnceUntilAWriteSucceeds) {
    std::vector<std::string> reports;
    auto reporting = std::make_shared<FileLogger>(
        FileLogger::Dependencies{.fileSystem = fileSystem,
                                 .clock = clock,
                                 .logsDirectory = logs,
                                 .reportFailure = [&](std::string_view message) { reports.emplace_back(message); }});
    const auto warn = [&](std::string_view message) {
        reporting->log(message, "General", LogType::warning, "App/Main.cpp", 8, "run()");
    };
    // Both lines are lost, but only the first failure is reported, which keeps a lasting fault
    // from flooding the handler.
    fileSystem->failOpens = true;
    warn("lost one");
    warn("lost two");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "FileLogger: lines lost, cannot write to " + (logs / (today + "001.log")).string() +
                              ": the file could not be opened");
    fileSystem->failOpens = false;
    // A successful write ends the silence, so the next failure is reported as a second one.
    warn("kept");
    fileSystem->failOpens = true;
    warn("lost three");
    EXPECT_EQ(reports.size(), 2u);
    // Lost lines are not kept for a later attempt: the successful write in between did not bring
    // them back.
    EXPECT_EQ(read(today + "001.log").find("lost"), std::string::npos);
}

TEST_F(FileLoggerTest, ANewProcessKeepsAppendingToYesterdaysFileBelowTheLimit) {
    // A new day alone does not start a new file; with 100 bytes this one is far below the limit
    // and keeps its old date in the name.
    makeFile("vuriz_2026-03-04_002.log", 100);
    warning("today");
    EXPECT_EQ(files(), std::vector<std::string>{"vuriz_2026-03-04_002.log"});
    EXPECT_NE(read("vuriz_2026-03-04_002.log").find("today"), std::string::npos);
}

// Numbers have to be compared as numbers: as text, 1000 sorts before 999 and the older file would
// be taken for the newest.
TEST_F(FileLoggerTest, TheThousandthFileOfADayStaysTheNewest) {
    makeFile(today + "999.log", 10);
    makeFile(today + "1000.log", 10);
    warning("newest");
    EXPECT_NE(read(today + "1000.log").find("newest"), std::string::npos);
    EXPECT_EQ(read(today + "999.log"), std::string(10, 'x'));

    // With both files over the limit none can be continued, so the next number must come from the
    // highest one: 1000 + 1 gives 1001. A comparison as text would start from 999 and arrive at
    // 1000, which exists.
    std::filesystem::resize_file(logs / (today + "1000.log"), FileLogger::maxFileSize + 1);
    std::filesystem::resize_file(logs / (today + "999.log"), FileLogger::maxFileSize + 1);
    auto fresh = makeLogger();
    fresh->log("next", "General", LogType::error, "App/Main.cpp", 1, "f");
    EXPECT_NE(read(today + "1001.log").find("next"), std::string::npos);
}

// A full file numbered with the largest number leaves no number above it: the log goes on in a new
// file under the lowest free number instead of growing that file without end.
TEST_F(FileLoggerTest, AFullFileWithTheLargestNumberIsNotWrittenOnForEver) {
    // The number is the largest a signed 64-bit integer holds, so adding one would overflow.
    const std::string largest = today + "9223372036854775807.log";
    makeFile(largest, FileLogger::maxFileSize + 1);
    // Takes number 1, so the lowest free number is 2.
    makeFile(today + "001.log", FileLogger::maxFileSize + 1);
    // Sixty writes pass the size check twice, at 25 and 50, so a fallback to the full file after a
    // rotation would show too.
    for (int i = 0; i < 60; ++i) warning("line");
    EXPECT_EQ(std::filesystem::file_size(logs / largest), FileLogger::maxFileSize + 1);
    EXPECT_NE(read(today + "002.log").find("line"), std::string::npos);
}

TEST_F(FileLoggerTest, LowDiskDropsTheTextAndChecksAgainOnTheNextWrite) {
    // One byte too few drops the text; exactly the minimum, set further down, is enough. A refusal
    // is not remembered, so the next write succeeds as soon as there is room, without the clock
    // moving.
    fileSystem->capacity = FileLogger::minimumDiskSpace - 1;
    warning("dropped");
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(fileSystem->appends, 0);
    fileSystem->capacity = FileLogger::minimumDiskSpace;
    warning("kept");
    ASSERT_EQ(files(), std::vector<std::string>{today + "001.log"});
    const std::string text = read(today + "001.log");
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("kept"), std::string::npos);
}

TEST_F(FileLoggerTest, AFailedOpenStillCountsTowardsTheSizeCheck) {
    // One byte below the limit, so the logger still picks this file with its first write.
    makeFile(today + "001.log", FileLogger::maxFileSize - 1);
    warning("choose the file");
    std::filesystem::resize_file(logs / (today + "001.log"), FileLogger::maxFileSize + 1);
    fileSystem->failOpens = true;
    // The first warning and these 24 failures make 25 attempts, so the size check runs on the last
    // of them and finds the file too large. If failed attempts did not count, the next line would
    // still go to 001.
    for (int i = 0; i < 24; ++i) warning("lost");
    EXPECT_EQ(failureReports.size(), 1u);
    fileSystem->failOpens = false;
    warning("new file");
    EXPECT_NE(read(today + "002.log").find("new file"), std::string::npos);
}

TEST_F(FileLoggerTest, AnActiveFileRemovedFromOutsideIsCreatedAgain) {
    warning("one");
    std::filesystem::remove(logs / (today + "001.log"));
    // The clock has not moved since the first line, so a remembered answer about the file may be
    // out of date; the line must still land under the same name.
    warning("two");
    EXPECT_EQ(read(today + "001.log").find("one"), std::string::npos);
    EXPECT_NE(read(today + "001.log").find("two"), std::string::npos);
}

TEST_F(FileLoggerTest, ExistenceIsCachedForSixtySeconds) {
    warning("a");
    // Only the difference from here on matters, not how many checks the first write needed.
    const int checks = fileSystem->existenceChecks;
    warning("b");
    EXPECT_EQ(fileSystem->existenceChecks, checks);
    // Just past the sixty seconds, so exactly one new check is due.
    clock->advance(60.5);
    warning("c");
    EXPECT_EQ(fileSystem->existenceChecks, checks + 1);
}

TEST_F(FileLoggerTest, ExportJoinsTheFiveNewestAndSkipsUnreadableOnes) {
    for (int day = 1; day <= 7; ++day) {
        // Called for its side effect of creating the folder; the empty file gets its text from the
        // next statement.
        makeFile("vuriz_2026-03-0" + std::to_string(day) + "_001.log", 0);
        folder.write("Documents/Logs/vuriz_2026-03-0" + std::to_string(day) + "_001.log",
                     "day " + std::to_string(day) + "\n");
    }
    // Ranks third, behind 03-07 and 03-06, and takes up one of the five places although it yields
    // no text. The export therefore ends with 03-04, and day 3 is left out.
    std::filesystem::create_directories(logs / "vuriz_2026-03-05_002.log");  // unreadable as a file
    // Has to be flushed by the export itself, and lands in the 03-07 file because the logger
    // continues the newest file, whatever the clock says.
    info("buffered");
    const auto bytes = logger->exportLogs();
    const std::string text(bytes.begin(), bytes.end());
    // Newest first, each section being a header, the file's text and two line breaks.
    const std::string expectedStart =
        "=== vuriz_2026-03-07_001.log ===\nday 7\n2026-03-05T10:00:00Z [info] [General] Main.cpp:7 - run() - buffered\n"
        "\n\n=== vuriz_2026-03-06_001.log ===\nday 6\n\n\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(text.find("_002.log"), std::string::npos);
    EXPECT_NE(text.find("=== vuriz_2026-03-04_001.log ===\nday 4\n"), std::string::npos);
    EXPECT_EQ(text.find("day 3"), std::string::npos);
}

TEST_F(FileLoggerTest, SubmittedWorkRunsInOrderOnTheLoggersQueue) {
    Dispatch::MainQueueTestScope scope;
    // The queue runs on the test's scheduler, so submitted work waits until the test drives the
    // main queue and the order can be observed without threads.
    auto queued = std::make_shared<FileLogger>(FileLogger::Dependencies{
        .fileSystem = fileSystem,
        .clock = clock,
        .logsDirectory = logs,
        .queue = Dispatch::SerialQueue::create("test", scope.schedulerPointer(), Dispatch::mainQueue())});
    std::vector<int> order;
    queued->submit([&](FileLogger& log) {
        log.log("one", "General", LogType::warning, "A.cpp", 1, "f");
        order.push_back(1);
    });
    queued->submit([&](FileLogger&) { order.push_back(2); });
    // submit() returns before the work has run.
    EXPECT_TRUE(order.empty());
    scope.queue().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(read(today + "001.log").find("one"), std::string::npos);
}

TEST_F(FileLoggerTest, BufferedAndPendingLinesAreWrittenAtNormalExit) {
    // In this style the child process starts the test program again and runs this test from the
    // top, so the setup before EXPECT_EXIT happens in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child may be a fresh run of this test (with a folder of its own), so the parent's folder is
    // handed down through the environment.
    const auto inherited = Foundation::ProcessInfo::processInfo().environmentValue("VURIZ_TEST_EXIT_FOLDER");
    // The parent finds no value and uses its own folder; a restarted child finds the parent's and
    // writes there, where the checks at the end look.
    const std::filesystem::path exitFolder = inherited ? std::filesystem::path(*inherited) : folder.path();
    Foundation::ScopedEnvironmentVariable handDown("VURIZ_TEST_EXIT_FOLDER", exitFolder.string());
    Foundation::ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", exitFolder.string());
    const auto children = folder.holdChildFolders();  // the child's own folder, which its exit leaves
    std::filesystem::create_directories(exitFolder / "Exit.app");
    std::ofstream(exitFolder / "Exit.app" / "Info.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           R"(<key>CFBundleIdentifier</key><string>com.vuriz.exit</string></dict></plist>)";
    // One line sits in the buffer and one piece of work may still wait on the queue when the child
    // ends. std::exit() matters here, since it runs exit handlers and destroys static objects,
    // which _exit() or a signal would skip.
    EXPECT_EXIT(
        {
            Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath((exitFolder / "Exit.app").string()));
            auto shared = FileLogger::shared();
            shared->log("buffered at exit", "General", LogType::info, "A.cpp", 1, "f");
            shared->submit(
                [](FileLogger& log) { log.log("pending at exit", "General", LogType::info, "A.cpp", 2, "f"); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto directory = folder.path() / "Containers" / "com.vuriz.exit" / "Documents" / "Logs";
    ASSERT_TRUE(std::filesystem::exists(directory));
    std::string text;
    // The shared logger is given no test clock, so the date in the file name is not known in
    // advance and whatever is in the folder gets read.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        text += folder.read(entry.path().lexically_relative(folder.path()).string());
    }
    EXPECT_NE(text.find("buffered at exit"), std::string::npos);
    EXPECT_NE(text.find("pending at exit"), std::string::npos);
}

TEST(FileLoggerDefaults, LogsLiveInTheProgramsDocumentsFolder) {
    TemporaryFolder folder;
    Foundation::ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", folder.path().string());
    folder.write("W.appex/Info.plist",
                 R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                 R"(<key>CFBundleIdentifier</key><string>com.vuriz.widgets</string></dict></plist>)");
    {
        // The block ends this override before the second one is installed below.
        Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath((folder.path() / "W.appex").string()));
        EXPECT_EQ(FileLogger::defaultLogsDirectory(),
                  folder.path() / "Containers" / "com.vuriz.widgets" / "Documents" / "Logs");
    }
    folder.write("N.appex/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
    Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath((folder.path() / "N.appex").string()));
    // A bundle without an identifier has no container to log to, so the temporary folder is used.
    EXPECT_EQ(FileLogger::defaultLogsDirectory(), std::filesystem::temp_directory_path() / "Logs");
}

// A program without a bundle identifier logs to the temporary folder's "Logs", which another user
// may have made first: lines go there only while it is the user's own, and never through a link
// another user put in it (to a file of root's, for a run by root); they land in a file of the log's
// own beside it.
TEST(FileLoggerDefaults, TheTemporaryFoldersLogsAreWrittenOnlyWhenTheUsersOwnAndNeverThroughALink) {
    TemporaryFolder folder;
    const Foundation::ScopedEnvironmentVariable tz("TZ", "UTC");
    // temp_directory_path() reads TMPDIR on POSIX systems, which moves the shared temporary folder
    // into the test's own.
    const Foundation::ScopedEnvironmentVariable temporary("TMPDIR", folder.pathString());
    folder.write("N.appex/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
    const Foundation::ScopedMainBundleOverride bundle(Foundation::Bundle::atPath((folder.path() / "N.appex").string()));
    const auto target = folder.write("elsewhere/passwd", "root:x:0:0\n");
    const auto logs = folder.makeFolder("Logs");
    // Makes sure the rest really tests the default folder; the loggers below are given no
    // directory.
    ASSERT_EQ(FileLogger::defaultLogsDirectory(), logs);
    // Sits on the first name the log would use today and leads to a file the user can write, so
    // following it would change the target.
    std::filesystem::create_symlink(target, logs / (today + "001.log"));
    // Builds a new logger for each call, so the second one has to examine the folder and choose a
    // file afresh. With no file system given, the default one is used.
    const auto logAWarning = [&] {
        const auto logger = std::make_shared<FileLogger>(FileLogger::Dependencies{
            .clock = std::make_shared<Foundation::ManualClock>(march5), .reportFailure = [](std::string_view) {}});
        logger->log("a warning", "General", LogType::warning, "App/Main.cpp", 8, "run()");
    };

    logAWarning();
    EXPECT_EQ(folder.read("elsewhere/passwd"), "root:x:0:0\n");
    // The link occupies 001, so the line goes to 002.
    EXPECT_NE(folder.read("Logs/" + today + "002.log").find("a warning"), std::string::npos);

    // Removed so that its absence at the end proves that the second logger wrote nothing.
    std::filesystem::remove(logs / (today + "002.log"));
    // A folder that others may write to no longer counts as the user's own, even though the owner
    // is unchanged, and the warning is given up.
    ASSERT_EQ(::chmod(logs.c_str(), 0777), 0);
    logAWarning();
    EXPECT_EQ(folder.read("elsewhere/passwd"), "root:x:0:0\n");
    EXPECT_FALSE(std::filesystem::exists(logs / (today + "002.log")));
}
