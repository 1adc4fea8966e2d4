#include "files/GroupWriters.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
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

// A look-up as the queue that starts it sees it.
class QueuedLookUp {
public:
    virtual ~QueuedLookUp() = default;
    // Asks the databases and keeps the answer (on the queue's thread).
    virtual void run() = 0;
    // Keeps the answer of a look-up that cannot be answered, without asking.
    virtual void abandon() = 0;
};

// Starts the look-ups of a process, each on a thread that nobody joins (a name service may keep it
// waiting for ever, and its callers stop waiting at their deadlines), no more than
// `mostLookUpsAtOnce` at once: one asked for beyond them waits, in the order asked, until a thread
// has ended its look-up and takes it. A thread holds the queue and its look-ups, so it touches
// nothing that goes at exit, and one still running then does not keep the program from ending.
// (The system's databases are asked in a process of their own, which ends with the program: no
// code of a name service runs in this one.)
class LookUpQueue : public std::enable_shared_from_this<LookUpQueue> {
public:
    void start(std::shared_ptr<QueuedLookUp> lookUp) {
        {
            const std::lock_guard lock(mutex_);
            if (running_ == mostLookUpsAtOnce) {
                waiting_.push_back(std::move(lookUp));
                return;
            }
            ++running_;
        }
        launch(std::move(lookUp));
    }

    // Returns whether the queue was made by this process (not by the one it was forked from, whose
    // threads the fork did not copy).
    bool isThisProcess() const { return process_ == ::getpid(); }

private:
    // Runs `lookUp`, then those waiting, on a thread of its own. A look-up whose thread cannot be
    // started cannot be answered; the next waiting one is tried in its place.
    void launch(std::shared_ptr<QueuedLookUp> lookUp) {
        while (lookUp) {
            try {
                std::thread([queue = shared_from_this(), lookUp]() mutable {
                    while (lookUp) {
                        lookUp->run();
                        lookUp = queue->next();
                    }
                }).detach();
                return;
            } catch (const std::system_error&) {
                lookUp->abandon();
                lookUp = next();
            }
        }
    }

    // Returns the look-up to run next on a thread whose look-up has ended; none (and one thread
    // less) when none waits.
    std::shared_ptr<QueuedLookUp> next() {
        const std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            --running_;
            return nullptr;
        }
        auto lookUp = std::move(waiting_.front());
        waiting_.pop_front();
        return lookUp;
    }

    const pid_t process_ = ::getpid();
    std::mutex mutex_;
    int running_ = 0;
    std::deque<std::shared_ptr<QueuedLookUp>> waiting_;
};

// One look-up of the account databases, started by a `LookUpQueue`. `Answer` is an optional: none is
// a look-up that cannot be answered.
template <typename Answer>
class LookUp final : public QueuedLookUp, public std::enable_shared_from_this<LookUp<Answer>> {
public:
    LookUp(std::function<Answer()> ask, Dispatch::Instant asked) : ask_(std::move(ask)), asked_(asked) {}

    // Returns a look-up already answered with `answer`.
    static std::shared_ptr<LookUp> answered(Answer answer, Dispatch::Instant now) {
        auto lookUp = std::make_shared<LookUp>(nullptr, now);
        lookUp->keep(std::move(answer));
        return lookUp;
    }

    void run() override {
        Answer answer;
        try {
            answer = ask_();
        } catch (...) { answer = Answer(); }
        keep(std::move(answer));
    }

    void abandon() override { keep(Answer()); }

    // When the look-up was first asked for (it may have begun later, once the queue had room).
    Dispatch::Instant asked() const { return asked_; }

    // Returns whether the look-up has not answered and never will: it was asked for by the process
    // this one was forked from, whose threads the fork did not copy.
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
    void keep(Answer answer) {
        const std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
        done_ = true;
        ask_ = nullptr;  // what it asked is no longer held
        changed_.notify_all();
    }

