/*
 * Starts programs with posix_spawn. runChildProcess redirects the three standard streams, waits
 * for the end and reports the exit status and the elapsed time, or why the program could not
 * start; withChildEndsIgnored uses it to try out a command prefix. startThisProgramsTest runs this
 * same executable again for a chosen test and returns its pid without waiting, so the caller has
 * to reap it. Both starters pass a complete environment of NAME=value strings, which
 * currentEnvironmentWithout can supply.
 */
#include "TestSupport/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace TestSupport {

std::vector<std::string> currentEnvironmentWithout(std::initializer_list<std::string_view> prefixes) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        bool dropped = false;
        // A prefix is matched against the whole "NAME=value" text, so "HOME" would also drop
        // "HOMEPAGE=x"; ending the prefix with "=" picks out one variable.
        for (const auto prefix : prefixes) dropped = dropped || text.starts_with(prefix);
        if (!dropped) environment.emplace_back(text);
    }
    return environment;
}

ChildProcessRun runChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                                const ChildProcessFiles& files) {
    // posix_spawn takes arrays of non-const char*, so the pointers refer to these copies, which
    // must neither grow nor go away before the call.
    std::vector<std::string> words = arguments;
    std::vector<std::string> entries = environment;
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    auto connect = [&](int stream, const std::string& path, int flags) {
        // An empty path closes the stream in the child instead of letting it inherit this
        // process's.
        if (path.empty()) {
            posix_spawn_file_actions_addclose(&actions, stream);
        } else {
            posix_spawn_file_actions_addopen(&actions, stream, path.c_str(), flags, 0600);
        }
    };
    connect(STDIN_FILENO, files.input, O_RDONLY);
    connect(STDOUT_FILENO, files.output, O_WRONLY | O_CREAT | O_TRUNC);
    connect(STDERR_FILENO, files.error, O_WRONLY | O_CREAT | O_TRUNC);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // argv ends in a null pointer, so a size of 1 means that no program was given. EINVAL then
    // takes the same way out as a failed spawn. argv[0] must be a path, as posix_spawn does not
    // search PATH.
    const int spawned =
        argv.size() < 2 ? EINVAL : posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildProcessRun run;
    if (spawned != 0) {
        run.startError = std::string("cannot start the program: ") + std::strerror(spawned);
        return run;
    }
    int status = 0;
    // A child ended by a signal has no exit status, so the field keeps its initial value.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

std::optional<std::vector<std::string>> withChildEndsIgnored() {
    std::vector<std::string> ignoring = {"/usr/bin/env", "--ignore-signal=CHLD"};
    std::vector<std::string> probe = ignoring;
    probe.push_back("/bin/true");
    // An env that does not know the option exits with an error, which its complaint to /dev/null
    // does not show; the prefix is then reported as unavailable.
    if (runChildProcess(probe, {}, {.error = "/dev/null"}).exitStatus != 0) return std::nullopt;
    return ignoring;
}

pid_t startThisProgramsTest(const std::string& test, const std::vector<std::string>& variables) {
    // A shard of this run might leave the test out.
    auto entries = currentEnvironmentWithout({"GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX="});
    entries.insert(entries.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The link is resolved in the child before it becomes another program, so it still names this
    // executable.
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

}  // namespace TestSupport
