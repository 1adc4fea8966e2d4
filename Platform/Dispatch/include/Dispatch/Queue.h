#pragma once
// Queue: where work runs. Three kinds share this interface: the main queue (MainQueue.h), serial queues
// (SerialQueue.h; an actor is a serial queue that owns its state) and concurrent queues with the global
// pool (ConcurrentQueue.h). Every queue has a Scheduler for its delayed work, injectable for tests.
//
// `async` submits and returns at once; `sync` runs the work and returns its result once it finished, in
// queue order. A `sync` onto a queue whose work is already running on the calling thread would deadlock:
// it aborts with a message instead. Work that throws out of an `async` submission aborts with the
// exception's message (nobody could catch it); exceptions from `sync` work reach the caller.
//
//     auto state = Dispatch::SerialQueue::create("store");
//     state->async([] { /* mutate */ });
//     int n = state->sync([] { return 42; });

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Dispatch/WorkItem.h"

namespace Dispatch {

class Queue : public std::enable_shared_from_this<Queue> {
public:
    using Work = std::function<void()>;

    virtual ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // Returns the label given at creation (for messages and debugging).
    const std::string& label() const noexcept { return label_; }

    // Submits `work` to run on this queue; returns at once.
    virtual void async(Work work) = 0;
    // Submits `item`; it does nothing when cancelled before it runs.
    void async(std::shared_ptr<WorkItem> item);

    // Runs `f` on this queue after the work submitted before it and returns its result (or rethrows).
    template <class F>
    std::invoke_result_t<F&> sync(F&& f) {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            syncImpl(Work([&f] { f(); }));
        } else {
            std::optional<R> result;
            syncImpl(Work([&f, &result] { result.emplace(f()); }));
            return std::move(*result);
        }
    }

    // Submits `work` after `delay` on this queue's scheduler; returns the item so it can be cancelled.
    std::shared_ptr<WorkItem> asyncAfter(Duration delay, Work work);
    // Submits `item` after `delay`; cancelling the item also drops the pending delay.
    void asyncAfter(Duration delay, const std::shared_ptr<WorkItem>& item);
    // Submits `item` at `deadline` on this queue's scheduler timeline.
    void asyncAt(Instant deadline, const std::shared_ptr<WorkItem>& item);

    // Returns the scheduler used for this queue's delayed work.
    std::shared_ptr<Scheduler> scheduler() const;

    // Returns whether the calling thread is running work of this queue (for the main queue: whether it
    // is the main thread).
    virtual bool isCurrent() const;

    // Returns the innermost queue whose work is running on the calling thread, or null.
    static Queue* current() noexcept;

protected:
    Queue(std::string label, std::shared_ptr<Scheduler> scheduler);

    // Runs `work` on this queue and waits for it; rethrows what it threw.
    virtual void syncImpl(const Work& work) = 0;
    void setScheduler(std::shared_ptr<Scheduler> scheduler);

    // Marks this queue as running work on the calling thread for the scope's lifetime.
    class CurrentScope {
    public:
        explicit CurrentScope(const Queue* queue);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;
    };
    // Returns whether this queue is anywhere in the calling thread's chain of running queues.
    bool isHeldByCallingThread() const noexcept;
    // Runs submitted work, turning an escaping exception into an abort naming `label`.
    static void runSubmitted(const std::string& label, const Work& work) noexcept;

private:
    std::string label_;
    mutable std::mutex schedulerMutex_;
    std::shared_ptr<Scheduler> scheduler_;
};

// isMainThread
// Returns whether the calling thread is the process's initial thread (the one that runs the main queue).
bool isMainThread() noexcept;

}  // namespace Dispatch