    std::function<Answer()> ask_;
    const pid_t process_ = ::getpid();
    const Dispatch::Instant asked_;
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
        Judgement judgement;
        {
            const std::lock_guard lock(mutex_);
            if (const auto found = verdicts_.find(key); found != verdicts_.end()) return found->second;
            judgement = judgementNow(deadline);
        }
        Verdict verdict = judge(gid, owner, judgement);
        // Not kept when cut short: a later caller may wait longer for the same look-ups.
        if (verdict.late) return std::move(verdict.writers);
        const std::lock_guard lock(mutex_);
        if (generation_ != judgement.generation) return std::move(verdict.writers);  // another database meanwhile
        return verdicts_.emplace(key, std::move(verdict.writers)).first->second;
    }

    std::optional<Account> account(uid_t uid, Dispatch::Instant deadline) {
        Judgement judgement;
        {
            const std::lock_guard lock(mutex_);
            judgement = judgementNow(deadline);
        }
        return accountOf(uid, judgement).value_or(std::nullopt);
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
        // The look-ups of the databases given before (a test's held for ever) take no room from these.
        queue_ = std::make_shared<LookUpQueue>();
        verdicts_.clear();
        groups_.clear();
        accounts_.clear();
        accountsNamed_.clear();
        walk_.reset();
    }

