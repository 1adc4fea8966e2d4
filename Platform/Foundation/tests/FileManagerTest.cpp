#include "Foundation/FileManager.h"

#include "Foundation/AccountDatabase.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/AccountTable.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "TestSupport/UsersRoot.h"
#include "TestSupport/MachineFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Foundation {
namespace {

TEST(FileManager, SystemRootComesFromTheEnvironment) {
    {
        const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", "/tmp/somewhere/");
        EXPECT_EQ(FileManager::defaultManager().systemRoot(), "/tmp/somewhere");
    }
    const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", std::nullopt);
    {
        const ScopedEnvironmentVariable home("HOME", "/home/someone");
        EXPECT_EQ(FileManager::defaultManager().systemRoot(), "/home/someone/.local/share/vuriz");
    }
    // A relative HOME is no home: the user database's entry is.
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        GTEST_SKIP() << "the user has no home in the user database";
    }
    const ScopedEnvironmentVariable home("HOME", "relative/home");
    EXPECT_EQ(FileManager::defaultManager().systemRoot(), std::string(entry->pw_dir) + "/.local/share/vuriz");
    EXPECT_EQ(FileManager::defaultManager().systemRootProblem(), std::nullopt);
}

// Without a home, or with a root given as a relative path, there is no root: a program is told why
// and stops, and nothing falls back to a shared folder such as "/tmp".
TEST(FileManager, NoHomeIsNoSystemRoot) {
    {
        const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", "relative/root");
        const auto problem = FileManager::defaultManager().systemRootProblem();
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("VURIZ_SYSTEM_ROOT is not an absolute path"), std::string::npos) << *problem;
        EXPECT_DEATH((void)FileManager::defaultManager().systemRoot(), "VURIZ_SYSTEM_ROOT is not an absolute path");
    }
    // A user the user database does not know, with HOME unset or relative.
    if (::geteuid() != 0) GTEST_SKIP() << "running as a user without an entry needs root";
    constexpr uid_t unknownUser = 2'000'000'109;
    if (const auto missing = TestSupport::missingRootOver({unknownUser}, {})) GTEST_SKIP() << *missing;
    // A directory service may hand out ids this high.
    if (const passwd* known = ::getpwuid(unknownUser)) {
        GTEST_SKIP() << "the user database here has an entry for uid " << unknownUser << " (" << known->pw_name << ")";
    }
    const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", std::nullopt);
    for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>("tmp")}) {
        SCOPED_TRACE(home.value_or("(unset)"));
        const ScopedEnvironmentVariable variable("HOME", home);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setresuid(unknownUser, unknownUser, unknownUser) != 0) ::_exit(2);
            const auto problem = FileManager::defaultManager().systemRootProblem();
            ::_exit(problem && problem->starts_with("no home folder") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A folder of the user's data is the user's own and writable by no one else, from the root down to
// it (the root included; only the folder itself outside the root); a link of the user's is judged by
// its folder. One that is not is refused, and nothing is made inside it.
TEST(FileManager, DataFoldersAreTheUsersOwnFromTheRootDown) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& root, TestSupport::AccountTable& accounts)> arrange;
        std::string folder;  // relative to the root, or absolute
        bool usable;
    };
    namespace fs = std::filesystem;
    const auto chmodded = [](const char* relative, mode_t mode) {
        return [=](const fs::path& root, TestSupport::AccountTable&) {
            fs::create_directories(root / relative);
            ASSERT_EQ(::chmod((root / relative).c_str(), mode), 0);
        };
    };
    const TestSupport::TemporaryFolder outside;
    const Case cases[] = {
        {"made afresh", [](const fs::path&, TestSupport::AccountTable&) {}, "AppGroups/group.a/Library/Preferences",
         true},
        {"an existing one of the user's", chmodded("AppGroups/group.a", 0755), "AppGroups/group.a/Library", true},
        {"the root writable by everyone", chmodded("", 0777), "Library/Caches", false},
        {"a folder above it writable by everyone", chmodded("Library", 0757), "Library/Caches/x", false},
        {"a folder above it writable by the user's private group", chmodded("Library", 0775), "Library/Caches/x", true},
        {"the root and the folder writable by the user's private group",
         [&](const fs::path& root, TestSupport::AccountTable& accounts) {
             chmodded("", 0775)(root, accounts);
             chmodded("AppGroups/group.a", 0775)(root, accounts);
         },
         "AppGroups/group.a", true},
        {"a folder above it writable by a group with another member",
         [&](const fs::path& root, TestSupport::AccountTable& accounts) {
             chmodded("Library", 0775)(root, accounts);
             accounts.addGroupMember(::getegid(), "other", ::geteuid() + 1);
         },
         "Library/Caches/x", false},
        {"the folder itself writable by everyone", chmodded("Library/Caches", 01777), "Library/Caches", false},
        {"a link to a folder of the user's",
         [&](const fs::path& root, TestSupport::AccountTable&) {
             fs::create_directories(outside.path() / "moved");
             fs::create_symlink(outside.path() / "moved", root / "Library");
         },
         "Library/Caches", true},
        {"a link to a folder others may write",
         [&](const fs::path& root, TestSupport::AccountTable&) {
             fs::create_directories(outside.path() / "shared");
             ASSERT_EQ(::chmod((outside.path() / "shared").c_str(), 0777), 0);
             fs::create_symlink(outside.path() / "shared", root / "Library");
         },
         "Library/Caches", false},
        {"outside the root, only the folder itself",
         [&](const fs::path&, TestSupport::AccountTable&) {
             ASSERT_EQ(::chmod(outside.pathString().c_str(), 0777), 0);
         },
         outside.pathString() + "/store", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::TemporaryFolder root;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
        const auto accounts = TestSupport::AccountTable::withPrivateGroupOfRunningUser();
        c.arrange(root.path(), *accounts);
        const fs::path folder = c.folder.starts_with('/') ? fs::path(c.folder) : root.path() / c.folder;
        const auto& files = FileManager::defaultManager();
        EXPECT_EQ(files.checkDataFolder(folder.string()) == FileManager::notUsersOwnFolderError(), !c.usable);
        const std::error_code error = files.createDataFolder(folder.string());
        if (c.usable) {
            EXPECT_FALSE(error) << error.message();
            EXPECT_TRUE(FileManager::isUsersOwnFolder(folder.string()));
            EXPECT_FALSE(files.checkDataFolder(folder.string()));
        } else {
            EXPECT_EQ(error, FileManager::notUsersOwnFolderError());
            EXPECT_FALSE(fs::exists(folder / "x"));
        }
        ASSERT_EQ(::chmod(outside.pathString().c_str(), 0700), 0);
        fs::remove_all(outside.path() / "moved");
        fs::remove_all(outside.path() / "shared");
        fs::remove_all(outside.path() / "store");
    }
}

