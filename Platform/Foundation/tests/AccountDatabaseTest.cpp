#include "Foundation/AccountDatabase.h"

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Foundation {
namespace {

std::optional<AccountDatabase::Account> accountOf(const passwd* entry) {
    if (!entry) return std::nullopt;
    return AccountDatabase::Account{entry->pw_name, entry->pw_uid, entry->pw_gid, entry->pw_dir};
}

std::optional<AccountDatabase::Group> cLibraryGroup(gid_t gid) {
    std::vector<char> buffer(1 << 16);
    struct group entry{};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    AccountDatabase::Group group{entry.gr_name, {}};
    for (char** member = entry.gr_mem; *member; ++member) group.memberNames.emplace_back(*member);
    return group;
}

void expectSameAccount(const std::optional<AccountDatabase::Account>& have,
                       const std::optional<AccountDatabase::Account>& want) {
    ASSERT_EQ(have.has_value(), want.has_value());
    if (!want) return;
    EXPECT_EQ(have->name, want->name);
    EXPECT_EQ(have->uid, want->uid);
    EXPECT_EQ(have->primaryGroup, want->primaryGroup);
    EXPECT_EQ(have->home, want->home);
}

// The system's databases, asked in a process of their own, answer as the C library does here.
TEST(AccountDatabase, TheSystemsDatabasesAnswerAsTheCLibrary) {
    const auto system = AccountDatabase::system();
    for (const uid_t uid : {::getuid(), static_cast<uid_t>(2'000'000'109)}) {
        SCOPED_TRACE(uid);
        expectSameAccount(system->account(uid), accountOf(::getpwuid(uid)));
    }
    const auto user = accountOf(::getpwuid(::getuid()));
    for (const std::string& name : {user ? user->name : "root", std::string("no such account here")}) {
        SCOPED_TRACE(name);
        expectSameAccount(system->accountNamed(name), accountOf(::getpwnam(name.c_str())));
    }

    for (const gid_t gid : {::getgid(), static_cast<gid_t>(2'000'000'109)}) {
        SCOPED_TRACE(gid);
        const auto want = cLibraryGroup(gid);
        const auto have = system->group(gid);
        ASSERT_EQ(have.has_value(), want.has_value());
        if (!want) continue;
        EXPECT_EQ(have->name, want->name);
        EXPECT_EQ(have->memberNames, want->memberNames);
    }

    const auto listed = system->listAccounts();
    ASSERT_TRUE(listed);
    std::vector<uid_t> cLibraryListed;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) cLibraryListed.push_back(entry->pw_uid);
    ::endpwent();
    std::vector<uid_t> uids;
    for (const auto& account : *listed) uids.push_back(account.uid);
    EXPECT_EQ(uids, cLibraryListed);
}

// An answer of the look-up program that is not whole (its last field is not "end"), not well formed,
// or larger than any entry, is a look-up that cannot be answered; as is a program that cannot be
// started, or that is not seen to exit 0: a program that ignores SIGCHLD has its children's ends
// taken by the kernel, unseen (our programs set it back to its default action when they start).
TEST(AccountDatabase, AnAnswerThatCannotBeTakenIsNone) {
    const TestSupport::TemporaryFolder folder;
    struct Case {
        const char* what;
        const char* script;  // none: no program there
        std::optional<std::string> name;
        bool childEndsIgnored = false;
    };
    const Case cases[] = {
        {"a whole answer", "printf '5:found,7:learner,5:alias,3:end,'", "learner"},
        {"no program", nullptr, std::nullopt},
        {"a program that fails after its answer", "printf '5:found,7:learner,3:end,'; exit 1", std::nullopt},
        {"a program ended by a signal", "printf '5:found,7:learner,3:end,'; kill -9 $$", std::nullopt},
        {"an answer cut short at a field's end", "printf '5:found,7:learner,'", std::nullopt},
        {"an end before the last field", "printf '5:found,7:learner,3:end,5:alias,'", std::nullopt},
        {"a field longer than the answer", "printf '5:found,70:learner,3:end,'", std::nullopt},
        {"a field without its end", "printf '5:found,7:learner3:end,'", std::nullopt},
        {"a length that is no number", "printf '5:found,x:learner,3:end,'", std::nullopt},
        {"an answer larger than any entry", "printf '5:found,'; head -c 20000000 /dev/zero; printf ',3:end,'",
         std::nullopt},
        {"a whole answer, the program's end not seen", "printf '5:found,7:learner,5:alias,3:end,'", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = folder.pathString() + "/lookup-" + std::to_string(&c - cases);
        if (c.script) {
            std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
            ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
        }
        struct sigaction ignored{};
        struct sigaction before{};
        ignored.sa_handler = SIG_IGN;
        if (c.childEndsIgnored) ASSERT_EQ(::sigaction(SIGCHLD, &ignored, &before), 0);
        const auto group = AccountDatabase::systemAskedThrough(program)->group(::getgid());
        if (c.childEndsIgnored) ASSERT_EQ(::sigaction(SIGCHLD, &before, nullptr), 0);
        EXPECT_EQ(group.has_value(), c.name.has_value());
        if (!group || !c.name) continue;
        EXPECT_EQ(group->name, *c.name);
        EXPECT_EQ(group->memberNames, std::vector<std::string>{"alias"});
    }
}

// Without the look-up program, nothing is looked up, and standard error says so once, naming where it
// was looked for.
TEST(AccountDatabase, AMissingLookUpProgramIsSaidOnce) {
    const TestSupport::TemporaryFolder folder;
    const std::string missing = folder.pathString() + "/VurizAccountLookup";
    const auto database = AccountDatabase::systemAskedThrough(missing);
    testing::internal::CaptureStderr();
    const auto group = database->group(::getgid());
    const auto account = database->account(::getuid());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(group);
    EXPECT_FALSE(account);
    const std::string message = "the account look-up program VurizAccountLookup is missing (looked for at: " + missing +
                                "): no account or group can be looked up";
    const auto first = said.find(message);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(message, first + 1), std::string::npos) << said;
}

// The child's side of the test below: run only when that test starts this program with the variables
// set. Judges a root whose group's look-up never answers, with a deadline a moment away (one already
// past would begin no look-up), waits until the look-up program is inside that look-up, tells the
// parent its process id, and ends.
TEST(AccountDatabase, DISABLED_ProgramEndingWithALookUpRunning) {
    const char* fifo = std::getenv("VURIZ_TEST_SILENT_FIFO");
    const char* told = std::getenv("VURIZ_TEST_SILENT_TOLD");
    if (!fifo || !told) GTEST_SKIP() << "run by AccountDatabase.ALookUpStillRunningDoesNotKeepTheProgramFromEnding";
    // Only the look-up program takes the silent name service.
    ASSERT_EQ(::setenv("LD_PRELOAD", VURIZ_SILENT_NAME_SERVICE, 1), 0);
    const int reader = ::open(fifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto problem = FileManager::defaultManager().systemRootProblem(Dispatch::MonotonicClock::now() +
                                                                         std::chrono::milliseconds(50));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("which cannot be looked up"), std::string::npos) << *problem;
    pollfd ready{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60'000), 1) << "the look-up program did not reach the silent look-up";
    char text[32] = {};
    ASSERT_GT(::read(reader, text, sizeof text - 1), 0);
    std::ofstream(told) << text;
}

// A look-up still waiting for a name service when the program ends does not keep it from ending, nor
// make it end otherwise than it would have; and the look-up's own process ends with it.
TEST(AccountDatabase, ALookUpStillRunningDoesNotKeepTheProgramFromEnding) {
    const TestSupport::TemporaryFolder root;
    const TestSupport::TemporaryFolder scratch;
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    const std::string fifo = scratch.pathString() + "/look-up";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string told = scratch.pathString() + "/told";
    auto environment = TestSupport::currentEnvironmentWithout({"GTEST_", "LD_PRELOAD=", "VURIZ_SYSTEM_ROOT="});
    environment.push_back("VURIZ_SYSTEM_ROOT=" + root.pathString());
    environment.push_back("VURIZ_TEST_SILENT_GID=" + std::to_string(::getegid()));
    environment.push_back("VURIZ_TEST_SILENT_FIFO=" + fifo);
    environment.push_back("VURIZ_TEST_SILENT_TOLD=" + told);
    const auto run = TestSupport::runChildProcess(
        {"/proc/self/exe", "--gtest_filter=AccountDatabase.DISABLED_ProgramEndingWithALookUpRunning",
         "--gtest_also_run_disabled_tests"},
        environment, {.output = scratch.pathString() + "/out", .error = scratch.pathString() + "/err"});
    std::ifstream log(scratch.pathString() + "/out");
    const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_EQ(run.exitStatus, 0) << run.startError << output;

    pid_t lookUp = 0;
    ASSERT_TRUE(std::ifstream(told) >> lookUp) << output;
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, lookUp, 0));
    if (process < 0 && errno == ENOSYS) GTEST_SKIP() << "this kernel cannot wait for a process of another's";
    if (process < 0) {
        ASSERT_EQ(errno, ESRCH);  // already ended, and waited for
        return;
    }
    pollfd ended{process, POLLIN, 0};
    if (::poll(&ended, 1, 60'000) != 1) {
        ADD_FAILURE() << "the look-up program did not end with the program";
        ::kill(lookUp, SIGKILL);
    }
    ::close(process);
}

}  // namespace
}  // namespace Foundation