private:
    // What one judgement (or one look-up of an account) waits on, as it was when it began.
    struct Judgement {
        std::shared_ptr<Dispatch::Scheduler> clock;
        Dispatch::Instant started;
        Dispatch::Instant deadline;            // the caller's; `Instant::max()`: none
        std::optional<Dispatch::Instant> end;  // no wait goes past it (`endWaitsBy`)
        unsigned generation = 0;

        // Returns when the wait for a look-up first asked for at `asked` ends.
        Dispatch::Instant endOfWait(Dispatch::Instant asked) const {
            Dispatch::Instant ends = deadline;
            // Without a deadline, from the judgement's start; or from the look-up's, so that one that
            // never answers costs a process those two seconds once, not at every folder.
            if (ends == Dispatch::Instant::max()) ends = std::min(started, asked) + lookUpWithoutDeadline;
            return end ? std::min(ends, *end) : ends;
        }
    };

    Judgement judgementNow(Dispatch::Instant deadline) const {
        return {clock_, clock_->now(), deadline, end_, generation_};
    }

    // The verdict on group `gid` of a folder of `owner`'s, from direct look-ups where they tell, from
    // a walk of every account otherwise. A look-up that did not answer in time is one that cannot be
    // answered, and the judgement ends there.
    Verdict judge(gid_t gid, uid_t owner, const Judgement& judgement) {
        const auto group = waitFor(
            begin(groups_, gid, judgement, [gid](const auto& database) { return database.group(gid); }), judgement);
        if (!group || !*group) {
            return {"writable by group " + std::to_string(gid) + ", which cannot be looked up", !group};
        }
        const std::string named = "writable by group \"" + (*group)->name + "\"";
        const std::string notAllLookedUp = named + ", whose members cannot all be looked up";
        const auto ownerAnswer = accountOf(owner, judgement);
        if (!ownerAnswer) return {notAllLookedUp, true};
        const std::optional<Account>& ownerAccount = *ownerAnswer;
        bool ownerIsMember = false;
        // Up to the first member that is not the owner under another name: whatever follows cannot
        // make the group the owner's alone.
        for (const auto& name : (*group)->memberNames) {
            if (ownerAccount && name == ownerAccount->name) {
                ownerIsMember = true;
                continue;
            }
            const auto member = waitFor(begin(accountsNamed_, name, judgement,
                                              [name](const auto& database) { return database.accountNamed(name); }),
                                        judgement);
            if (!member) return {notAllLookedUp, true};
            if (!*member) return {notAllLookedUp};  // a member without an account: anyone could become it
            if ((*member)->uid != owner) return {named + ", which has other members"};
            ownerIsMember = true;
        }
        const bool ownersPrimary = ownerAccount && ownerAccount->primaryGroup == gid;
        // A user private group: the owner's primary group, named as the owner, listing nobody else.
        if (ownersPrimary && (*group)->name == ownerAccount->name) return {};
        const auto accounts =
            waitFor(begin(walk_, judgement, [](const auto& database) { return database.listAccounts(); }), judgement);
        if (!accounts) {
            return {named + ", whose members could not be told in time (a walk of every account did not end)", true};
        }
        if (!*accounts) return {notAllLookedUp};
        return {judgeByWalk(named, **accounts, gid, owner, ownerAccount.has_value(), ownerIsMember || ownersPrimary)};
    }

    std::optional<std::optional<Account>> accountOf(uid_t uid, const Judgement& judgement) {
        return waitFor(begin(accounts_, uid, judgement, [uid](const auto& database) { return database.account(uid); }),
                       judgement);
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

    // Returns the look-up `question` kept in `slot`, asked for now when there is none (or when the
    // process this one was forked from asked for it); null when there is none and the judgement's
    // end has passed. A look-up of a database given no more is one answered with none.
    template <typename Answer, typename Question>
    std::shared_ptr<LookUp<Answer>> begin(std::shared_ptr<LookUp<Answer>>& slot, const Judgement& judgement,
                                          Question question) {
        const std::lock_guard lock(mutex_);
        return started(slot, judgement, std::move(question));
    }

    // As above, for the look-up of `key` kept in `made`.
    template <typename Answer, typename Key, typename Question>
    std::shared_ptr<LookUp<Answer>> begin(std::map<Key, std::shared_ptr<LookUp<Answer>>, std::less<>>& made,
                                          const Key& key, const Judgement& judgement, Question question) {
        const std::lock_guard lock(mutex_);
        if (generation_ != judgement.generation) return LookUp<Answer>::answered(Answer(), clock_->now());
        const auto found = made.find(key);
        if (found != made.end()) return started(found->second, judgement, std::move(question));
        std::shared_ptr<LookUp<Answer>> slot;
        auto lookUp = started(slot, judgement, std::move(question));
        if (lookUp) made.emplace(key, lookUp);
        return lookUp;
    }

    template <typename Answer, typename Question>
    std::shared_ptr<LookUp<Answer>> started(std::shared_ptr<LookUp<Answer>>& slot, const Judgement& judgement,
                                            Question question) {
        const Dispatch::Instant now = clock_->now();
        if (generation_ != judgement.generation) return LookUp<Answer>::answered(Answer(), now);
        if (slot && !slot->isOrphaned()) return slot;
        // Begun only while the judgement may still wait for it.
        if (now >= judgement.endOfWait(now)) return nullptr;
        if (!queue_->isThisProcess()) queue_ = std::make_shared<LookUpQueue>();
        slot = std::make_shared<LookUp<Answer>>([database = database_, question] { return question(*database); }, now);
        queue_->start(slot);
        return slot;
    }

    // Returns the answer of `lookUp`, or none when it did not come by the judgement's end (or was
    // never begun).
    template <typename Answer>
    static std::optional<Answer> waitFor(const std::shared_ptr<LookUp<Answer>>& lookUp, const Judgement& judgement) {
        if (!lookUp) return std::nullopt;
        return lookUp->waitUntil(judgement.endOfWait(lookUp->asked()), *judgement.clock);
    }

    std::mutex mutex_;
    std::shared_ptr<const AccountDatabase> database_ = AccountDatabase::system();
    std::shared_ptr<Dispatch::Scheduler> clock_ = Dispatch::Scheduler::system();
    std::optional<Dispatch::Instant> end_;
    unsigned generation_ = 0;  // counts the databases given
    std::shared_ptr<LookUpQueue> queue_ = std::make_shared<LookUpQueue>();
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
