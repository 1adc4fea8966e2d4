#include "files/GroupWriters.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace Foundation::detail {
namespace {

using Account = AccountDatabase::Account;
using Group = AccountDatabase::Group;
using Accounts = std::vector<AccountDatabase::ListedAccount>;

// One look-up of the account databases, made on a thread of its own that nobody joins: a name
// service may keep it waiting for ever, and its callers stop waiting at their deadlines. The thread
// holds the look-up and the database it asks, so it touches nothing that goes at exit, and one still
// running then does not keep the program from ending. (The system's databases are asked in a process
// of their own, which ends with the program: no code of a name service runs in this one.)
// `Answer` is an optional: none is a look-up that cannot be answered.
template <typename Answer>
class LookUp : public std::enable_shared_from_this<LookUp<Answer>> {
public:
    explicit LookUp(Dispatch::Instant started) : started_(started) {}

    // Starts `ask` at `now` on a thread of its own. One that cannot be started, or that throws, is a
    // look-up that cannot be answered.
    static std::shared_ptr<LookUp> start(std::function<Answer()> ask, Dispatch::Instant now) {
        auto lookUp = std::make_shared<LookUp>(now);
        try {
            std::thread([lookUp, ask = std::move(ask)] {
                Answer answer;
                try {
                    answer = ask();
                } catch (...) { answer = Answer(); }
                const std::lock_guard lock(lookUp->mutex_);
                lookUp->answer_ = std::move(answer);
                lookUp->done_ = true;
                lookUp->changed_.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            const std::lock_guard lock(lookUp->mutex_);
            lookUp->done_ = true;
        }
        return lookUp;
    }

    Dispatch::Instant started() const { return started_; }

    // Returns whether the look-up has not answered and never will: it was started by the process
    // this one was forked from, whose thread the fork did not copy.
    bool isOrphaned() {
        const std::lock_guard lock(mutex_);
        return !done_ && process_ != ::getpid();
    }

    // Waits for the answer until `deadline` on `clock`; returns it, or none when it did not come in
    // time. The wait is woken by the clock at the deadline (a test's clock moves only when the test
    // says), and by the time itself should the clock's timer not run (a child made by fork has no
    // timer thread).
    std::optional<Answer> waitUntil(Dispatch::Instant deadline, Dispatch::Scheduler& clock) {
        std::unique_lock lock(mutex_);
        if (done_) return std::optional<Answer>(std::in_place, answer_);
        if (clock.now() >= deadline) return std::nullopt;
        const auto expired = std::make_shared<bool>(false);  // guarded by `mutex_`
        const auto wakeUp = clock.schedule(deadline, [lookUp = this->shared_from_this(), expired] {
            const std::lock_guard lock(lookUp->mutex_);
            *expired = true;
            lookUp->changed_.notify_all();
        });
        while (!done_ && !*expired) {
            const auto now = clock.now();
            if (now >= deadline) break;
            changed_.wait_for(lock, std::min<Dispatch::Duration>(deadline - now, std::chrono::hours(1)));
        }
        std::optional<Answer> answer;
        if (done_) answer.emplace(answer_);
        lock.unlock();
        wakeUp->cancel();
        return answer;
    }

private:
    const pid_t process_ = ::getpid();
    const Dispatch::Instant started_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    Answer answer_;
};

// A verdict on a group, and whether a look-up's deadline cut it short (it is then not kept).
struct Verdict {
    std::optional<std::string> writers;
    bool late = false;
};

// The look-ups a process made and the verdicts it came to.
class AccountLookUps {
public:
    static AccountLookUps& shared() {
        // Never destroyed: a program's last judgements may come from threads that outlive main.
        static AccountLookUps* const lookUps = new AccountLookUps;
        return *lookUps;
    }

    std::optional<std::string> writers(gid_t gid, uid_t owner, Dispatch::Instant deadline) {
        const auto key = std::pair(gid, owner);
        Asking asking;
        {
            const std::lock_guard lock(mutex_);
            if (const auto found = verdicts_.find(key); found != verdicts_.end()) return found->second;
            asking = askingNow();
        }
        Verdict verdict = judge(gid, owner, deadline, asking);
        // Not kept when cut short: a later caller may wait longer for the same look-ups.
        if (verdict.late) return std::move(verdict.writers);
        const std::lock_guard lock(mutex_);
        if (generation_ != asking.generation) return std::move(verdict.writers);  // another database meanwhile
        return verdicts_.emplace(key, std::move(verdict.writers)).first->second;
    }

    std::optional<Account> account(uid_t uid, Dispatch::Instant deadline) {
        Asking asking;
        {
            const std::lock_guard lock(mutex_);
            asking = askingNow();
        }
        return accountOf(uid, deadline, asking).value_or(std::nullopt);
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
        ++generation_;
        verdicts_.clear();
        groups_.clear();
        accounts_.clear();
        accountsNamed_.clear();
        walk_.reset();
    }

private:
    // What a judgement waits on, as it was when it began.
    struct Asking {
        std::shared_ptr<Dispatch::Scheduler> clock;
        std::optional<Dispatch::Instant> end;  // no wait goes past it
        unsigned generation = 0;
    };

    Asking askingNow() const { return {clock_, end_, generation_}; }

    // The verdict on group `gid` of a folder of `owner`'s, from direct look-ups where they tell, from
    // a walk of every account otherwise.
    Verdict judge(gid_t gid, uid_t owner, Dispatch::Instant deadline, const Asking& asking) {
        // A look-up that did not answer in time is one that cannot be answered.
        const auto group = waitFor(
            begin(groups_, gid, asking, [gid](const auto& database) { return database.group(gid); }), deadline, asking);
        if (!group || !*group) {
            return {"writable by group " + std::to_string(gid) + ", which cannot be looked up", !group};
        }
        const std::string named = "writable by group \"" + (*group)->name + "\"";
        const auto ownerAnswer = accountOf(owner, deadline, asking);
        bool late = !ownerAnswer;
        const std::optional<Account> ownerAccount = ownerAnswer.value_or(std::nullopt);
        bool ownerIsMember = false;
        bool unknownMember = false;
        for (const auto& name : (*group)->memberNames) {
            if (ownerAccount && name == ownerAccount->name) {
                ownerIsMember = true;
                continue;
            }
            const auto member = waitFor(begin(accountsNamed_, name, asking,
                                              [name](const auto& database) { return database.accountNamed(name); }),
                                        deadline, asking);
            late = late || !member;
            if (!member || !*member) {
                unknownMember = true;  // a member without an account: anyone could become it
            } else if ((*member)->uid != owner) {
                return {named + ", which has other members"};
            } else {
                ownerIsMember = true;
            }
        }
        if (unknownMember || late) return {named + ", whose members cannot all be looked up", late};
        const bool ownersPrimary = ownerAccount && ownerAccount->primaryGroup == gid;
        // A user private group: the owner's primary group, named as the owner, listing nobody else.
        if (ownersPrimary && (*group)->name == ownerAccount->name) return {};
        const auto accounts = waitFor(
            begin(walk_, asking, [](const auto& database) { return database.listAccounts(); }), deadline, asking);
        if (!accounts) {
            return {named + ", whose members could not be told in time (a walk of every account did not end)", true};
        }
        if (!*accounts) return {named + ", whose members cannot all be looked up"};
        return {judgeByWalk(named, **accounts, gid, owner, ownerAccount.has_value(), ownerIsMember || ownersPrimary)};
    }

    std::optional<std::optional<Account>> accountOf(uid_t uid, Dispatch::Instant deadline, const Asking& asking) {
        return waitFor(begin(accounts_, uid, asking, [uid](const auto& database) { return database.account(uid); }),
                       deadline, asking);
    }

    // The verdict on a group the direct look-ups left open, from the accounts a walk listed.
    static std::optional<std::string> judgeByWalk(const std::string& named, const Accounts& accounts, gid_t gid,
                                                  uid_t owner, bool ownerHasAccount, bool ownerIsMember) {
        // A walk without the owner's own account lists not every account (a directory service that
        // does not enumerate): those whose primary group it is cannot all be known.
        if (ownerHasAccount &&
            std::none_of(accounts.begin(), accounts.end(), [&](const auto& account) { return account.uid == owner; })) {
            return named +
                   ", whose members cannot all be looked up (the account databases do not list "
                   "every account)";
        }
        for (const auto& account : accounts) {
            if (account.primaryGroup != gid) continue;
            if (account.uid != owner) return named + ", which has other members";
            ownerIsMember = true;
        }
        if (!ownerIsMember) return named + ", which the owner is not a member of";
        return std::nullopt;
    }

    // Returns the look-up `question` kept in `slot`, started now when there is none (or when the
    // process this one was forked from started it); null when another database was given meanwhile.
    template <typename Answer, typename Question>
    std::shared_ptr<LookUp<Answer>> begin(std::shared_ptr<LookUp<Answer>>& slot, const Asking& asking,
                                          Question question) {
        const std::lock_guard lock(mutex_);
        return started(slot, asking, std::move(question));
    }

    // As above, for the look-up of `key` kept in `made`.
    template <typename Answer, typename Key, typename Question>
    std::shared_ptr<LookUp<Answer>> begin(std::map<Key, std::shared_ptr<LookUp<Answer>>, std::less<>>& made,
                                          const Key& key, const Asking& asking, Question question) {
        const std::lock_guard lock(mutex_);
        return started(made[key], asking, std::move(question));
    }

    template <typename Answer, typename Question>
    std::shared_ptr<LookUp<Answer>> started(std::shared_ptr<LookUp<Answer>>& slot, const Asking& asking,
                                            Question question) {
        if (generation_ != asking.generation) return nullptr;
        if (!slot || slot->isOrphaned()) {
            slot =
                LookUp<Answer>::start([database = database_, question] { return question(*database); }, clock_->now());
        }
        return slot;
    }

    // Returns the answer of `lookUp`, or none when it did not come by `deadline` (a look-up of a
    // database given no more cannot be answered). Callers without a deadline of their own wait,
    // together, no longer than `lookUpWithoutDeadline` from the look-up's start: one that never
    // answers costs a process that once, not at every folder.
    template <typename Answer>
    static std::optional<Answer> waitFor(const std::shared_ptr<LookUp<Answer>>& lookUp, Dispatch::Instant deadline,
                                         const Asking& asking) {
        if (!lookUp) return Answer();
        if (deadline == Dispatch::Instant::max()) deadline = lookUp->started() + lookUpWithoutDeadline;
        if (asking.end) deadline = std::min(deadline, *asking.end);
        return lookUp->waitUntil(deadline, *asking.clock);
    }

    std::mutex mutex_;
    std::shared_ptr<const AccountDatabase> database_ = AccountDatabase::system();
    std::shared_ptr<Dispatch::Scheduler> clock_ = Dispatch::Scheduler::system();
    std::optional<Dispatch::Instant> end_;
    unsigned generation_ = 0;  // counts the databases given
    std::map<std::pair<gid_t, uid_t>, std::optional<std::string>> verdicts_;
    std::map<gid_t, std::shared_ptr<LookUp<std::optional<Group>>>, std::less<>> groups_;
    std::map<uid_t, std::shared_ptr<LookUp<std::optional<Account>>>, std::less<>> accounts_;
    std::map<std::string, std::shared_ptr<LookUp<std::optional<Account>>>, std::less<>> accountsNamed_;
    std::shared_ptr<LookUp<std::optional<Accounts>>> walk_;
};

}  // namespace

std::optional<std::string> groupWriters(gid_t gid, uid_t owner, Dispatch::Instant deadline) {
    return AccountLookUps::shared().writers(gid, owner, deadline);
}

std::optional<AccountDatabase::Account> account(uid_t uid, Dispatch::Instant deadline) {
    return AccountLookUps::shared().account(uid, deadline);
}

std::optional<Dispatch::Instant> endWaitsBy(Dispatch::Instant end) { return AccountLookUps::shared().endWaitsBy(end); }

void restoreWaitEnd(std::optional<Dispatch::Instant> end) { AccountLookUps::shared().restoreWaitEnd(end); }

Dispatch::Instant judgementNow() { return AccountLookUps::shared().now(); }

void useAccountDatabase(std::shared_ptr<const AccountDatabase> database, std::shared_ptr<Dispatch::Scheduler> clock) {
    AccountLookUps::shared().use(std::move(database), std::move(clock));
}

}  // namespace Foundation::detail