// A refusal names what lets another user in: the group and why it is not the user's alone, or
// everyone, with the folder and its mode. A user private group is told without listing every account
// (a directory service may list none); any other group's members are listed, and a listing that
// cannot be trusted is refused.
TEST(FileManager, ARefusalNamesWhoElseCanWriteTheFolder) {
    struct Case {
        const char* what;
        std::function<void(TestSupport::AccountTable& accounts)> arrange;
        mode_t mode;
        std::optional<std::string> said;  // none: the root is the user's own
    };
    const gid_t group = ::getegid();
    const uid_t other = ::geteuid() + 1;
    const Case cases[] = {
        {"the user's private group", [](TestSupport::AccountTable&) {}, 0775, std::nullopt},
        {"a private group that also lists its member",
         [&](auto& accounts) { accounts.addGroup(group, "learner", {"learner"}); }, 0775, std::nullopt},
        {"the user's private group, from a directory that lists no account",
         [&](auto& accounts) { accounts.listNobody(); }, 0775, std::nullopt},
        {"the user's primary group of another name, which only the user has",
         [&](auto& accounts) { accounts.addGroup(group, "learners"); }, 0775, std::nullopt},
        {"a shared primary group",
         [&](auto& accounts) {
             accounts.addGroup(group, "users");
             accounts.addAccount("other", other, group);
         },
         0775, "(mode 0775, writable by group \"users\", which has other members)"},
        {"a shared primary group, from a directory that lists no account",
         [&](auto& accounts) {
             accounts.addGroup(group, "users");
             accounts.addAccount("other", other, group);
             accounts.listNobody();
         },
         0775,
         "(mode 0775, writable by group \"users\", whose members cannot all be looked up (the account databases "
         "do not list every account))"},
        {"a group that lists another member",
         [&](auto& accounts) {
             accounts.addAccount("other", other, group + 1);
             accounts.addGroup(group, "learner", {"other"});
         },
         0770, "(mode 0770, writable by group \"learner\", which has other members)"},
        {"a group listing a name no account has",
         [&](auto& accounts) { accounts.addGroup(group, "learner", {"gone"}); }, 0775,
         "(mode 0775, writable by group \"learner\", whose members cannot all be looked up)"},
        {"everyone", [](TestSupport::AccountTable&) {}, 0757, "(mode 0757, writable by everyone)"},
        {"everyone and the private group", [](TestSupport::AccountTable&) {}, 0777,
         "(mode 0777, writable by everyone)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::AccountTable accounts;
        accounts.addAccount("learner", ::geteuid(), group);
        accounts.addGroup(group, "learner");
        c.arrange(accounts);
        const TestSupport::TemporaryFolder root;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
        ASSERT_EQ(::chmod(root.pathString().c_str(), c.mode), 0);
        const auto problem = FileManager::defaultManager().systemRootProblem();
        if (!c.said) {
            EXPECT_EQ(problem, std::nullopt) << c.what;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->starts_with("the folder " + root.pathString() + " is not the user's own " + *c.said +
                                         ": another user could put or change what the programs read there"))
            << *problem;
    }
}

// A folder writable by a group its owner is not in, or by one the databases do not know, is not the
// owner's alone.
TEST(FileManager, AGroupTheOwnerIsNotInIsNotTheOwnersAlone) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    const std::string advice =
        ": another user could put or change what the programs read there; make it the user's own and writable by "
        "no one else";
    {
        TestSupport::AccountTable accounts;
        accounts.addAccount("learner", ::geteuid(), ::getegid() + 1);
        accounts.addGroup(::getegid(), "empty");
        EXPECT_EQ(FileManager::defaultManager().systemRootProblem().value_or(""),
                  "the folder " + root.pathString() +
                      " is not the user's own (mode 0775, writable by group \"empty\", which the owner is not a "
                      "member of)" +
                      advice);
    }
    const TestSupport::AccountTable unknown;
    EXPECT_EQ(FileManager::defaultManager().systemRootProblem().value_or(""),
              "the folder " + root.pathString() + " is not the user's own (mode 0775, writable by group " +
                  std::to_string(::getegid()) + ", which cannot be looked up)" + advice);
}

// A group is judged once in a process, however many folders have it: a user private group from
// direct look-ups alone, another group with one walk of every account.
TEST(FileManager, AGroupIsJudgedOncePerProcess) {
    class CountingDatabase final : public AccountDatabase {
    public:
        explicit CountingDatabase(std::string groupName) : groupName_(std::move(groupName)) {}
        mutable std::atomic<int> groups{0}, accounts{0}, walks{0};
        std::optional<Group> group(gid_t) const override {
            ++groups;
            return Group{groupName_, {}};
        }
        std::optional<Account> account(uid_t uid) const override {
            ++accounts;
            return Account{"learner", uid, ::getegid()};
        }
        std::optional<Account> accountNamed(std::string_view) const override { return std::nullopt; }
        std::optional<std::vector<ListedAccount>> listAccounts() const override {
            ++walks;
            return std::vector<ListedAccount>{{::geteuid(), ::getegid()}};
        }

    private:
        std::string groupName_;
    };
    const struct {
        const char* groupName;
        int walks;
    } cases[] = {{"learner", 0}, {"learners", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupName);
        const auto database = std::make_shared<CountingDatabase>(c.groupName);
        FileManager::setAccountDatabaseForTesting(database);
        const TestSupport::TemporaryFolder root;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
        {
            const TestSupport::ScopedUmask mask(002);
            std::filesystem::create_directories(root.path() / "AppGroups/group.a/Library/Preferences");
        }
        ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                for (int j = 0; j < 10; ++j) {
                    EXPECT_FALSE(FileManager::defaultManager().createDataFolder(
                        root.pathString() + "/AppGroups/group.a/Library/Preferences"));
                }
            });
        }
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(database->groups, 1);
        EXPECT_EQ(database->accounts, 1);
        EXPECT_EQ(database->walks, c.walks);
    }
    FileManager::setAccountDatabaseForTesting(nullptr);
}

// A name service that does not answer: each case's accounts, with one kind of look-up held, and what
// a root of the user's that its group can write is refused for while it is.
struct SilentNameServiceCase {
    const char* what;
    std::function<void(TestSupport::AccountTable& accounts)> arrange;  // holds what does not answer
    std::string refusal;                                               // after "(mode 0775, "
    int lookUps;  // of one entry, the held one included, once all have answered
};

std::vector<SilentNameServiceCase> silentNameServiceCases() {
    using LookUp = TestSupport::AccountTable::LookUp;
    const gid_t group = ::getegid();
    return {
        {"the group",
         [=](auto& accounts) {
             accounts.addGroup(group, "learner");
             accounts.holdLookUps({LookUp::group});
         },
         "writable by group " + std::to_string(group) + ", which cannot be looked up", 2},
        {"the owner's account",
         [=](auto& accounts) {
             accounts.addGroup(group, "learner");
             accounts.holdLookUps({LookUp::account});
         },
         "writable by group \"learner\", whose members cannot all be looked up", 2},
        {"a member's account",
         [=](auto& accounts) {
             accounts.addGroup(group, "learner", {"alias"});
             accounts.addAccount("alias", ::geteuid(), group);  // the owner under another name
             accounts.holdLookUps({LookUp::accountNamed});
         },
         "writable by group \"learner\", whose members cannot all be looked up", 3},
        {"a walk of every account",
         [=](auto& accounts) {
             accounts.addGroup(group, "learners");  // not named as the user: only a walk tells
             accounts.holdWalks();
         },
         "writable by group \"learners\", whose members could not be told in time (a walk of every account did "
         "not end)",
         2},
    };
}

// Judges the system root, its deadline `deadline` (none: without one) on `clock`, moving time to the
// end of each wait for what `accounts` holds; returns the verdict and the instants time was moved to.
std::pair<std::string, std::vector<Dispatch::Instant>> judgeRootOnManualTime(
    Dispatch::ManualScheduler& clock, const TestSupport::AccountTable& accounts,
    std::optional<Dispatch::Instant> deadline) {
    std::optional<std::string> verdict;
    const auto movedTo = TestSupport::moveTimePastHeldLookUps(clock, accounts, [&] {
        verdict = FileManager::defaultManager().systemRootProblem(deadline.value_or(Dispatch::Instant::max()));
    });
    return {verdict.value_or(""), movedTo};
}

// A look-up that does not answer (a name service that does not answer) is waited for until the
// caller's deadline and no longer, and is then one that cannot be answered: the folder is refused
// with the message of a look-up that got no answer. The look-up goes on, and a later judgement takes
// its answer once it comes, without asking again.
TEST(FileManager, ALookUpThatDoesNotAnswerIsRefusedAtTheDeadline) {
    for (const auto& c : silentNameServiceCases()) {
        SCOPED_TRACE(c.what);
        const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
        TestSupport::PrivateGroupSystemRoot root;
        auto& accounts = root.accounts();
        accounts.useClock(clock);
        c.arrange(accounts);

        const Dispatch::Instant deadline = clock->now() + std::chrono::seconds(1);
        const auto [refused, movedTo] = judgeRootOnManualTime(*clock, accounts, deadline);
        EXPECT_EQ(movedTo, std::vector{deadline});
        EXPECT_TRUE(refused.starts_with("the folder " + root.pathString() + " is not the user's own (mode 0775, " +
                                        c.refusal + ")"))
            << refused;

        // Waited for as long as it takes.
        accounts.letLookUpsEnd();
        accounts.letWalksEnd();
        EXPECT_EQ(FileManager::defaultManager().systemRootProblem(clock->now() + std::chrono::hours(1)), std::nullopt);
        EXPECT_EQ(accounts.lookUps(), c.lookUps);  // the held one was asked once
        EXPECT_LE(accounts.walks(), 1);
    }
}

