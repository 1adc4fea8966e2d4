#include "files/GroupWriters.h"

#include "Foundation/AccountDatabase.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace Foundation::detail {
namespace {

// One walk of every account, run on a thread of its own that nobody joins: a directory service may
// keep it waiting for ever, and a caller stops waiting at its deadline. The thread holds the walk
// and the database it asks, so it touches nothing that goes at exit; a walk still running then ends
// with the process.
struct AccountWalk : std::enable_shared_from_this<AccountWalk> {
    pid_t process = ::getpid();  // a child made by fork has the walk's state but not its thread
    Dispatch::Instant started;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::optional<std::vector<AccountDatabase::ListedAccount>> accounts;  // none: the walk failed

    static std::shared_ptr<AccountWalk> start(std::shared_ptr<const AccountDatabase> database, Dispatch::Instant now) {
        auto walk = std::make_shared<AccountWalk>();
        walk->started = now;
        try {
            std::thread([walk, database = std::move(database)] {
                auto accounts = database->listAccounts();
                const std::lock_guard lock(walk->mutex);
                walk->accounts = std::move(accounts);
                walk->done = true;
                walk->changed.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            walk->done = true;  // no thread for it: a walk that failed
        }
        return walk;
    }

    // Waits for the walk until `deadline` on `clock`; returns whether the walk ended. The wait is
    // woken by the clock at the deadline (a test's clock moves only when the test says), and by the
    // time itself should the clock's timer not run (a child made by fork has no timer thread).
    bool waitUntil(Dispatch::Instant deadline, Dispatch::Scheduler& clock) {
        std::unique_lock lock(mutex);
        if (done) return true;
        if (clock.now() >= deadline) return false;
        const auto expired = std::make_shared<bool>(false);  // guarded by `mutex`
        const auto wakeUp = clock.schedule(deadline, [walk = shared_from_this(), expired] {
            const std::lock_guard lock(walk->mutex);
            *expired = true;
            walk->changed.notify_all();
        });
        while (!done && !*expired) {
            const auto now = clock.now();
            if (now >= deadline) break;
            changed.wait_for(lock, std::min<Dispatch::Duration>(deadline - now, std::chrono::hours(1)));
        }
        const bool ended = done;
        lock.unlock();
        wakeUp->cancel();
        return ended;
    }
};

// What the direct look-ups tell of a group, or what is left for the walk to tell.
struct DirectAnswer {
    bool final = false;
    std::optional<std::string> writers;  // with `final`: the verdict
    std::string named;                   // `writable by group "<name>"`
    bool ownerIsMember = false;          // the owner's primary group, or listed by the group's entry
    bool ownerHasAccount = false;
};

class GroupMemberships {
public:
    static GroupMemberships& shared() {
        // Never destroyed: a program's last judgements may come from threads that outlive main.
        static GroupMemberships* const memberships = new GroupMemberships;
        return *memberships;
    }

    std::optional<std::string> writers(gid_t gid, uid_t owner, Dispatch::Instant deadline) {
        std::unique_lock lock(mutex_);
        const auto key = std::pair(gid, owner);
        if (const auto found = verdicts_.find(key); found != verdicts_.end()) return found->second;
        auto open = openQuestions_.find(key);
        if (open == openQuestions_.end()) {
            const DirectAnswer direct = lookUp(*database_, gid, owner);
            if (direct.final) return verdicts_.emplace(key, direct.writers).first->second;
            open = openQuestions_.emplace(key, direct).first;
        }
        const DirectAnswer direct = open->second;
        if (!walk_ || walk_->process != ::getpid()) walk_ = AccountWalk::start(database_, clock_->now());
        const std::shared_ptr<AccountWalk> walk = walk_;
        const std::shared_ptr<Dispatch::Scheduler> clock = clock_;
        const std::optional<Dispatch::Instant> end = end_;
        lock.unlock();
        // Callers without a deadline of their own wait, together, no longer than that from the
        // walk's start: a walk that never ends costs a process that once, not at every folder.
        if (deadline == Dispatch::Instant::max()) deadline = walk->started + accountWalkWithoutDeadline;
        if (end) deadline = std::min(deadline, *end);
        if (!walk->waitUntil(deadline, *clock)) {
            // Not kept: a later caller may wait longer for the same walk.
            return direct.named + ", whose members could not be told in time (a walk of every account did not end)";
        }
        const std::optional<std::string> verdict = judgeByWalk(direct, *walk, gid, owner);
        lock.lock();
        if (walk_ != walk) return verdict;  // another database meanwhile
        return verdicts_.emplace(key, verdict).first->second;
    }

    std::optional<Dispatch::Instant> endWaitsBy(Dispatch::Instant end) {
        const std::lock_guard lock(mutex_);
        const std::optional<Dispatch::Instant> replaced = end_;
        end_ = replaced ? std::min(end, *replaced) : end;
        return replaced;
    }

    void restoreWaitEnd(std::optional<Dispatch::Instant> end) {
        const std::lock_guard lock(mutex_);
        end_ = end;
    }

    Dispatch::Instant now() {
        const std::lock_guard lock(mutex_);
        return clock_->now();
    }

    void use(std::shared_ptr<const AccountDatabase> database, std::shared_ptr<Dispatch::Scheduler> clock) {
        const std::lock_guard lock(mutex_);
        database_ = database ? std::move(database) : AccountDatabase::system();
        clock_ = clock ? std::move(clock) : Dispatch::Scheduler::system();
        verdicts_.clear();
        openQuestions_.clear();
        walk_.reset();
    }

private:
    static DirectAnswer lookUp(const AccountDatabase& database, gid_t gid, uid_t owner) {
        DirectAnswer answer;
        const auto group = database.group(gid);
        if (!group) {
            answer.final = true;
            answer.writers = "writable by group " + std::to_string(gid) + ", which cannot be looked up";
            return answer;
        }
        answer.named = "writable by group \"" + group->name + "\"";
        const auto ownerAccount = database.account(owner);
        answer.ownerHasAccount = ownerAccount.has_value();
        bool unknownMember = false;
        for (const auto& name : group->memberNames) {
            if (ownerAccount && name == ownerAccount->name) {
                answer.ownerIsMember = true;
                continue;
            }
            const auto member = database.accountNamed(name);
            if (!member) {
                unknownMember = true;  // a member without an account: anyone could become it
            } else if (member->uid != owner) {
                answer.final = true;
                answer.writers = answer.named + ", which has other members";
                return answer;
            } else {
                answer.ownerIsMember = true;
            }
        }
        if (unknownMember) {
            answer.final = true;
            answer.writers = answer.named + ", whose members cannot all be looked up";
            return answer;
        }
        const bool ownersPrimary = ownerAccount && ownerAccount->primaryGroup == gid;
        answer.ownerIsMember = answer.ownerIsMember || ownersPrimary;
        // A user private group: the owner's primary group, named as the owner, listing nobody else.
        answer.final = ownersPrimary && group->name == ownerAccount->name;
        return answer;
    }

    // The verdict on a group the direct look-ups left open, from the accounts the walk listed.
    static std::optional<std::string> judgeByWalk(const DirectAnswer& direct, AccountWalk& walk, gid_t gid,
                                                  uid_t owner) {
        const std::lock_guard lock(walk.mutex);
        if (!walk.accounts) return direct.named + ", whose members cannot all be looked up";
        const auto& accounts = *walk.accounts;
        // A walk without the owner's own account lists not every account (a directory service that
        // does not enumerate): those whose primary group it is cannot all be known.
        if (direct.ownerHasAccount &&
            std::none_of(accounts.begin(), accounts.end(), [&](const auto& account) { return account.uid == owner; })) {
            return direct.named +
                   ", whose members cannot all be looked up (the account databases do not list "
                   "every account)";
        }
        bool ownerIsMember = direct.ownerIsMember;
        for (const auto& account : accounts) {
            if (account.primaryGroup != gid) continue;
            if (account.uid != owner) return direct.named + ", which has other members";
            ownerIsMember = true;
        }
        if (!ownerIsMember) return direct.named + ", which the owner is not a member of";
        return std::nullopt;
    }

    std::mutex mutex_;
    std::shared_ptr<const AccountDatabase> database_ = AccountDatabase::system();
    std::shared_ptr<Dispatch::Scheduler> clock_ = Dispatch::Scheduler::system();
    std::map<std::pair<gid_t, uid_t>, std::optional<std::string>> verdicts_;
    // What the direct look-ups left to the walk, by group and owner.
    std::map<std::pair<gid_t, uid_t>, DirectAnswer> openQuestions_;
    std::shared_ptr<AccountWalk> walk_;
    std::optional<Dispatch::Instant> end_;  // no wait goes past it
};

}  // namespace

std::optional<std::string> groupWriters(gid_t gid, uid_t owner, Dispatch::Instant deadline) {
    return GroupMemberships::shared().writers(gid, owner, deadline);
}

std::optional<Dispatch::Instant> endWaitsBy(Dispatch::Instant end) {
    return GroupMemberships::shared().endWaitsBy(end);
}

void restoreWaitEnd(std::optional<Dispatch::Instant> end) { GroupMemberships::shared().restoreWaitEnd(end); }

Dispatch::Instant judgementNow() { return GroupMemberships::shared().now(); }

void useAccountDatabase(std::shared_ptr<const AccountDatabase> database, std::shared_ptr<Dispatch::Scheduler> clock) {
    GroupMemberships::shared().use(std::move(database), std::move(clock));
}

}  // namespace Foundation::detail
