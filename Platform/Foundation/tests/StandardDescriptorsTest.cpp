// The standard descriptors a program starts with, and the signals a failed write raises. Each case runs
// in a child process (a death test), where closing descriptors, changing signals' actions and lowering
// the file-size limit touch nothing else.
#include "Foundation/StandardDescriptors.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace Foundation {
namespace {

// Ends the child with `code` when `holds` is false, so the parent sees which check failed.
void check(bool holds, int code) {
    if (!holds) std::_Exit(code);
}

TEST(StandardDescriptorsDeathTest, ClosedDescriptorsAreOpenedAndAClosedOutputFailsEveryWrite) {
    EXPECT_EXIT(
        {
            ::close(STDIN_FILENO);
            ::close(STDOUT_FILENO);
            check(ensureStandardDescriptorsOpen(), 10);
            char byte = 0;
            check(::read(STDIN_FILENO, &byte, 1) == 0, 11);  // input: nothing to read
            // Output: an answer written there is refused, so the program can report that it was lost.
            check(::write(STDOUT_FILENO, "x", 1) == -1 && errno == ENOSPC, 12);
            // A file opened now gets a number of its own, never 0, 1 or 2.
            char name[] = "/tmp/standard-descriptors-XXXXXX";
            const int file = ::mkstemp(name);
            ::unlink(name);
            check(file > STDERR_FILENO, 13);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A write that meets a full file-size limit or a pipe nobody reads fails with an error the program
// can report, instead of a signal ending it.
TEST(StandardDescriptorsDeathTest, WritesPastTheSizeLimitOrIntoAPipeNobodyReadsFail) {
    struct Case {
        const char* name;
        void (*write)();  // ends the child with 0 when the write failed as it should
    };
    const Case cases[] = {
        {"pastTheFileSizeLimit",
         [] {
             rlimit limit{};
             check(::getrlimit(RLIMIT_FSIZE, &limit) == 0, 10);
             limit.rlim_cur = 1;
             check(::setrlimit(RLIMIT_FSIZE, &limit) == 0, 11);
             char name[] = "/tmp/standard-descriptors-XXXXXX";
             const int file = ::mkstemp(name);
             ::unlink(name);
             check(::write(file, "ab", 2) == 1, 12);  // the first byte fits
             check(::write(file, "b", 1) == -1 && errno == EFBIG, 13);
             std::_Exit(0);
         }},
        {"intoAPipeNobodyReads",
         [] {
             int ends[2];
             check(::pipe(ends) == 0, 10);
             ::close(ends[0]);
             check(::write(ends[1], "x", 1) == -1 && errno == EPIPE, 11);
             std::_Exit(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ignoreWriteSignals();
                c.write();
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A program started with SIGCHLD ignored sees how its children end once it set it back.
TEST(StandardDescriptorsDeathTest, AProgramStartedWithChildEndsIgnoredSeesThemAgain) {
    EXPECT_EXIT(
        {
            std::signal(SIGCHLD, SIG_IGN);  // as the program that started it left it
            resetChildSignal();
            const pid_t child = ::fork();
            if (child == 0) std::_Exit(7);
            int status = 0;
            check(::waitpid(child, &status, 0) == child, 10);
            check(WIFEXITED(status) && WEXITSTATUS(status) == 7, 11);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Foundation
