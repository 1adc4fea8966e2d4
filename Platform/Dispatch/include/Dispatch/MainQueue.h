#pragma once
// MainQueue: the program's run loop on the main thread. Programs call `run()` (until `stop()`); tests
// drive it on the test thread with `drain()` (run what is ready now) and `runUntilIdle()` (run until
// nothing is ready, firing delayed work that is due on the queue's scheduler as it goes).
// `MainQueueTestScope` installs a ManualScheduler into the main queue for one test and clears leftover
// work at both ends; with it, `scheduler().advance(…)` also runs the main-queue work each due timer
// enqueued before time moves on, so delayed main-queue work behaves as on a real run loop.
//
//     Dispatch::MainQueueTestScope scope;
//     Dispatch::MainQueue::shared()->asyncAfter(std::chrono::seconds(1), [] { tick(); });
//     scope.scheduler().advance(std::chrono::seconds(1));   // tick() ran

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "Dispatch/Queue.h"

namespace Dispatch {

class MainQueue final : public Queue {
public:
    // Returns the process's main queue.
    static const std::shared_ptr<MainQueue>& shared();

    void async(Work work) override;
    using Queue::async;
    // Returns whether the calling thread is the main thread or is running main-queue work.
    bool isCurrent() const override;

    // Runs the work that was already submitted when called (work it submits waits for the next call).
    // Returns how many items ran.
    std::size_t drain();
    // Runs due delayed work and submitted work until neither is left; returns how many items ran.
    std::size_t runUntilIdle();
    // Runs the loop, waiting for work, until `stop()` is called.
    void run();
    // Makes `run()` return after the item it is running.
    void stop();
    // Returns how many submitted items wait to run.
    std::size_t pendingCount() const;

    // Drops all submitted work and installs `scheduler` (the system scheduler when null). Tests only;
    // prefer MainQueueTestScope.
    void resetForTesting(std::shared_ptr<Scheduler> scheduler);

    explicit MainQueue(std::shared_ptr<Scheduler> scheduler);
    ~MainQueue() override;

protected:
    void syncImpl(const Work& work) override;

private:
    // Waits until `epoch_` differs from `seen`, without `mutex_` held.
    void waitForChange(std::uint32_t seen);
    // Wakes `run()` if it sleeps; called after `epoch_` moved on.
    void wakeSleepers();

    mutable std::mutex mutex_;
    std::deque<Work> items_;
    bool stopRequested_ = false;
    // Moved on (under `mutex_`) by every submission and stop. `run()` sleeps on it directly rather
    // than on a condition variable, whose waiter takes the mutex back marked contended, so that each
    // wake-up cost one more system call to release it.
    std::atomic<std::uint32_t> epoch_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<std::size_t> executed_{0};  // items run by drain(), for runUntilIdle's count
};

// MainQueueTestScope
// For the lifetime of the scope the main queue uses a fresh ManualScheduler; leftover work is dropped on
// entry and exit, and the system scheduler is put back at the end.
class MainQueueTestScope {
public:
    MainQueueTestScope();
    ~MainQueueTestScope();
    MainQueueTestScope(const MainQueueTestScope&) = delete;
    MainQueueTestScope& operator=(const MainQueueTestScope&) = delete;

    // Returns the manual scheduler the main queue uses.
    ManualScheduler& scheduler() const noexcept { return *scheduler_; }
    const std::shared_ptr<ManualScheduler>& schedulerPointer() const noexcept { return scheduler_; }
    // Returns the main queue.
    MainQueue& queue() const noexcept { return *MainQueue::shared(); }

private:
    std::shared_ptr<ManualScheduler> scheduler_;
};

// mainQueue
// Returns MainQueue::shared() as a plain Queue handle.
std::shared_ptr<Queue> mainQueue();

}  // namespace Dispatch