// A group that lists many members, with a name service that does not answer for them: the judgement
// stops at the first member it waits for, at its deadline (without one, two seconds from its start,
// for all its look-ups together), and begins no look-up after it: the group's, the owner's and that
// member's, whatever the number of members.
TEST(FileManager, AGroupOfManyMembersIsJudgedWithinOneDeadline) {
    for (const bool withDeadline : {true, false}) {
        SCOPED_TRACE(withDeadline ? "with a deadline" : "without one");
        const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
        TestSupport::PrivateGroupSystemRoot root;
        auto& accounts = root.accounts();
        accounts.useClock(clock);
        std::vector<std::string> members;
        for (int i = 0; i < 200; ++i) members.push_back("member-" + std::to_string(i));
        accounts.addGroup(::getegid(), "learner", members);
        accounts.holdLookUps({TestSupport::AccountTable::LookUp::accountNamed});

        const Dispatch::Instant started = clock->now();
        const auto [refused, movedTo] = judgeRootOnManualTime(
            *clock, accounts, withDeadline ? std::optional(started + std::chrono::seconds(1)) : std::nullopt);
        EXPECT_EQ(movedTo, std::vector{started + std::chrono::seconds(withDeadline ? 1 : 2)});
        EXPECT_NE(refused.find("(mode 0775, writable by group \"learner\", whose members cannot all be looked up)"),
                  std::string::npos)
            << refused;
        EXPECT_EQ(accounts.lookUps(), 3);
    }
}

// A judgement whose deadline has already passed begins no look-up, as it cannot wait for one: the
// next judgement begins it, and, without a deadline, waits two seconds from its own start.
TEST(FileManager, AJudgementPastItsDeadlineBeginsNoLookUp) {
    const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
    TestSupport::PrivateGroupSystemRoot root;
    auto& accounts = root.accounts();
    accounts.useClock(clock);
    accounts.holdLookUps({TestSupport::AccountTable::LookUp::group});
    const std::string refusal = "writable by group " + std::to_string(::getegid()) + ", which cannot be looked up";

    const auto past = FileManager::defaultManager().systemRootProblem(clock->now());
    EXPECT_NE(past.value_or("").find(refusal), std::string::npos) << past.value_or("");
    clock->advance(std::chrono::milliseconds(1500));
    const Dispatch::Instant started = clock->now();
    const auto [refused, movedTo] = judgeRootOnManualTime(*clock, accounts, std::nullopt);
    EXPECT_EQ(movedTo, std::vector{started + std::chrono::seconds(2)});
    EXPECT_NE(refused.find(refusal), std::string::npos) << refused;
    EXPECT_EQ(accounts.lookUps(), 1);
}

// However many folders are judged at once with a name service that does not answer, no more than four
// look-ups run (each a process of the look-up program, with the system's databases); those asked for
// beyond them wait their turn, within their judgements' deadlines, and begin as the others end.
TEST(FileManager, NoMoreThanFourLookUpsRunAtOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving folders groups of their own needs root";
    constexpr gid_t kFirstGroup = 4300;
    constexpr int kFolders = 10;
    if (const auto missing = TestSupport::missingRootOver({}, {kFirstGroup, kFirstGroup + kFolders - 1})) {
        GTEST_SKIP() << *missing;
    }
    const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
    TestSupport::AccountTable accounts;
    accounts.addAccount("learner", ::geteuid(), ::getegid());
    accounts.holdLookUps({TestSupport::AccountTable::LookUp::group});
    accounts.useClock(clock);
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    std::vector<std::string> folders;
    for (int i = 0; i < kFolders; ++i) {
        folders.push_back(root.makeFolder("group-" + std::to_string(i)).string());
        ASSERT_EQ(::chown(folders.back().c_str(), ::geteuid(), kFirstGroup + static_cast<gid_t>(i)), 0);
        ASSERT_EQ(::chmod(folders.back().c_str(), 0775), 0);
    }

    const Dispatch::Instant deadline = clock->now() + std::chrono::seconds(1);
    std::vector<std::error_code> errors(kFolders);
    std::vector<std::thread> judgements;
    for (int i = 0; i < kFolders; ++i) {
        judgements.emplace_back(
            [&, i] { errors[i] = FileManager::defaultManager().checkDataFolder(folders[i], deadline); });
    }
    ASSERT_TRUE(accounts.waitUntilHeld(4));
    ASSERT_TRUE(clock->waitForPending(kFolders));  // every judgement waits, its look-up running or not
    EXPECT_EQ(accounts.lookUps(), 4);
    clock->advance(deadline);
    for (auto& judgement : judgements) judgement.join();
    for (const auto& error : errors) EXPECT_EQ(error, FileManager::notUsersOwnFolderError());

    accounts.letLookUpsEnd();
    EXPECT_TRUE(TestSupport::eventually([&] { return accounts.lookUps() == kFolders; })) << accounts.lookUps();
}

// Judgements without a deadline of their own wait for a look-up that does not answer until two
// seconds after it began, together: one that comes later waits only for what is left of those two
// seconds, and one after them does not wait at all.
TEST(FileManager, WithoutADeadlineALookUpIsWaitedForTwoSecondsFromItsStart) {
    for (const auto& c : silentNameServiceCases()) {
        SCOPED_TRACE(c.what);
        const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
        TestSupport::PrivateGroupSystemRoot root;
        auto& accounts = root.accounts();
        accounts.useClock(clock);
        c.arrange(accounts);
        const std::string refusal =
            "the folder " + root.pathString() + " is not the user's own (mode 0775, " + c.refusal + ")";

        // The first judgement starts the look-up and waits for it; a second one comes 1.5 s later.
        const Dispatch::Instant started = clock->now();
        std::stop_source ended;
        std::optional<std::string> first;
        std::optional<std::string> second;
        std::thread firstJudgement([&] { first = FileManager::defaultManager().systemRootProblem(); });
        accounts.waitUntilHeld();
        ASSERT_TRUE(clock->waitForPending(1));
        EXPECT_EQ(clock->nextDeadline(), std::optional(started + std::chrono::seconds(2)));
        clock->advance(std::chrono::milliseconds(1500));
        std::thread secondJudgement([&] {
            second = FileManager::defaultManager().systemRootProblem();
            ended.request_stop();
        });
        clock->waitForPending(2, ended.get_token());
        EXPECT_EQ(clock->nextDeadline(), std::optional(started + std::chrono::seconds(2)));
        clock->advance(started + std::chrono::seconds(2));
        EXPECT_EQ(clock->nextDeadline(), std::nullopt);  // nobody waits longer...
        clock->runAll();                                 // ...and one that would is let go
        firstJudgement.join();
        secondJudgement.join();
        EXPECT_TRUE(first.value_or("").starts_with(refusal)) << first.value_or("");
        EXPECT_TRUE(second.value_or("").starts_with(refusal)) << second.value_or("");
        const auto [later, laterMovedTo] = judgeRootOnManualTime(*clock, accounts, std::nullopt);
        EXPECT_TRUE(later.starts_with(refusal)) << later;
        EXPECT_EQ(laterMovedTo, std::vector<Dispatch::Instant>{});  // did not wait
    }
}

// Without HOME, the user's home is the user database's; one that does not answer by the deadline
// gives none, with the message of a user the database has no home for.
TEST(FileManager, AHomeThatIsNotLookedUpInTimeIsNoHome) {
    const auto clock = std::make_shared<Dispatch::ManualScheduler>(Dispatch::Instant{} + std::chrono::hours(1));
    TestSupport::AccountTable accounts;
    accounts.addAccount("learner", ::getuid(), ::getgid(), "/home/learner");
    accounts.holdLookUps({TestSupport::AccountTable::LookUp::account});
    accounts.useClock(clock);
    const ScopedEnvironmentVariable root("VURIZ_SYSTEM_ROOT", std::nullopt);
    const ScopedEnvironmentVariable home("HOME", std::nullopt);

    const Dispatch::Instant deadline = clock->now() + std::chrono::seconds(1);
    const auto [refused, movedTo] = judgeRootOnManualTime(*clock, accounts, deadline);
    EXPECT_EQ(movedTo, std::vector{deadline});
    EXPECT_TRUE(
        refused.starts_with("no home folder: HOME is not set to an absolute path and the user database has "
                            "no home for user " +
                            std::to_string(::getuid())))
        << refused;

    accounts.letLookUpsEnd();
    EXPECT_EQ(FileManager::defaultManager().systemRoot(), "/home/learner/.local/share/vuriz");
}

// The system's own databases, where the running user has a private group (as root's group often is
// root's alone): a folder that group can write is the user's own; as root, one that a group with
// another account can write is not.
TEST(FileManager, TheSystemsAccountsTellAPrivateGroup) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    ASSERT_EQ(::chmod(root.pathString().c_str(), 0775), 0);
    EXPECT_EQ(FileManager::defaultManager().systemRootProblem().has_value(), !TestSupport::runningUserHasPrivateGroup())
        << FileManager::defaultManager().systemRootProblem().value_or("");
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder another group needs root";
    const auto shared = TestSupport::sharedSystemGroup();
    if (!shared) GTEST_SKIP() << "no group of another account";
    if (const auto missing = TestSupport::missingRootOver({}, {shared->gid})) GTEST_SKIP() << *missing;
    ASSERT_EQ(::chown(root.pathString().c_str(), 0, shared->gid), 0);
    const auto problem = FileManager::defaultManager().systemRootProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("(mode 0775, writable by group \"" + shared->name + "\", which has other members)"),
              std::string::npos)
        << *problem;
}

