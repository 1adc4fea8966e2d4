// AccountTable: accounts and groups of a test's own, asked by the file manager in place of the
// system's databases while the object lives (`FileManager::setAccountDatabaseForTesting`), since a
// test cannot make accounts. What the table does not list does not exist. It can also play a
// directory service: one that answers look-ups of one account but lists none in a walk (as a
// service told not to enumerate its accounts does), and one whose look-ups, or whose walk, do not
// answer until the test lets them. The judgement may wait for them on a test's clock. Not
// thread-safe to set up: set it up before the code under test runs.
//
//   TestSupport::AccountTable accounts;
//   accounts.addAccount("learner", ::geteuid(), ::getegid());
//   accounts.addGroup(::getegid(), "learner");            // the learner's private group
//   accounts.addGroupMember(::getegid(), "other", 4343);  // ...which now lists a second member
#pragma once

#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Dispatch/Scheduler.h"

namespace TestSupport {

class AccountTable {
public:
    AccountTable();
    // Lets look-ups and walks that wait go on, and gives the file manager the system's databases back.
    ~AccountTable();
    AccountTable(const AccountTable&) = delete;
    AccountTable& operator=(const AccountTable&) = delete;

    // Returns a table in which the running user is an account whose primary group, the group the
    // process makes files with, has no other member: a user private group.
    static std::unique_ptr<AccountTable> withPrivateGroupOfRunningUser();

    // Adds the account `name` with user id `uid`, primary group `primaryGroup` and home `home`.
    void addAccount(std::string name, uid_t uid, gid_t primaryGroup, std::string home = {});
    // Adds the group `gid` named `name`, its entry listing `memberNames`.
    void addGroup(gid_t gid, std::string name, std::vector<std::string> memberNames = {});
    // Adds the account `name` with user id `uid` and a private group `gid` of the same name, as
    // systems that give each user a group of their own make accounts.
    void addUserWithPrivateGroup(const std::string& name, uid_t uid, gid_t gid);
    // Adds the account `name` with user id `uid` (and a primary group of its own, numbered as its
    // user id) and lists it as a member in the entry of the group `gid`, which must have been added.
    void addGroupMember(gid_t gid, const std::string& name, uid_t uid);

    // Makes a walk of every account list none, while look-ups of one account or group still answer:
    // a directory service that does not enumerate its accounts.
    void listNobody();
    // Makes a walk of every account wait, without end, until `letWalksEnd` (or the table goes).
    void holdWalks();
    void letWalksEnd();
    // Returns how many walks of every account were started.
    int walks() const;
    // The look-ups of one entry a table answers.
    enum class LookUp {
        group,         // of a group by its id
        account,       // of an account by its user id
        accountNamed,  // of an account by its name
    };
    // Makes each look-up of the kinds `which` wait, without end, until `letLookUpsEnd` (or the table
    // goes): a name service that does not answer.
    void holdLookUps(std::initializer_list<LookUp> which = {LookUp::group, LookUp::account, LookUp::accountNamed});
    void letLookUpsEnd();
    // Returns how many look-ups of one group or one account were started.
    int lookUps() const;
    // Blocks until `count` look-ups and walks wait because they are held (at once when they already
    // do), or until `stop` is requested; returns whether they wait.
    bool waitUntilHeld(int count = 1, std::stop_token stop = {}) const;
    // Makes the judgement wait for a walk on `clock`'s time (a manual scheduler's: a wait then ends
    // at a deadline only when the test moves time past it), deadlines being on that clock.
    void useClock(std::shared_ptr<Dispatch::Scheduler> clock);

private:
    struct Account {
        std::string name;
        uid_t uid;
        gid_t primaryGroup;
        std::string home;
    };
    struct Group {
        std::string name;
        std::vector<std::string> memberNames;
    };
    struct Holds;
    class Database;
    // Gives the file manager the table as it is now (it forgets what it learnt before).
    void install() const;

    std::vector<Account> accounts_;
    std::map<gid_t, Group> groups_;
    bool listsNobody_ = false;
    std::shared_ptr<Holds> holds_;
    std::shared_ptr<Dispatch::Scheduler> clock_;
};

// Runs `work` (a judgement of folders, or a run of a program that judges them) on a thread of its
// own while it waits for what `accounts` holds: once a look-up or walk is held, each wait on `clock`
// is taken for a wait for it, and the clock is moved to its end, until `work` returns. Returns the
// instants the clock was moved to, in order: none when `work` did not wait, one when it waited once
// (a judgement that waited once per look-up it began would show one for each).
//   const auto movedTo = TestSupport::moveTimePastHeldLookUps(*clock, accounts, [&] { verdict = judge(); });
//   EXPECT_EQ(movedTo, std::vector{deadline});
std::vector<Dispatch::Instant> moveTimePastHeldLookUps(Dispatch::ManualScheduler& clock, const AccountTable& accounts,
                                                       const std::function<void()>& work);

// Returns whether the system's own databases give the running user a private group, as the
// programs tell one: the group the process makes files with lists nobody but the user, and is the
// user's primary group named as the user, or else no other account has it as its primary group (as
// root's group often is root's alone).
bool runningUserHasPrivateGroup();

// A group of the system's databases that an account other than the running user's has as its
// primary group: one that is not the user's alone.
struct SharedGroup {
    gid_t gid;
    std::string name;
};
// Returns such a group among the first hundred group ids, or none.
std::optional<SharedGroup> sharedSystemGroup();

}  // namespace TestSupport
