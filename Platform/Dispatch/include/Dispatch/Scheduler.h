#pragma once
// Scheduler: the clock and timer source behind every delayed piece of work.
//
// `Scheduler::system()` is the real one: monotonic time that keeps counting while the machine sleeps
// (CLOCK_BOOTTIME), with one timer thread that runs due actions. `ManualScheduler` is the test double:
// virtual time that moves only when a test calls `advance`; due actions run on the advancing thread in
// deadline order, and actions with equal deadlines in the order they were scheduled. Nothing sleeps.
// Actions given to a scheduler must be short (queues use them only to enqueue work); they never run
// while a scheduler lock is held, so they may schedule or cancel freely. All members are thread-safe.
//
//     auto clock = std::make_shared<Dispatch::ManualScheduler>();
//     auto pending = clock->scheduleAfter(std::chrono::seconds(2), [] { /* ... */ });
//     clock->advance(std::chrono::seconds(2));   // runs it

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace Dispatch {

// Duration: every delay in Dispatch, in nanoseconds (std::chrono durations convert implicitly).
using Duration = std::chrono::nanoseconds;

// MonotonicClock: time since boot, including time spent suspended.
struct MonotonicClock {
    using duration = Duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MonotonicClock, duration>;
    static constexpr bool is_steady = true;
    // Returns the current monotonic time.
    static time_point now() noexcept;
};

// Instant: a point on a scheduler's timeline (real or virtual).
using Instant = MonotonicClock::time_point;

// fromSeconds
// Returns `seconds` as a Duration, rounded to the nearest nanosecond; NaN and negative values give zero.
Duration fromSeconds(double seconds) noexcept;

// deadlineAfter
// Returns `now` plus `delay`: a negative delay counts as none, and a delay reaching past the last
// representable instant (such as `fromSeconds` of a huge number) gives that instant instead of overflowing.
Instant deadlineAfter(Instant now, Duration delay) noexcept;

// toSeconds
// Returns `duration` in seconds.
double toSeconds(Duration duration) noexcept;

// ScheduledAction
// The handle of one scheduled action. `cancel()` stops it if it has not started and releases its closure
// at once; cancelling after it started (or twice) does nothing.
class ScheduledAction {
public:
    explicit ScheduledAction(std::function<void()> action) : action_(std::move(action)) {}
    ScheduledAction(const ScheduledAction&) = delete;
    ScheduledAction& operator=(const ScheduledAction&) = delete;

    // Cancels the action if it has not started yet.
    void cancel() noexcept;
    // Returns whether `cancel()` was called before the action started.
    bool isCancelled() const noexcept { return cancelled_.load(); }
    // Returns whether the action is neither cancelled nor started.
    bool isPending() const noexcept;

    // Claims the action for running: returns it, or an empty function when cancelled or already claimed.
    // Schedulers call this; nobody else should.
    std::function<void()> take() noexcept;

private:
    mutable std::mutex mutex_;
    std::function<void()> action_;
    std::atomic<bool> cancelled_{false};
};

// Scheduler
// The clock-and-timer interface queues use for delayed work.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Returns the scheduler's current time.
    virtual Instant now() const = 0;

    // Arranges for `action` to run once at or after `deadline`. A deadline in the past is due at once
    // (the real scheduler runs it promptly; the manual one at its next `advance` or `runDue`).
    virtual std::shared_ptr<ScheduledAction> schedule(Instant deadline, std::function<void()> action) = 0;

    // Runs, on the calling thread, every action that is due now; returns how many ran.
    virtual std::size_t runDue() = 0;

    // Returns `schedule(now() + delay, action)`; a negative delay counts as zero.
    std::shared_ptr<ScheduledAction> scheduleAfter(Duration delay, std::function<void()> action);

    // Returns the process-wide real scheduler (monotonic time, one timer thread started on first use).
    static std::shared_ptr<Scheduler> system();
};

// ManualScheduler
// Virtual time for tests: starts at `start` (the zero instant by default) and moves only in `advance`.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Instant start = Instant{});
    ~ManualScheduler() override;

    Instant now() const override;
    std::shared_ptr<ScheduledAction> schedule(Instant deadline, std::function<void()> action) override;
    // Runs the actions whose deadline is not after now(), including ones they schedule for now().
    std::size_t runDue() override;

    // Moves time forward by `by`, running each action that falls due on the way at its own deadline
    // (now() equals that deadline while it runs). Aborts when `by` is negative.
    void advance(Duration by);
    // Moves time forward to `to` in the same way. Aborts when `to` is before now().
    void advance(Instant to);
    // Advances to the latest pending deadline (repeatedly, while actions keep scheduling later ones),
    // up to `limit` from now; returns how many actions ran.
    std::size_t runAll(Duration limit = std::chrono::hours(24 * 365));

    // Returns how many scheduled actions are still pending (not run, not cancelled).
    std::size_t pendingCount() const;
    // Returns the earliest pending deadline, if any.
    std::optional<Instant> nextDeadline() const;
    // Blocks until at least `count` scheduled actions are pending, or until `stop` is requested (the
    // work another thread was expected to wait on this clock ended without waiting); returns whether
    // they are pending. For a test that moves time once the code under test waits.
    bool waitForPending(std::size_t count, std::stop_token stop = {}) const;

    // Installs a hook called after each action run by `advance`/`runDue` (the main queue's test scope
    // uses it to run the work an action enqueued before time moves on). Empty removes it.
    void setAfterEachAction(std::function<void()> hook);

private:
    struct State;
    std::size_t runUntil(Instant target);
    std::shared_ptr<State> state_;
};

}  // namespace Dispatch
