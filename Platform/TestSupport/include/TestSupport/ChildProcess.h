// runChildProcess: runs a program as a user or the system would, in a child process, for the tests
// of our programs: its own argument list and environment, standard input, output and error from and
// to files, and waits for it to end.
//   auto environment = TestSupport::currentEnvironmentWithout({"LSAN_OPTIONS=", "VURIZ_"});
//   environment.push_back("VURIZ_SYSTEM_ROOT=" + root.pathString());
//   const auto run = TestSupport::runChildProcess({program, "widgets"}, environment,
//                                                 {.output = root.pathString() + "/answer.json",
//                                                  .error = root.pathString() + "/err"});
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// The files a child's standard streams are connected to; output and error are made or emptied. An
// empty path leaves that stream closed (to see how the program takes a closed standard output).
struct ChildProcessFiles {
    std::string input = "/dev/null";
    std::string output;
    std::string error;
};

struct ChildProcessRun {
    // The exit status; -1 when the child was ended by a signal or could not start.
    int exitStatus = -1;
    // Why the child could not start; empty when it started.
    std::string startError;
    // Wall-clock seconds from start to end.
    double seconds = 0;
};

// Returns this process's environment ("NAME=value" entries) without the entries starting with one
// of `prefixes`.
std::vector<std::string> currentEnvironmentWithout(std::initializer_list<std::string_view> prefixes);

// Runs `arguments` (the program's path first) with exactly `environment` and the given files, and
// waits for the child to end.
ChildProcessRun runChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                                const ChildProcessFiles& files);

// Returns the words that run the rest of a command with SIGCHLD ignored, as a program inherits it
// from the one that started it (env --ignore-signal=CHLD), or none where this system's env cannot
// start a program so: a test skips then.
std::optional<std::vector<std::string>> withChildEndsIgnored();

// Starts this test program again, in a child process that runs its test `test` alone (disabled, as
// a test's child side is, so that only its parent runs it), with this process's environment and
// `variables` ("NAME=value"), its standard output going nowhere; the descriptors this process leaves
// open without close-on-exec it inherits. Returns the child's process id, or -1 when it could not
// start; the caller waits for it.
//   const pid_t child = TestSupport::startThisProgramsTest("KillTest.DISABLED_Child", {"STORE=" + store});
pid_t startThisProgramsTest(const std::string& test, const std::vector<std::string>& variables);

}  // namespace TestSupport
