#pragma once
// SerialQueue: runs its work one item at a time in submission order, on threads borrowed from a target
// queue (the global pool unless another is given). An actor is a serial queue that owns its state: touch
// the state only from work on the queue.
//
// `sync` waits only while another thread is running this queue's work; when the queue is idle the caller
// runs the waiting items and its own work itself, so a sync never waits on a borrowed thread that may not
// come. Targeting the main queue makes every item run inside `MainQueue::drain()`, which tests use for
// determinism together with an injected ManualScheduler.
//
//     auto actor = Dispatch::SerialQueue::create("cache", scheduler, Dispatch::mainQueue());

#include <condition_variable>
#include <deque>
#include <memory>

#include "Dispatch/Queue.h"

namespace Dispatch {

class SerialQueue final : public Queue {
public:
    // Returns a new serial queue. `scheduler` (the system scheduler when null) times its delayed work;
    // `target` (the global pool when null) lends the threads.
    static std::shared_ptr<SerialQueue> create(std::string label, std::shared_ptr<Scheduler> scheduler = nullptr,
                                               std::shared_ptr<Queue> target = nullptr);

    void async(Work work) override;
    using Queue::async;
    bool isCurrent() const override;

    SerialQueue(std::string label, std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Queue> target);

protected:
    void syncImpl(const Work& work) override;

private:
    struct SyncTurn;
    struct Item {
        Work work;
        std::shared_ptr<SyncTurn> turn;  // set for a sync caller's place in line
    };
    void drainJob();
    // Runs items while owning the queue. Returns true when `own` was reached (still owning), false when
    // the queue emptied (released) or ownership passed to another sync caller.
    bool runOwned(std::unique_lock<std::mutex>& lock, const SyncTurn* own);
    void scheduleDrainLocked();

    std::shared_ptr<Queue> target_;
    std::mutex mutex_;
    std::condition_variable turnGranted_;
    std::deque<Item> items_;
    bool owned_ = false;
    bool drainPending_ = false;
};

}  // namespace Dispatch
