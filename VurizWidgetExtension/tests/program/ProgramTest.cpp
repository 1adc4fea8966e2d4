// The widget extension program run as a user runs it, in a child process: a sanitized build exits
// cleanly without the test driver's settings, and an answer that cannot be written fails it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

struct ProgramRun {
    int exitStatus = -1;  // -1: ended by a signal
    std::string err;
};

// Runs the program with `arguments`, standard output to `outputPath` (closed when it is empty), standard error captured, and
// the environment of this process without the sanitizer settings the test driver sets, as a user's
// shell would have it; the system root is `root`. A `fileSizeLimit` (bytes) runs it under that limit
// on the files it writes, as `ulimit -f` does. Each of `extraEnvironment` ("NAME=value") replaces the
// variable of that name. A program that does not end within a minute is stopped (exit status 124), so
// that one waiting for ever fails its test.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& outputPath, const std::string& root,
                      std::optional<long> fileSizeLimit = std::nullopt,
                      const std::vector<std::string>& extraEnvironment = {}) {
    const TestSupport::TemporaryFolder scratch;
    auto environment = TestSupport::currentEnvironmentWithout({"LSAN_OPTIONS=", "VURIZ_SYSTEM_ROOT="});
    environment.push_back("VURIZ_SYSTEM_ROOT=" + root);
    for (const std::string& entry : extraEnvironment) {
        const std::string prefix = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& inherited) { return inherited.starts_with(prefix); });
        environment.push_back(entry);
    }
    std::vector<std::string> words = {"/usr/bin/timeout", "60"};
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

}  // namespace
