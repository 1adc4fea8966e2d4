/*
 * Puts a table of accounts and groups that a test fills in front of the file manager, and can make
 * the questions put to it hang. A table keeps the lists; each change builds a new Database from
 * copies of them and installs it, so a Database never changes once made. What they share is one
 * Holds, which every question passes through before it is answered, so counts and holds outlast a
 * change. The functions at the end move a manual clock while a look-up hangs, and ask the real
 * system about its groups.
 */
#include "TestSupport/AccountTable.h"

#include "Foundation/AccountDatabase.h"
#include "Foundation/FileManager.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace TestSupport {

// What a table's look-ups and walks do, shared by every copy of it the file manager was given:
// whether they wait, and how many began.
struct AccountTable::Holds {
    std::mutex mutex;
    // The `_any` kind is needed because waitUntilHeld waits with a stop token, which
    // std::condition_variable does not take.
    std::condition_variable_any changed;
    bool walksHeld = false;
    std::set<LookUp> heldLookUps;
    int walks = 0;
    int lookUps = 0;
    int waiting = 0;  // look-ups and walks held now

    // Counts a look-up of `kind` (none: a walk) and waits while such are held.
    void pass(std::optional<LookUp> kind) {
        std::unique_lock lock(mutex);
        // Counted before the wait, so a call that is still held already shows in lookUps() or
        // walks().
        ++(kind ? lookUps : walks);
        const auto held = [&] { return kind ? heldLookUps.contains(*kind) : walksHeld; };
        if (!held()) return;
        ++waiting;
        // Wakes waitUntilHeld, which watches `waiting`. The wait below gives up the mutex, so
        // other threads can count, hold and release meanwhile.
        changed.notify_all();
        changed.wait(lock, [&] { return !held(); });
        --waiting;
    }

    // Ends the hold on walks, or the hold on look-ups of every kind at once; a single kind cannot
    // be let go alone.
    void letEnd(bool ofWalks) {
        const std::lock_guard lock(mutex);
        if (ofWalks) {
            walksHeld = false;
        } else {
            heldLookUps.clear();
        }
        changed.notify_all();
    }
};

class AccountTable::Database final : public Foundation::AccountDatabase {
public:
    Database(std::vector<AccountTable::Account> accounts, std::map<gid_t, AccountTable::Group> groups, bool listsNobody,
             std::shared_ptr<Holds> holds)
        : accounts_(std::move(accounts)),
          groups_(std::move(groups)),
          listsNobody_(listsNobody),
          holds_(std::move(holds)) {}

    std::optional<Group> group(gid_t gid) const override {
        holds_->pass(LookUp::group);
        const auto found = groups_.find(gid);
        if (found == groups_.end()) return std::nullopt;
        return Group{found->second.name, found->second.memberNames};
    }

    std::optional<Account> account(uid_t uid) const override {
        holds_->pass(LookUp::account);
        return find([&](const AccountTable::Account& a) { return a.uid == uid; });
    }

    std::optional<Account> accountNamed(std::string_view name) const override {
        holds_->pass(LookUp::accountNamed);
        return find([&](const AccountTable::Account& a) { return a.name == name; });
    }

    std::optional<std::vector<ListedAccount>> listAccounts() const override {
        holds_->pass(std::nullopt);
        std::vector<ListedAccount> listed;
        // An empty list and not nullopt: the walk succeeds but finds nobody, while look-ups by id
        // or name still answer from `accounts_`.
        if (listsNobody_) return listed;
        for (const auto& account : accounts_) listed.push_back({account.uid, account.primaryGroup});
        return listed;
    }

private:
    template <typename Predicate>
    std::optional<Account> find(Predicate predicate) const {
        // The first match wins: of two accounts added with the same uid the earlier one answers,
        // though a walk lists both.
        const auto found = std::find_if(accounts_.begin(), accounts_.end(), predicate);
        if (found == accounts_.end()) return std::nullopt;
        return Account{found->name, found->uid, found->primaryGroup, found->home};
    }

    std::vector<AccountTable::Account> accounts_;
    std::map<gid_t, AccountTable::Group> groups_;
    bool listsNobody_;
    std::shared_ptr<Holds> holds_;
};

AccountTable::AccountTable() : holds_(std::make_shared<Holds>()) { install(); }

AccountTable::~AccountTable() {
    // Both holds end here, since nobody could end them through the table once it is gone and a
    // held thread would wait forever.
    holds_->letEnd(true);
    holds_->letEnd(false);
    Foundation::FileManager::setAccountDatabaseForTesting(nullptr);
}

std::unique_ptr<AccountTable> AccountTable::withPrivateGroupOfRunningUser() {
    auto table = std::make_unique<AccountTable>();
    table->addAccount("learner", ::geteuid(), ::getegid());
    table->addGroup(::getegid(), "learner");
    return table;
}

void AccountTable::addAccount(std::string name, uid_t uid, gid_t primaryGroup, std::string home) {
    accounts_.push_back({std::move(name), uid, primaryGroup, std::move(home)});
    install();
}

void AccountTable::addGroup(gid_t gid, std::string name, std::vector<std::string> memberNames) {
    // Replaces what the gid had, members included, so addGroupMember for this group has to come
    // after this call.
    groups_[gid] = {std::move(name), std::move(memberNames)};
    install();
}

void AccountTable::addUserWithPrivateGroup(const std::string& name, uid_t uid, gid_t gid) {
    accounts_.push_back({name, uid, gid, {}});
    groups_[gid] = {name, {}};
    install();
}