// Root running a program on another user's data (their home's system root) keeps to that user's
// folders and its own: a folder of a third user in it is no more trusted than for the user. Each of
// them has a private group (the folders are made under whatever umask the tests run with).
TEST(FileManager, RootUsesTheFoldersOfTheRootsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "making folders of other users needs root";
    constexpr uid_t kOwner = 4242, kThirdUser = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner, kThirdUser}, {kOwner, kThirdUser}))
        GTEST_SKIP() << *missing;
    TestSupport::AccountTable accounts;
    accounts.addUserWithPrivateGroup("root", 0, 0);
    accounts.addUserWithPrivateGroup("owner", kOwner, kOwner);
    accounts.addUserWithPrivateGroup("third", kThirdUser, kThirdUser);
    struct Case {
        const char* what;
        uid_t libraryOwner;
        bool usable;
    };
    const Case cases[] = {
        {"the root's owner's", kOwner, true},
        {"root's own", 0, true},
        {"a third user's", kThirdUser, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::TemporaryFolder root;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
        std::filesystem::create_directories(root.path() / "Library");
        ASSERT_EQ(::chown(root.pathString().c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(::chown((root.path() / "Library").c_str(), c.libraryOwner, c.libraryOwner), 0);
        const auto& files = FileManager::defaultManager();
        EXPECT_EQ(files.systemRootProblem().has_value(), !c.usable);
        EXPECT_EQ(
            files.createDataFolder(root.pathString() + "/Library/Caches") == FileManager::notUsersOwnFolderError(),
            !c.usable);
    }
}

// Runs `body` in a child process that is still root but may no longer give files away (without
// CAP_CHOWN), as on a file system that refuses root's changes of owner; returns whether it returned
// true.
bool holdsInAChildThatCannotGiveFilesAway(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) ::_exit(2);
        data[0].effective &= ~(1u << CAP_CHOWN);
        if (::syscall(SYS_capset, &header, data) != 0) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Root running a program on a user's data gives what it makes there, folders and files, to the
// root's owner and group as it makes them, with the modes the user's own programs give them; where
// it cannot give them, it makes nothing and says why.
TEST(FileManager, WhatRootMakesInAUsersRootIsTheUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user, and giving files to them, need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    ASSERT_EQ(::chown(root.pathString().c_str(), kOwner, kOwnersGroup), 0);
    const auto& files = FileManager::defaultManager();
    const std::string preferences = root.pathString() + "/AppGroups/group.a/Library/Preferences";
    const auto isTheOwners = [&](const std::string& relative, mode_t mode) {
        SCOPED_TRACE(relative);
        struct stat info{};
        ASSERT_EQ(::lstat((root.pathString() + "/" + relative).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOwner);
        EXPECT_EQ(info.st_gid, kOwnersGroup);
        EXPECT_EQ(info.st_mode & 07777, mode);
    };

    // Nothing it cannot give is made: no folder, no file, no temporary.
    EXPECT_TRUE(holdsInAChildThatCannotGiveFilesAway([&] {
        std::error_code error;
        const DataFolder folder = files.openDataFolder(preferences, true, error);
        return !folder && error == std::errc::operation_not_permitted &&
               error.message() ==
                   "it could not be given to the owner of the data root (Operation not permitted), so "
                   "it was not made";
    }));
    EXPECT_TRUE(std::filesystem::is_empty(root.path()));

    std::error_code error;
    const DataFolder folder = files.openDataFolder(preferences, true, error);
    ASSERT_TRUE(folder) << error.message();
    for (const char* made :
         {"AppGroups", "AppGroups/group.a", "AppGroups/group.a/Library", "AppGroups/group.a/Library/Preferences"}) {
        isTheOwners(made, 0700);
    }
    EXPECT_TRUE(holdsInAChildThatCannotGiveFilesAway([&] {
        const int fd = folder.createFile("lock", O_RDWR, 0600);
        const std::error_code written = files.writeAtomically("x", folder, "new.plist");
        return fd < 0 && errno == EPERM && written == std::errc::operation_not_permitted &&
               written.message().starts_with("it could not be given to the owner of the data root") &&
               files.writeAtomicallyUnflushed("x", folder, "new.plist");
    }));
    EXPECT_TRUE(std::filesystem::is_empty(preferences));

    ASSERT_FALSE(files.writeAtomically("settings", folder, "a.plist"));
    ASSERT_FALSE(files.writeAtomicallyUnflushed("settings", folder, "b.plist"));
    const int fd = folder.createFile("c.lock", O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (const char* made : {"a.plist", "b.plist", "c.lock"}) {
        isTheOwners(std::string("AppGroups/group.a/Library/Preferences/") + made, 0600);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(preferences), {}), 3);
}

// Root keeping a user's HOME (or given a root in a user's folder) on an account that has no root yet
// makes what is missing on the way for the owner of the nearest folder that exists, when that folder
// is its owner's own: the missing "~/.local", "~/.local/share", the root and all below are the
// user's, with the modes the user's own run gives them, and the home is as it was. Where that folder
// is another user's that someone else may write, or lies behind a link of the user's to a folder of
// root's, nothing is made and the refusal names the folder. Where it is root's (root making a root of
// its own), what is made is root's, as before.
TEST(FileManager, RootMakesAMissingRootForTheOwnerOfTheNearestFolderOnItsWay) {
    if (::geteuid() != 0) GTEST_SKIP() << "a home of another user, and giving folders to them, need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    namespace fs = std::filesystem;
    enum class Outcome { theOwners, refused, roots };
    struct Case {
        const char* what;
        std::function<void(const TestSupport::UsersRoot& home, TestSupport::AccountTable& accounts)> arrange;
        const char* root;  // relative to the home; empty: from HOME
        Outcome outcome;
        std::string refusal;  // what the refusal says of the folder (after its path)
    };
    const TestSupport::TemporaryFolder rootsOwn;  // root's, 0700
    const TestSupport::TemporaryFolder rootsShared;
    ASSERT_EQ(::chmod(rootsShared.pathString().c_str(), 01777), 0);
    const auto linkOfTheOwner = [](const fs::path& at, const fs::path& to) {
        fs::create_symlink(to, at);
        ASSERT_EQ(::lchown(at.c_str(), kOwner, kOwnersGroup), 0);
    };
    const Case cases[] = {
        {"a fresh home", [](const auto&, auto&) {}, "", Outcome::theOwners, ""},
        // The user's folders here are made under the umask the tests run with: under 002 the user's
        // private group may write them.
        {"a home with the user's own ~/.local/share",
         [](const auto& home, auto& accounts) {
             accounts.addUserWithPrivateGroup("owner", kOwner, kOwnersGroup);
             home.makeFolder(".local/share");
             home.giveAllToTheOwner();
         },
         "", Outcome::theOwners, ""},
        {"a root given in a folder of the user's", [](const auto&, auto&) {}, "data/vuriz", Outcome::theOwners, ""},
        {"a home its owner's private group may write",
         [](const auto& home, auto& accounts) {
             accounts.addUserWithPrivateGroup("owner", kOwner, kOwnersGroup);
             ASSERT_EQ(::chmod(home.pathString().c_str(), 0775), 0);
         },
         "", Outcome::theOwners, ""},
        {"a link of the user's on the way, to a folder of the user's",
         [&](const auto& home, auto& accounts) {
             accounts.addUserWithPrivateGroup("owner", kOwner, kOwnersGroup);
             home.makeFolder("elsewhere");
             home.giveAllToTheOwner();
             linkOfTheOwner(home.path() / ".local", home.path() / "elsewhere");
         },
         "", Outcome::theOwners, ""},
        {"a home everyone may write",
         [](const auto& home, auto&) { ASSERT_EQ(::chmod(home.pathString().c_str(), 0777), 0); }, "", Outcome::refused,
         ", in which {home}/.local would be made, is not its owner's own (owner 4242, mode 0777, "
         "writable by everyone)"},
        {"a folder of a group with another member",
         [](const auto& home, auto& accounts) {
             accounts.addUserWithPrivateGroup("owner", kOwner, 4444);
             accounts.addGroup(kOwnersGroup, "staff");
             accounts.addGroupMember(kOwnersGroup, "other", 4545);
             home.makeFolder("shared");
             home.giveAllToTheOwner();
             ASSERT_EQ(::chmod((home.path() / "shared").c_str(), 0770), 0);
         },
         "shared/vuriz", Outcome::refused,
         "/shared, in which {home}/shared/vuriz would be made, is not its owner's own (owner 4242, mode 0770, "
         "writable by group \"staff\", which has other members)"},
        {"a link of the user's on the way, to a folder of root's",
         [&](const auto& home, auto&) { linkOfTheOwner(home.path() / ".local", rootsOwn.path()); }, "",
         Outcome::refused, "/.local is a symbolic link of user 4242 to a folder of user 0"},
        {"root's own folder", [](const auto&, auto&) {}, "{rootsOwn}/vuriz", Outcome::roots, ""},
        {"a folder of root's everyone may write", [](const auto&, auto&) {}, "{rootsShared}/vuriz", Outcome::roots, ""},
    };
    const auto replaced = [&](std::string text, const TestSupport::UsersRoot& home) {
        for (const auto& [name, value] : {std::pair<std::string, std::string>("{home}", home.pathString()),
                                          {"{rootsOwn}", rootsOwn.pathString()},
                                          {"{rootsShared}", rootsShared.pathString()}}) {
            for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
        }
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::UsersRoot home(kOwner, kOwnersGroup);
        TestSupport::AccountTable accounts;
        c.arrange(home, accounts);
        const std::string given = replaced(c.root, home);
        const std::string root = given.empty()            ? home.pathString() + "/.local/share/vuriz"
                                 : given.starts_with('/') ? given
                                                          : home.pathString() + "/" + given;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT",
                                                 given.empty() ? std::nullopt : std::optional(root));
        const ScopedEnvironmentVariable homeVariable("HOME", home.pathString());
        const auto before = home.listing();
        const auto& files = FileManager::defaultManager();
        const std::string container = root + "/AppGroups/group.a";

        if (c.outcome == Outcome::refused) {
            const std::string refusal = "the folder " + home.pathString() + replaced(c.refusal, home);
            EXPECT_TRUE(files.systemRootProblem().value_or("").starts_with(refusal))
                << files.systemRootProblem().value_or("");
            std::error_code error;
            EXPECT_FALSE(files.openDataFolder(container, true, error));
            EXPECT_EQ(error, FileManager::notUsersOwnFolderError());
            const auto after = home.listing();
            EXPECT_EQ(after.size(), before.size());
            for (const auto& [relative, item] : after) {
                SCOPED_TRACE(relative);
                ASSERT_TRUE(before.contains(relative));
                EXPECT_EQ(item.owner, before.at(relative).owner);
                EXPECT_EQ(item.mode, before.at(relative).mode);
            }
            EXPECT_TRUE(fs::is_empty(rootsOwn.path()));
            continue;
        }
        EXPECT_EQ(files.systemRootProblem(), std::nullopt);
        // Nothing that cannot be given is made: the home stays as it was.
        if (c.outcome == Outcome::theOwners) {
            EXPECT_TRUE(holdsInAChildThatCannotGiveFilesAway(
                [&] { return files.createDataFolder(container) == std::errc::operation_not_permitted; }));
            EXPECT_EQ(home.listing().size(), before.size());
        }
        std::error_code error;
        const DataFolder folder = files.openDataFolder(container, true, error);
        ASSERT_TRUE(folder) << error.message();
        ASSERT_FALSE(files.writeAtomically("settings", folder, "a.plist"));
        const uid_t expectedOwner = c.outcome == Outcome::theOwners ? kOwner : 0;
        for (fs::path made = container; made != fs::path(root).parent_path(); made = made.parent_path()) {
            SCOPED_TRACE(made.string());
            struct stat info{};
            ASSERT_EQ(::stat(made.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, expectedOwner);
            EXPECT_EQ(info.st_mode & 07777, 0700u);
        }
        if (c.outcome == Outcome::theOwners) {
            EXPECT_EQ(home.notTheOwners(), std::vector<std::string>{});
            for (const auto& [relative, item] : home.madeSince(before)) {
                SCOPED_TRACE(relative);
                EXPECT_EQ(item.mode & 07777, S_ISDIR(item.mode) ? 0700u : 0600u);
            }
            EXPECT_EQ(home.listing().at("").mode, before.at("").mode);
        }
        if (given.starts_with('/')) fs::remove_all(root);
    }
}

// No program makes a user's home folder, nor one above it: a home that does not exist (an account
// made without one, run by root keeping its HOME) is named as the problem, and nothing is made where
// it goes. A root given in the missing home is no way round that.
TEST(FileManager, AHomeThatDoesNotExistIsNeverMade) {
    namespace fs = std::filesystem;
    const TestSupport::TemporaryFolder above;
    const struct {
        const char* what;
        std::string home;
        std::optional<std::string> root;
    } cases[] = {
        {"a missing home", above.pathString() + "/nohome", std::nullopt},
        {"a home missing with the folder above it", above.pathString() + "/home/nohome", std::nullopt},
        {"a root given in a missing home", above.pathString() + "/nohome", above.pathString() + "/nohome/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironmentVariable homeVariable("HOME", c.home);
        const ScopedEnvironmentVariable rootVariable("VURIZ_SYSTEM_ROOT", c.root);
        const auto& files = FileManager::defaultManager();
        const auto problem = files.systemRootProblem();
        EXPECT_TRUE(problem.value_or("").starts_with("the home folder " + c.home + " does not exist: "))
            << problem.value_or("(none)");
        EXPECT_EQ(files.createDataFolder(files.systemRoot() + "/AppGroups/group.a"),
                  std::errc::no_such_file_or_directory);
        EXPECT_TRUE(fs::is_empty(above.path()));
    }
}

// A folder made outside the data root is judged as it will be when opened: root on its own data
// makes nothing in another user's folder (it would be refused at once), and root on a user's data
// makes it for that user (as with TMPDIR kept by sudo), where the user's own run would find it.
TEST(FileManager, AFolderMadeOutsideTheRootIsUsedAsItWasMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders of another user need root";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner}, {kOwnersGroup})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder rootsRoot;
    const TestSupport::UsersRoot usersRoot(kOwner, kOwnersGroup);
    const struct {
        const char* what;
        std::string root;
        bool made;
    } cases[] = {
        {"root on its own data", rootsRoot.pathString(), false},
        {"root on the folder's owner's data", usersRoot.pathString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::UsersRoot usersFolder(kOwner, kOwnersGroup);
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", c.root);
        const auto& files = FileManager::defaultManager();
        const std::string logs = usersFolder.pathString() + "/Logs";
        const std::error_code made = files.createDataFolder(logs);
        const std::error_code opened = files.checkDataFolder(logs);
        if (c.made) {
            EXPECT_FALSE(made) << made.message();
            EXPECT_FALSE(opened) << opened.message();
            EXPECT_EQ(usersFolder.notTheOwners(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(made, FileManager::notUsersOwnFolderError());
            EXPECT_EQ(opened, std::errc::no_such_file_or_directory);
            EXPECT_EQ(usersFolder.listing().size(), 1u);
        }
    }
}

// Root on another user's data follows a link of that user's only into that user's folders: never
// into a folder of root's (or of a third user), where the store and its lock file would go.
TEST(FileManager, RootFollowsAUsersLinkOnlyIntoThatUsersFolders) {
    if (::geteuid() != 0) GTEST_SKIP() << "links and folders of other users need root";
    constexpr uid_t kOwner = 4242, kThirdUser = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner, kThirdUser}, {kOwner, kThirdUser}))
        GTEST_SKIP() << *missing;
    struct Case {
        const char* what;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    };
    const Case cases[] = {
        {"the user's link to a folder of root's", kOwner, 0, false},
        {"the user's link to a folder of a third user's", kOwner, kThirdUser, false},
        {"the user's link to a folder of the user's", kOwner, kOwner, true},
        {"root's own link to a folder of root's", 0, 0, true},
    };
    namespace fs = std::filesystem;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::TemporaryFolder root;
        const TestSupport::TemporaryFolder elsewhere;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
        ASSERT_EQ(::chown(root.pathString().c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(::chown(elsewhere.pathString().c_str(), c.folderOwner, c.folderOwner), 0);
        fs::create_symlink(elsewhere.path(), root.path() / "Library");
        ASSERT_EQ(::lchown((root.path() / "Library").c_str(), c.linkOwner, c.linkOwner), 0);
        const auto& files = FileManager::defaultManager();
        EXPECT_EQ(files.systemRootProblem().has_value(), !c.followed);
        const std::error_code error = files.createDataFolder(root.pathString() + "/Library/Preferences");
        EXPECT_EQ(!error, c.followed) << error.message();
        EXPECT_EQ(fs::exists(elsewhere.path() / "Preferences"), c.followed);
        if (!c.followed) {
            EXPECT_EQ(files.systemRootProblem().value_or(""),
                      "the folder " + root.pathString() + "/Library is a symbolic link of user " +
                          std::to_string(c.linkOwner) + " to a folder of user " + std::to_string(c.folderOwner) +
                          ", which no program of another user follows: another user could put or change what the "
                          "programs read there; make it the user's own and writable by no one else");
        }
    }
}

// A folder is used as it was judged: what is put in its place afterwards (a link to somewhere else)
// gets nothing.
TEST(FileManager, AFolderIsUsedWhereItWasJudged) {
    namespace fs = std::filesystem;
    const TestSupport::TemporaryFolder root;
    const TestSupport::TemporaryFolder elsewhere;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const auto& files = FileManager::defaultManager();
    std::error_code error;
    const DataFolder folder = files.openDataFolder(root.pathString() + "/Library/Preferences", true, error);
    ASSERT_TRUE(folder) << error.message();
    EXPECT_EQ(folder.path(), root.pathString() + "/Library/Preferences");
    fs::rename(root.path() / "Library", root.path() / "Judged");
    fs::create_symlink(elsewhere.path(), root.path() / "Library");
    fs::create_directories(elsewhere.path() / "Preferences");
    ASSERT_FALSE(files.writeAtomically("kept", folder, "store.plist"));
    ASSERT_FALSE(files.writeAtomicallyUnflushed("kept too", folder, "other.plist"));
    EXPECT_EQ(root.read("Judged/Preferences/store.plist"), "kept");
    EXPECT_EQ(files.contents(folder, "other.plist", 100), "kept too");
    EXPECT_TRUE(fs::is_empty(elsewhere.path() / "Preferences"));
    // A link in a file's place is neither read nor followed by a write: it is replaced.
    fs::create_symlink(elsewhere.path() / "secret", root.path() / "Judged/Preferences/linked.plist");
    elsewhere.write("secret", "not the user's");
    EXPECT_EQ(files.contents(folder, "linked.plist", 100), std::nullopt);
    ASSERT_FALSE(files.writeAtomically("new", folder, "linked.plist"));
    EXPECT_EQ(elsewhere.read("secret"), "not the user's");
    EXPECT_FALSE(fs::is_symlink(root.path() / "Judged/Preferences/linked.plist"));
    for (const char* name : {"", ".", "..", "a/b"}) EXPECT_TRUE(files.writeAtomically("x", folder, name)) << name;
}

// Folders made for the user's data are private to the user, whatever the umask.
TEST(FileManager, DataFoldersAreMadePrivate) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString() + "/missing/root");
    const mode_t umask = ::umask(0);
    const std::error_code error =
        FileManager::defaultManager().createDataFolder(root.pathString() + "/missing/root/a/b");
    ::umask(umask);
    ASSERT_FALSE(error) << error.message();
    for (const char* made : {"/missing", "/missing/root", "/missing/root/a", "/missing/root/a/b"}) {
        struct stat info{};
        ASSERT_EQ(::stat((root.pathString() + made).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

// What every program reads from first (the root, "Library", "Library/Preferences") must be the
// user's own for it to start; other folders are judged where they are used.
TEST(FileManager, ARootThatIsNotTheUsersOwnIsAProblem) {
    // The user's group has a second member: only the folder of each case may be writable by it.
    const TestSupport::ScopedUmask mask(022);
    TestSupport::AccountTable accounts;
    accounts.addAccount("learner", ::geteuid(), ::getegid());
    accounts.addAccount("other", ::geteuid() + 1, ::getegid());
    accounts.addGroup(::getegid(), "staff");
    struct Case {
        const char* folder;
        mode_t mode;
        bool problem;
    };
    const Case cases[] = {{"", 0700, false},
                          {"", 0777, true},
                          {"Library", 0770, true},
                          {"Library/Preferences", 0757, true},
                          {"Library/Caches", 0777, false},
                          {"AppGroups", 0777, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.mode));
        const TestSupport::TemporaryFolder root;
        const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
        const std::string folder = root.pathString() + "/" + c.folder;
        std::filesystem::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        const auto problem = FileManager::defaultManager().systemRootProblem();
        EXPECT_EQ(problem.has_value(), c.problem);
        if (problem) EXPECT_NE(problem->find("is not the user's own"), std::string::npos) << *problem;
    }
    const ScopedEnvironmentVariable missing("VURIZ_SYSTEM_ROOT", "/nonexistent/vuriz-root");
    EXPECT_EQ(FileManager::defaultManager().systemRootProblem(), std::nullopt);  // made when first needed
}

TEST(FileManager, ContainerLivesUnderAppGroups) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const auto container = FileManager::defaultManager().containerURL("group.com.example.vuriz");
    ASSERT_TRUE(container);
    EXPECT_EQ(container->path(), root.pathString() + "/AppGroups/group.com.example.vuriz");
    EXPECT_TRUE(container->hasDirectoryPath());
    EXPECT_TRUE(FileManager::defaultManager().isDirectory(container->path()));
}

TEST(FileManager, RefusesIdentifiersThatLeaveTheRoot) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const std::string_view refused[] = {"", ".", "..", "../x", "a/b", "/abs", "a/../../b", std::string_view("a\0b", 3)};
    for (const auto identifier : refused) {
        SCOPED_TRACE(std::string(identifier));
        EXPECT_FALSE(FileManager::isValidAppGroupIdentifier(identifier));
        EXPECT_EQ(FileManager::defaultManager().containerURL(identifier), std::nullopt);
    }
    EXPECT_TRUE(FileManager::isValidAppGroupIdentifier("group.a..b"));
    EXPECT_FALSE(FileManager::defaultManager().fileExists(root.pathString() + "/x"));
}

TEST(FileManager, ContainerThatCannotBeCreatedIsNone) {
    const TestSupport::TemporaryFolder root;
    root.write("AppGroups/group.blocked", "a file where the folder belongs");
    // Another user's, or one others may write: whatever it holds could be theirs.
    ASSERT_EQ(::chmod(root.makeFolder("AppGroups/group.shared").c_str(), 0777), 0);
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    EXPECT_EQ(FileManager::defaultManager().containerURL("group.blocked"), std::nullopt);
    EXPECT_EQ(FileManager::defaultManager().containerURL("group.shared"), std::nullopt);
    EXPECT_TRUE(FileManager::defaultManager().containerURL("group.own"));
}

// Flushed or not, the same replacement: the new contents whole, mode 0600, no temporary file left.
TEST(FileManager, WritesAtomicallyWithPrivateMode) {
    using Write = std::error_code (FileManager::*)(std::string_view, const std::string&) const;
    const Write writes[] = {&FileManager::writeAtomically, &FileManager::writeAtomicallyUnflushed};
    for (const Write write : writes) {
        const TestSupport::TemporaryFolder folder;
        const std::string path = folder.pathString() + "/file.bin";
        const FileManager& files = FileManager::defaultManager();
        ASSERT_FALSE((files.*write)("first", path));
        ASSERT_FALSE((files.*write)("second", path));
        EXPECT_EQ(files.contents(path), "second");
        struct stat info{};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
        EXPECT_TRUE((files.*write)("x", folder.pathString() + "/missing/file.bin"));
        EXPECT_EQ(files.contents(folder.pathString() + "/missing/file.bin"), std::nullopt);
    }
}

// A write its caller no longer waits for is given up before the rename: the file is as it was, and no
// temporary is left.
TEST(FileManager, AWritePastItsDeadlineLeavesTheFileAsItWas) {
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const FileManager& files = FileManager::defaultManager();
    std::error_code error;
    const DataFolder folder = files.openDataFolder(root.pathString() + "/Library/Preferences", true, error);
    ASSERT_TRUE(folder) << error.message();
    ASSERT_FALSE(files.writeAtomically("first", folder, "file.bin"));
    EXPECT_EQ(files.writeAtomically("second", folder, "file.bin", Dispatch::MonotonicClock::now()),
              std::errc::timed_out);
    EXPECT_EQ(files.contents(folder, "file.bin", 100), "first");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_FALSE(
        files.writeAtomically("third", folder, "file.bin",
                              Dispatch::deadlineAfter(Dispatch::MonotonicClock::now(), std::chrono::minutes(1))));
    EXPECT_EQ(files.contents(folder, "file.bin", 100), "third");
}

// A rewrite hands the file back to its owner and group; a writer that cannot (not allowed to give a
// file away) fails and leaves the file as it was, rather than taking another user's file over.
TEST(FileManager, ARewriteKeepsTheFilesOwnerOrFails) {
    if (::geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
    constexpr uid_t otherUser = 65534;
    constexpr gid_t otherGroup = 100;
    if (const auto missing = TestSupport::missingRootOver({otherUser}, {otherGroup})) GTEST_SKIP() << *missing;
    const TestSupport::TemporaryFolder folder;
    ASSERT_EQ(::chmod(folder.pathString().c_str(), 0777), 0);  // anyone may replace files in it
    const std::string path = folder.pathString() + "/group.plist";
    const FileManager& files = FileManager::defaultManager();
    ASSERT_FALSE(files.writeAtomically("first", path));
    ASSERT_EQ(::chown(path.c_str(), otherUser, otherGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_FALSE(files.writeAtomically("second", path));

    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, otherUser);
    EXPECT_EQ(info.st_gid, otherGroup);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // Now the file is root's, and a writer running as another user may replace it but not give it back.
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped =
            ::setresgid(otherGroup, otherGroup, otherGroup) == 0 && ::setresuid(otherUser, otherUser, otherUser) == 0;
        ::_exit(!dropped ? 2 : files.writeAtomically("third", path) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    EXPECT_EQ(files.contents(path), "second");
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A rewrite by path keeps the attributes of the file it replaces only where that file has no other
// name: a link in its place (symbolic, or a hard link to a file elsewhere) gives the new file
// nothing, and the file it named is as it was.
TEST(FileManager, ARewriteByPathTakesNothingFromALinkInItsPlace) {
    for (const bool symbolic : {false, true}) {
        SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
        const TestSupport::TemporaryFolder folder;
        const TestSupport::TemporaryFolder elsewhere;
        const std::filesystem::path linked = elsewhere.write("linked", "as it was");
        ASSERT_EQ(::chmod(linked.c_str(), 0666), 0);
        const std::string path = folder.pathString() + "/file.plist";
        if (symbolic) {
            std::filesystem::create_symlink(linked, path);
        } else {
            std::filesystem::create_hard_link(linked, path);
        }

        ASSERT_FALSE(FileManager::defaultManager().writeAtomically("new", path));

        struct stat info{};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(folder.read("file.plist"), "new");
        ASSERT_EQ(::stat(linked.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(elsewhere.read("linked"), "as it was");
    }
}

// Whatever is in a file's place in a data folder when a program replaces it tells nothing of whose
// the new file is, nor of its mode: a hard link to another user's file that everyone may write, a
// file of another user's, a symbolic link to one, or the owner's own file opened to others. The new
// file is as the root's owner's own run makes it (theirs, 0600), and the file in its place before is
// as it was. Run by the user on their own data, and by root on another user's.
TEST(FileManager, AFileReplacedInADataFolderIsTheOwnersWhateverWasInItsPlace) {
    struct Run {
        const char* what;
        uid_t owner;
        gid_t group;
        uid_t other;  // whose file was in the new file's place
        gid_t othersGroup;
    };
    std::vector<Run> runs = {{"the user's own run", ::geteuid(), ::getegid(), ::geteuid(), ::getegid()}};
    std::optional<std::string> missing;
    if (::geteuid() != 0) {
        missing = "root on another user's data needs root";
    } else {
        missing = TestSupport::missingRootOver({4242, 4545}, {4343, 4546});
        if (!missing) runs.push_back({"root on another user's data", 4242, 4343, 4545, 4546});
    }
    enum class InItsPlace { aHardLink, aFileOfTheOthers, aSymbolicLink, theOwnersOwnFileOpenToAll };
    const std::pair<InItsPlace, const char*> places[] = {
        {InItsPlace::aHardLink, "a hard link to the other's file"},
        {InItsPlace::aFileOfTheOthers, "a file of the other's"},
        {InItsPlace::aSymbolicLink, "a symbolic link to the other's file"},
        {InItsPlace::theOwnersOwnFileOpenToAll, "the owner's own file, 0666"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        for (const auto& [inItsPlace, what] : places) {
            SCOPED_TRACE(what);
            for (const bool durable : {true, false}) {
                const TestSupport::TemporaryFolder root;
                const TestSupport::TemporaryFolder elsewhere;
                const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
                ASSERT_EQ(::chown(root.pathString().c_str(), run.owner, run.group), 0);
                const std::filesystem::path theirs = elsewhere.write("theirs", "as it was");
                ASSERT_EQ(::chown(theirs.c_str(), run.other, run.othersGroup), 0);
                ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
                const auto& files = FileManager::defaultManager();
                std::error_code error;
                const DataFolder folder = files.openDataFolder(root.pathString() + "/Library/Preferences", true, error);
                ASSERT_TRUE(folder) << error.message();
                const std::string path = folder.pathOf("settings.plist");
                switch (inItsPlace) {
                    case InItsPlace::aHardLink:
                        std::filesystem::create_hard_link(theirs, path);
                        break;
                    case InItsPlace::aSymbolicLink:
                        std::filesystem::create_symlink(theirs, path);
                        break;
                    case InItsPlace::aFileOfTheOthers:
                    case InItsPlace::theOwnersOwnFileOpenToAll: {
                        const bool others = inItsPlace == InItsPlace::aFileOfTheOthers;
                        root.write("Library/Preferences/settings.plist", "before");
                        ASSERT_EQ(
                            ::chown(path.c_str(), others ? run.other : run.owner, others ? run.othersGroup : run.group),
                            0);
                        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
                        break;
                    }
                }

                ASSERT_FALSE(durable ? files.writeAtomically("new", folder, "settings.plist")
                                     : files.writeAtomicallyUnflushed("new", folder, "settings.plist"));

                struct stat info{};
                ASSERT_EQ(::lstat(path.c_str(), &info), 0);
                EXPECT_TRUE(S_ISREG(info.st_mode));
                EXPECT_EQ(info.st_uid, run.owner);
                EXPECT_EQ(info.st_gid, run.group);
                EXPECT_EQ(info.st_mode & 07777, 0600u);
                EXPECT_EQ(info.st_nlink, 1u);
                EXPECT_EQ(files.contents(folder, "settings.plist", 100), "new");
                ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
                EXPECT_EQ(info.st_uid, run.other);
                EXPECT_EQ(info.st_mode & 07777, 0666u);
                EXPECT_EQ(elsewhere.read("theirs"), "as it was");
            }
        }
    }
    if (missing) GTEST_SKIP() << "only the user's own run was tried: " << *missing;
}

// A program's output file is replaced whole or not at all, with the usual permissions; a link is
// followed and a device written directly.
// A named pipe, a socket or a block device at an output path is refused before it is opened: a
// pipe nobody reads would keep the program waiting for ever.
TEST(FileManager, OutputsThatAreNeitherFilesNorCharacterDevicesAreRefused) {
    const TestSupport::TemporaryFolder folder;
    const FileManager& files = FileManager::defaultManager();
    ASSERT_EQ(::mkfifo((folder.pathString() + "/pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe.png", folder.path() / "latest.png");
    // A reader that never reads: the pipe is refused all the same (and a test of a program that
    // opened it would not wait for ever).
    const int reader = ::open((folder.pathString() + "/pipe.png").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.pathString() + "/socket.png";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"named_pipe", folder.pathString() + "/pipe.png"},
        {"link_to_a_named_pipe", folder.pathString() + "/latest.png"},
        {"socket", socketPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::error_code error = files.writeOutputFile("picture", c.path);
        EXPECT_EQ(error, FileManager::notAnOutputFileError());
        EXPECT_EQ(error.message(), "not a regular file or a character device");
    }
    ::close(server);
    ::close(reader);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"latest.png", "pipe.png", "socket.png"}));
}

TEST(FileManager, OutputFilesAreWrittenWholeOrNotAtAll) {
    const TestSupport::TemporaryFolder folder;
    const FileManager& files = FileManager::defaultManager();
    const std::string path = folder.pathString() + "/picture.png";
    ASSERT_FALSE(files.writeOutputFile("first", path));
    ASSERT_FALSE(files.writeOutputFile("second", path));
    EXPECT_EQ(folder.read("picture.png"), "second");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);

    std::filesystem::create_symlink("picture.png", folder.path() / "latest.png");
    ASSERT_FALSE(files.writeOutputFile("third", folder.pathString() + "/latest.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "latest.png"));
    EXPECT_EQ(folder.read("picture.png"), "third");

    EXPECT_FALSE(files.writeOutputFile("x", "/dev/null"));
    EXPECT_EQ(files.writeOutputFile("x", "/dev/full"), std::errc::no_space_on_device);
    EXPECT_TRUE(files.writeOutputFile("x", folder.pathString() + "/missing/picture.png"));
    EXPECT_EQ(files.writeOutputFile("x", folder.pathString()), std::errc::is_a_directory);

    // A write cut short (here by the file-size limit, in a child process) keeps the old file and
    // leaves no other behind.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = files.writeOutputFile(std::string(64 * 1024, 'x'), path) &&
                            files.writeOutputFile(std::string(64 * 1024, 'x'), folder.pathString() + "/new.png");
        ::_exit(failed ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"latest.png", "picture.png"}));
    EXPECT_EQ(folder.read("picture.png"), "third");
}

TEST(FileManager, ReaderNeverSeesAPartialFile) {
    const TestSupport::TemporaryFolder folder;
    const std::string path = folder.pathString() + "/shared.plist";
    const std::string small(4096, 'a');
    const std::string large(256 * 1024, 'b');
    const FileManager& files = FileManager::defaultManager();
    ASSERT_FALSE(files.writeAtomically(small, path));

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto contents = files.contents(path);
            if (!contents || (*contents != small && *contents != large)) torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 300; ++i) ASSERT_FALSE(files.writeAtomically(i % 2 == 0 ? large : small, path));
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

// Reads with a bound: a file larger than the bound is unreadable (also when it is sparse, so its
// size costs no disk here), and pipes and folders are never read.
TEST(FileManager, BoundedReadsRefuseLargerFilesAndNonRegularOnes) {
    const TestSupport::TemporaryFolder folder;
    const FileManager& files = FileManager::defaultManager();
    const std::string exact = folder.write("exact", std::string(100, 'a')).string();
    const std::string huge = folder.write("huge", "").string();
    std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
    const std::string pipe = folder.pathString() + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(files.contents(exact, 100), std::string(100, 'a'));
    EXPECT_EQ(files.contents(exact, 99), std::nullopt);
    EXPECT_EQ(files.contents(huge, FileManager::appGroupFileReadLimit), std::nullopt);
    EXPECT_EQ(files.contents(pipe, 100), std::nullopt);  // returns at once: no writer is waited for
    EXPECT_EQ(files.contents(pipe), std::nullopt);
    EXPECT_EQ(files.contents(folder.pathString()), std::nullopt);
    EXPECT_EQ(files.contents(folder.pathString() + "/missing", 100), std::nullopt);
}

// Temporary files of writers that died are removed; those of live processes and other files stay.
TEST(FileManager, RemovesTemporaryFilesOfDeadWritersOnly) {
    const TestSupport::TemporaryFolder folder;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);  // `child` now names no process
    const std::string dead = "." + std::string("entry.png.tmp.") + std::to_string(child) + ".3";
    const std::string live = ".entry.png.tmp." + std::to_string(::getpid()) + ".4";
    const std::vector<std::string> kept = {live, ".entry.png.tmp.x.1", "entry.png.tmp.1.1",
                                           ".tmp." + std::to_string(child) + ".1", "entry.png"};
    folder.write(dead, "half");
    for (const auto& name : kept) folder.write(name, "x");
    EXPECT_EQ(FileManager::defaultManager().removeStaleTemporaryFiles(folder.pathString()), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / dead));
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(folder.path() / name)) << name;
    EXPECT_EQ(FileManager::defaultManager().removeStaleTemporaryFiles(folder.pathString() + "/missing"), 0u);
}

// Returns the id of a process that has ended (until the system gives it to another).
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child ? child : -1;
}

// A run cut short between making a folder and naming it leaves the folder under its temporary name;
// the next run that makes a folder there removes it, once its process is gone, while it is empty.
// What a live process is making, what holds something, what is not a folder (never followed) and a
// name of another's stay.
TEST(FileManager, FoldersLeftByARunCutShortAreRemovedWhenTheFolderIsNextMadeIn) {
    namespace fs = std::filesystem;
    const TestSupport::TemporaryFolder root;
    const TestSupport::TemporaryFolder elsewhere;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string leftover = ".new-folder.tmp." + std::to_string(ended) + ".0";
    const std::vector<std::string> kept = {
        ".new-folder.tmp." + std::to_string(::getpid()) + ".0",  // a live process's
        ".new-folder.tmp." + std::to_string(ended) + ".1",       // holding something
        ".new-folder.tmp." + std::to_string(ended) + ".2",       // a file
        ".new-folder.tmp." + std::to_string(ended) + ".3",       // a link to an empty folder
        ".new-folder.tmp.0" + std::to_string(ended) + ".4",      // not a name it gives
        ".new-folder.tmp." + std::to_string(ended),
    };
    for (const std::string& name : {leftover, kept[0], kept[1]}) root.makeFolder(name);
    root.write(kept[1] + "/kept", "x");
    root.write(kept[2], "x");
    fs::create_symlink(elsewhere.path(), root.path() / kept[3]);
    root.makeFolder(kept[4]);
    root.makeFolder(kept[5]);
    const auto& files = FileManager::defaultManager();

    EXPECT_FALSE(files.checkDataFolder(root.pathString()));  // only what makes a folder removes them
    EXPECT_TRUE(fs::exists(root.path() / leftover));
    EXPECT_FALSE(files.createDataFolder(root.pathString() + "/AppGroups/group.a"));
    EXPECT_FALSE(fs::exists(root.path() / leftover));
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(root.path() / name))) << name;
    EXPECT_TRUE(fs::exists(elsewhere.path()));
    EXPECT_EQ(root.read(kept[1] + "/kept"), "x");

    // Root's run cut short in a user's root, before it gave the folder away: the user's own next run
    // removes it; a folder of a third user's stays.
    if (::geteuid() != 0) GTEST_SKIP() << "a root of another user's needs root";
    constexpr uid_t kOwner = 4242, kThirdUser = 4545;
    constexpr gid_t kOwnersGroup = 4343;
    if (const auto missing = TestSupport::missingRootOver({kOwner, kThirdUser}, {kOwnersGroup, kThirdUser}))
        GTEST_SKIP() << *missing;
    TestSupport::UsersRoot usersRoot(kOwner, kOwnersGroup);
    const ScopedEnvironmentVariable usersVariable("VURIZ_SYSTEM_ROOT", usersRoot.pathString());
    const std::string rootsLeftover = ".new-folder.tmp." + std::to_string(ended) + ".5";
    const std::string thirdUsers = ".new-folder.tmp." + std::to_string(ended) + ".6";
    usersRoot.makeFolder(rootsLeftover);
    ASSERT_EQ(::chown((usersRoot.path() / rootsLeftover).c_str(), 0, 0), 0);
    usersRoot.makeFolder(thirdUsers);
    ASSERT_EQ(::chown((usersRoot.path() / thirdUsers).c_str(), kThirdUser, kThirdUser), 0);
    const pid_t owners = ::fork();
    if (owners == 0) {
        if (::setresgid(kOwnersGroup, kOwnersGroup, kOwnersGroup) != 0 || ::setgroups(0, nullptr) != 0 ||
            ::setresuid(kOwner, kOwner, kOwner) != 0) {
            ::_exit(2);
        }
        ::_exit(files.createDataFolder(usersRoot.pathString() + "/Library") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(owners, &status, 0), owners);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(usersRoot.path() / rootsLeftover));
    EXPECT_TRUE(fs::exists(usersRoot.path() / thirdUsers));
}

// A leftover whose folder another program made since goes all the same: a walk that may make
// folders cleans each folder of the user's own on its way, the first time the process opens it so.
TEST(FileManager, FoldersLeftByARunCutShortAreRemovedWhenTheirFolderIsOpenedToMakeIn) {
    namespace fs = std::filesystem;
    const TestSupport::TemporaryFolder root;
    const ScopedEnvironmentVariable variable("VURIZ_SYSTEM_ROOT", root.pathString());
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string leftover = ".new-folder.tmp." + std::to_string(ended) + ".0";
    root.makeFolder("Library/" + leftover);
    root.makeFolder(leftover);
    const auto& files = FileManager::defaultManager();

    EXPECT_FALSE(files.checkDataFolder(root.pathString() + "/Library"));
    EXPECT_TRUE(fs::exists(root.path() / leftover));
    EXPECT_FALSE(files.createDataFolder(root.pathString() + "/Library"));
    EXPECT_FALSE(fs::exists(root.path() / leftover));
    EXPECT_FALSE(fs::exists(root.path() / "Library" / leftover));
}

}  // namespace
}  // namespace Foundation
