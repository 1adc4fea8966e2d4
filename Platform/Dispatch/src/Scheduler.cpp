/*
 * Deadlines are kept in ordered sets, and their actions run either on a timer thread or when a
 * manual clock is moved. Each ScheduledAction gives up its function once, to take() or to
 * cancel(), so it runs at most once. A cancelled entry stays in its set until its deadline is
 * reached, which is why the counts ask isPending(). Actions run with the scheduler's mutex
 * released, so they can schedule or cancel others.
 */
#include "Dispatch/Scheduler.h"

#include <time.h>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "Dispatch/Abort.h"

namespace Dispatch {

MonotonicClock::time_point MonotonicClock::now() noexcept {
    timespec ts{};
    // This clock goes on counting while the system is suspended, so time asleep counts towards a
    // deadline.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

Duration fromSeconds(double seconds) noexcept {
    // The negated test also sends NaN to zero, which seconds <= 0 would let through.
    if (!(seconds > 0)) return Duration::zero();
    const double nanos = seconds * 1e9;
    // Compared as doubles before the conversion, since an out-of-range value has no valid integer
    // result. With a 64-bit count, 1e10 seconds is 1e19 nanoseconds, above about 9.22e18, and
    // gives Duration::max(); so does infinity.
    if (nanos >= static_cast<double>(std::numeric_limits<Duration::rep>::max())) return Duration::max();
    return Duration(static_cast<Duration::rep>(std::llround(nanos)));
}

Instant deadlineAfter(Instant now, Duration delay) noexcept {
    if (delay <= Duration::zero()) return now;
    // Compares with the room left, because adding first could overflow. With a maximum of 100 and
    // now at 90, a delay of 20 exceeds the 10 left and gives the maximum.
    if (delay > Instant::max() - now) return Instant::max();
    return now + delay;
}

double toSeconds(Duration duration) noexcept { return std::chrono::duration<double>(duration).count(); }

void ScheduledAction::cancel() noexcept {
    // Declared outside the locked block so that the function's captures are destroyed after
    // unlocking; their destructors may then call back into this action.
    std::function<void()> released;
    {
        std::lock_guard lock(mutex_);
        // An action already taken keeps cancelled_ false: cancelling after the start changes
        // nothing.
        if (!action_) return;
        cancelled_.store(true);
        released = std::move(action_);
        action_ = nullptr;
    }
}

bool ScheduledAction::isPending() const noexcept {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(action_);
}

std::function<void()> ScheduledAction::take() noexcept {
    std::lock_guard lock(mutex_);
    std::function<void()> taken = std::move(action_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly for
    // isPending() and later takes.
    action_ = nullptr;
    return taken;
}

std::shared_ptr<ScheduledAction> Scheduler::scheduleAfter(Duration delay, std::function<void()> action) {
    return schedule(deadlineAfter(now(), delay), std::move(action));
}

namespace {

struct Entry {
    Instant deadline;
    std::uint64_t sequence;
    std::shared_ptr<ScheduledAction> action;
    bool operator<(const Entry& other) const {
        // The sequence number makes equal deadlines run in the order scheduled, and keeps the set
        // from dropping one of them as a duplicate.
        return deadline != other.deadline ? deadline < other.deadline : sequence < other.sequence;
    }
};

void runTaken(const std::shared_ptr<ScheduledAction>& action, std::size_t& ran) {
    // A cancelled action yields an empty function and is not counted in ran.
    if (auto work = action->take()) {
        work();
        ++ran;
    }
}

// The real scheduler: one detached timer thread, started on first use, living until exit.
class SystemScheduler final : public Scheduler {
public:
    Instant now() const override { return MonotonicClock::now(); }

    std::shared_ptr<ScheduledAction> schedule(Instant deadline, std::function<void()> action) override {
        auto handle = std::make_shared<ScheduledAction>(std::move(action));
        std::lock_guard lock(mutex_);
        entries_.insert(Entry{deadline, nextSequence_++, handle});
        // Tested under the mutex, so racing first calls start a single thread. That thread waits
        // for the mutex in loop() until this call returns.
        if (!started_) {
            started_ = true;
            std::thread([this] { loop(); }).detach();
        }
        // The new entry may be due before the one the thread sleeps for; once woken, it looks at
        // the front again.
        wake_.notify_one();
        return handle;
    }

    std::size_t runDue() override {
        std::vector<std::shared_ptr<ScheduledAction>> due;
        {
            std::lock_guard lock(mutex_);
            const Instant current = now();
            // Due entries are gathered under the lock and run after it. One cancelled by an
            // earlier action of the same batch is still skipped, as take() finds nothing.
            while (!entries_.empty() && entries_.begin()->deadline <= current) {
                due.push_back(entries_.begin()->action);
                entries_.erase(entries_.begin());
            }
        }
        std::size_t ran = 0;
        for (const auto& action : due) runTaken(action, ran);
        return ran;
    }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (entries_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const Instant deadline = entries_.begin()->deadline;
            const Instant current = now();
            if (deadline > current) {
                // An early or spurious wake-up is harmless: the loop reads the clock and the first
                // entry afresh.
                wake_.wait_for(lock, deadline - current);
                continue;
            }
            auto action = entries_.begin()->action;
            entries_.erase(entries_.begin());
            lock.unlock();
            std::size_t ran = 0;
            runTaken(action, ran);
            // Releases the handle before the mutex is taken again, so that its destruction never
            // happens under the lock.
            action.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::set<Entry> entries_;
    std::uint64_t nextSequence_ = 0;
    bool started_ = false;
};

}  // namespace

std::shared_ptr<Scheduler> Scheduler::system() {
    // Leaked on purpose: queues and timers may still use it while static objects are destroyed.
    static const auto* instance = new std::shared_ptr<Scheduler>(std::make_shared<SystemScheduler>());
    return *instance;
}

struct ManualScheduler::State {
    mutable std::mutex mutex;
    mutable std::condition_variable_any scheduled;  // told of every action scheduled
    Instant now;
    std::set<Entry> entries;
    std::uint64_t nextSequence = 0;
    std::function<void()> afterEachAction;
};

ManualScheduler::ManualScheduler(Instant start) : state_(std::make_shared<State>()) { state_->now = start; }

ManualScheduler::~ManualScheduler() = default;

Instant ManualScheduler::now() const {
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

std::shared_ptr<ScheduledAction> ManualScheduler::schedule(Instant deadline, std::function<void()> action) {
    auto handle = std::make_shared<ScheduledAction>(std::move(action));
    {
        std::lock_guard lock(state_->mutex);
        state_->entries.insert(Entry{deadline, state_->nextSequence++, handle});
    }
    state_->scheduled.notify_all();
    return handle;
}

// Takes the earliest entry afresh each round, so work scheduled by an action runs in the same call
// if it falls within the target. With entries at 10 and 20 and a target of 30, an action at 10
// that schedules one for 15 gives 10, 15, 20, and then the clock moves to 30.
std::size_t ManualScheduler::runUntil(Instant target) {
    std::size_t ran = 0;
    for (;;) {
        std::shared_ptr<ScheduledAction> action;
        std::function<void()> hook;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->entries.empty() || state_->entries.begin()->deadline > target) {
                if (target > state_->now) state_->now = target;
                return ran;
            }
            const Entry& first = *state_->entries.begin();
            // The clock never goes back: an entry due at 5 runs at 8 if the clock already shows 8.
            if (first.deadline > state_->now) state_->now = first.deadline;
            action = first.action;
            state_->entries.erase(state_->entries.begin());
            // Copied before the action runs, so a hook replaced by that action takes effect from
            // the next one.
            hook = state_->afterEachAction;
        }
        const std::size_t before = ran;
        runTaken(action, ran);
        if (ran != before && hook) hook();
    }
}

std::size_t ManualScheduler::runDue() { return runUntil(now()); }

void ManualScheduler::advance(Duration by) {
    if (by < Duration::zero()) abortWithMessage("ManualScheduler: advance(by:) with a negative duration");
    runUntil(now() + by);
}

void ManualScheduler::advance(Instant to) {
    if (to < now()) abortWithMessage("ManualScheduler: advance(to:) an instant before now");
    runUntil(to);
}

std::size_t ManualScheduler::runAll(Duration limit) {
    // The end is fixed at the start, so work that keeps rescheduling itself cannot hold this loop
    // forever if each step moves time on. From 0 with a limit of 10, an action repeating at 3, 6,
    // 9 and 12 stops after 9, and the clock stays at 9.
    const Instant end = now() + limit;
    std::size_t ran = 0;
    while (auto next = nextDeadline()) {
        if (*next > end) break;
        ran += runUntil(std::max(*next, now()));
    }
    return ran;
}

std::size_t ManualScheduler::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    std::size_t count = 0;
    for (const auto& entry : state_->entries) count += entry.action->isPending() ? 1 : 0;
    return count;
}

bool ManualScheduler::waitForPending(std::size_t count, std::stop_token stop) const {
    std::unique_lock lock(state_->mutex);
    // The condition is tested before any wait. A stop request ends the wait, and the result is
    // then false unless enough actions are pending.
    return state_->scheduled.wait(lock, stop, [&] {
        std::size_t pending = 0;
        for (const auto& entry : state_->entries) pending += entry.action->isPending() ? 1 : 0;
        return pending >= count;
    });
}

std::optional<Instant> ManualScheduler::nextDeadline() const {
    std::lock_guard lock(state_->mutex);
    for (const auto& entry : state_->entries) {
        // Entries are in deadline order, so the first one not cancelled or taken is the earliest.
        if (entry.action->isPending()) return entry.deadline;
    }
    return std::nullopt;
}

void ManualScheduler::setAfterEachAction(std::function<void()> hook) {
    std::lock_guard lock(state_->mutex);
    state_->afterEachAction = std::move(hook);
}

}  // namespace Dispatch