void AccountTable::addGroupMember(gid_t gid, const std::string& name, uid_t uid) {
    // The new account's primary group is its own uid taken as a gid (uid 4243 gets group 4243), so
    // it normally belongs to `gid` through the member list alone.
    accounts_.push_back({name, uid, static_cast<gid_t>(uid), {}});
    // A gid the table does not have yet gets an entry here, with an empty name.
    groups_[gid].memberNames.push_back(name);
    install();
}

void AccountTable::listNobody() {
    listsNobody_ = true;
    install();
}

void AccountTable::holdWalks() {
    const std::lock_guard lock(holds_->mutex);
    holds_->walksHeld = true;
}

void AccountTable::letWalksEnd() { holds_->letEnd(true); }

int AccountTable::walks() const {
    const std::lock_guard lock(holds_->mutex);
    return holds_->walks;
}

void AccountTable::holdLookUps(std::initializer_list<LookUp> which) {
    const std::lock_guard lock(holds_->mutex);
    holds_->heldLookUps.insert(which.begin(), which.end());
}

void AccountTable::letLookUpsEnd() { holds_->letEnd(false); }

bool AccountTable::waitUntilHeld(int count, std::stop_token stop) const {
    std::unique_lock lock(holds_->mutex);
    // True once `count` calls are held at the same time; false when a stop is requested before
    // that.
    return holds_->changed.wait(lock, stop, [&] { return holds_->waiting >= count; });
}

int AccountTable::lookUps() const {
    const std::lock_guard lock(holds_->mutex);
    return holds_->lookUps;
}

void AccountTable::useClock(std::shared_ptr<Dispatch::Scheduler> clock) {
    clock_ = std::move(clock);
    install();
}

void AccountTable::install() const {
    Foundation::FileManager::setAccountDatabaseForTesting(
        std::make_shared<Database>(accounts_, groups_, listsNobody_, holds_), clock_);
}

// Runs `work` on a thread of its own and moves the clock from deadline to deadline until it ends.
// Nothing here lets the look-ups go, so `work` must be able to finish with one still held, or the
// join never returns. The result is empty when no look-up was held.
std::vector<Dispatch::Instant> moveTimePastHeldLookUps(Dispatch::ManualScheduler& clock, const AccountTable& accounts,
                                                       const std::function<void()>& work) {
    std::stop_source ended;
    std::thread worker([&] {
        work();
        // Ends the waits below when `work` is done, whether or not a look-up was ever held.
        ended.request_stop();
    });
    std::vector<Dispatch::Instant> movedTo;
    // Once a look-up is held, the waits on the clock are for it (those for the look-ups before it,
    // which answered, ended with them).
    if (accounts.waitUntilHeld(1, ended.get_token())) {
        while (clock.waitForPending(1, ended.get_token())) {
            const std::optional<Dispatch::Instant> next = clock.nextDeadline();
            if (!next) continue;  // ended meanwhile
            movedTo.push_back(*next);
            // A deadline may already lie behind the clock: with one at 3 s and the clock at 5 s
            // this advances to 5 s, never back.
            clock.advance(std::max(*next, clock.now()));
        }
    }
    worker.join();
    return movedTo;
}

bool runningUserHasPrivateGroup() {
    const auto system = Foundation::AccountDatabase::system();
    const auto group = system->group(::getegid());
    if (!group) return false;
    // An empty member list passes; a name that has no account fails, as it cannot be shown to be
    // the user's.
    const bool listsOnlyTheUser =
        std::all_of(group->memberNames.begin(), group->memberNames.end(), [&](const std::string& name) {
            const auto account = system->accountNamed(name);
            return account && account->uid == ::geteuid();
        });
    if (!listsOnlyTheUser) return false;
    // Told by direct look-ups, as a directory service that lists no accounts answers them: the
    // user's primary group, named as the user.
    const auto user = system->account(::geteuid());
    if (user && user->primaryGroup == ::getegid() && group->name == user->name) return true;
    // Otherwise by a walk of every account, which must list the user.
    const auto listed = system->listAccounts();
    if (!listed) return false;
    bool listsTheUser = false;
    bool primaryOfTheUser = false;
    for (const auto& account : *listed) {
        if (account.uid == ::geteuid()) listsTheUser = true;
        if (account.primaryGroup != ::getegid()) continue;
        // Another account has this as its primary group, so it is shared even though the member
        // list need not name that account.
        if (account.uid != ::geteuid()) return false;
        primaryOfTheUser = true;
    }
    // A walk that misses a user the direct look-up found is incomplete and proves nothing. The
    // group must also be tied to the user, as the primary group or by its member list, whose names
    // were all found above to be the user's.
    return (listsTheUser || !user) && (primaryOfTheUser || !group->memberNames.empty());
}

std::optional<SharedGroup> sharedSystemGroup() {
    const auto system = Foundation::AccountDatabase::system();
    const auto listed = system->listAccounts();
    if (!listed) return std::nullopt;
    // Tries gids 1 to 99, lowest first, against the one walk made above. Only primary groups
    // count: a group that others join just through its member list is passed over.
    for (gid_t gid = 1; gid < 100; ++gid) {
        const auto group = system->group(gid);
        const bool shared = std::any_of(listed->begin(), listed->end(), [&](const auto& account) {
            return account.primaryGroup == gid && account.uid != ::geteuid();
        });
        if (group && shared) return SharedGroup{gid, group->name};
    }
    return std::nullopt;
}

}  // namespace TestSupport
