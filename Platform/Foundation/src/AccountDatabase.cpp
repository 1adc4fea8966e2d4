#include "Foundation/AccountDatabase.h"

#include "Foundation/HelperProgram.h"
#include "accounts/AccountLookupProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Foundation {
namespace {

namespace protocol = detail::accountLookup;

// Runs `program` with `arguments` (after the process id of this program, which the look-up program
// checks) and returns what it wrote to its standard output, or none when it could not be started,
// wrote more than `limit` bytes, or was not seen to exit 0 (a program that ignores SIGCHLD has its
// children's ends taken by the kernel, unseen). Waits as long as the program runs: it ends with the
// thread that started it (see helper/AccountLookup.c), so no process of it is left behind.
std::optional<std::string> answerOf(const std::string& program, std::vector<std::string> arguments, std::size_t limit) {
    arguments.insert(arguments.begin(), {program, std::to_string(::getpid())});
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];  // the program's standard output: read end, write end
    if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // Nothing of this program's but its standard error; signals as a fresh program has them.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t signals;
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return std::nullopt;
    }

    std::string answer;
    bool whole = true;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(output[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) break;
        if (got < 0 || answer.size() + static_cast<std::size_t>(got) > limit) {
            whole = false;
            ::kill(child, SIGKILL);
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    pid_t ended = -1;
    do { ended = ::waitpid(child, &status, 0); } while (ended < 0 && errno == EINTR);
    if (ended != child || !whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

class SystemAccountDatabase final : public AccountDatabase {
public:
    // Asks through the first of `candidates` that is an executable file, found when first asked.
    explicit SystemAccountDatabase(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {}

    std::optional<Group> group(gid_t gid) const override {
        const auto answer = ask({"group", std::to_string(gid)}, protocol::largestEntryAnswer);
        const auto fields = answer ? protocol::fieldsOf(*answer) : std::nullopt;
        if (!fields || fields->size() < 2 || (*fields)[0] != protocol::found) return std::nullopt;
        Group group{std::string((*fields)[1]), {}};
        for (std::size_t i = 2; i < fields->size(); ++i) group.memberNames.emplace_back((*fields)[i]);
        return group;
    }

    std::optional<Account> account(uid_t uid) const override {
        return accountOf(ask({"account", std::to_string(uid)}, protocol::largestEntryAnswer));
    }

    std::optional<Account> accountNamed(std::string_view name) const override {
        // A name the program could not be given whole names no account.
        if (name.find('\0') != std::string_view::npos) return std::nullopt;
        return accountOf(ask({"account-named", std::string(name)}, protocol::largestEntryAnswer));
    }

    std::optional<std::vector<ListedAccount>> listAccounts() const override {
        const auto answer = ask({"accounts"}, protocol::largestWalkAnswer);
        const auto fields = answer ? protocol::fieldsOf(*answer) : std::nullopt;
        if (!fields || fields->empty() || (*fields)[0] != protocol::listed || fields->size() % 2 != 1) {
            return std::nullopt;
        }
        std::vector<ListedAccount> accounts;
        accounts.reserve(fields->size() / 2);
        for (std::size_t i = 1; i < fields->size(); i += 2) {
            const auto uid = protocol::idOf<uid_t>((*fields)[i]);
            const auto gid = protocol::idOf<gid_t>((*fields)[i + 1]);
            if (!uid || !gid) return std::nullopt;
            accounts.push_back({*uid, *gid});
        }
        return accounts;
    }

private:
    // Returns the look-up program's answer to `question`, or none when there is none.
    std::optional<std::string> ask(std::vector<std::string> question, std::size_t limit) const {
        const std::optional<std::string>& program = foundProgram();
        if (!program) return std::nullopt;
        return answerOf(*program, std::move(question), limit);
    }

    // The account in `answer`: "found", name, user id, primary group, home.
    static std::optional<Account> accountOf(const std::optional<std::string>& answer) {
        const auto fields = answer ? protocol::fieldsOf(*answer) : std::nullopt;
        if (!fields || fields->size() != 5 || (*fields)[0] != protocol::found) return std::nullopt;
        const auto uid = protocol::idOf<uid_t>((*fields)[2]);
        const auto gid = protocol::idOf<gid_t>((*fields)[3]);
        if (!uid || !gid) return std::nullopt;
        return Account{std::string((*fields)[1]), *uid, *gid, std::string((*fields)[4])};
    }

    // The look-up program; none, said once on standard error with where it was looked for, when
    // there is none.
    const std::optional<std::string>& foundProgram() const {
        std::call_once(found_, [this] {
            for (const auto& candidate : candidates_) {
                if (isExecutableFile(candidate)) {
                    program_ = candidate;
                    return;
                }
            }
            std::string lookedAt;
            for (const auto& candidate : candidates_) lookedAt += (lookedAt.empty() ? "" : ", ") + candidate;
            std::fprintf(stderr,
                         "Foundation: the account look-up program %s is missing (looked for at: %s): no account or "
                         "group can be looked up, so no folder that a group can write is taken for the user's own. "
                         "Install the app whole, its Helpers folder with it.\n",
                         std::string(protocol::programName).c_str(),
                         lookedAt.empty() ? "nowhere, as this program's own path could not be read" : lookedAt.c_str());
        });
        return program_;
    }

    const std::vector<std::string> candidates_;
    mutable std::once_flag found_;
    mutable std::optional<std::string> program_;
};

}  // namespace

std::shared_ptr<const AccountDatabase> AccountDatabase::system() {
    static const auto database =
        std::make_shared<const SystemAccountDatabase>(helperProgramCandidates(protocol::programName));
    return database;
}

std::shared_ptr<const AccountDatabase> AccountDatabase::systemAskedThrough(std::string program) {
    return std::make_shared<const SystemAccountDatabase>(std::vector<std::string>{std::move(program)});
}

}  // namespace Foundation
