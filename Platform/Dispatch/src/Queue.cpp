/*
 * Delayed work becomes a scheduler entry that, once due, submits its item through async(), so it
 * still waits its turn behind work already queued. A thread-local stack, pushed and popped by
 * CurrentScope, tells which queues the calling thread is working for. Work passed to
 * runSubmitted() must not let an exception escape, as that ends the process.
 */
#include "Dispatch/Queue.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Dispatch/Abort.h"
#include "Dispatch/WorkItem.h"

namespace Dispatch {

namespace {
// The queues whose work is running on this thread, innermost last (a sync nests one inside another).
thread_local std::vector<const Queue*> runningQueues;
}  // namespace

Queue::Queue(std::string label, std::shared_ptr<Scheduler> scheduler)
    : label_(std::move(label)), scheduler_(scheduler ? std::move(scheduler) : Scheduler::system()) {}

Queue::~Queue() = default;

void Queue::async(std::shared_ptr<WorkItem> item) {
    if (!item) return;
    // An item cancelled while queued keeps its place, and perform() then does nothing.
    async(Work([item = std::move(item)] { item->perform(); }));
}

std::shared_ptr<WorkItem> Queue::asyncAfter(Duration delay, Work work) {
    auto item = std::make_shared<WorkItem>(std::move(work));
    asyncAfter(delay, item);
    return item;
}

void Queue::asyncAfter(Duration delay, const std::shared_ptr<WorkItem>& item) {
    // The delay is measured on this queue's own scheduler, so a manual clock governs it too.
    asyncAt(deadlineAfter(scheduler()->now(), delay), item);
}

void Queue::asyncAt(Instant deadline, const std::shared_ptr<WorkItem>& item) {
    if (!item) return;
    // The timer holds the queue weakly: delayed work on a queue released meanwhile is dropped.
    std::weak_ptr<Queue> weakQueue = weak_from_this();
    auto action = scheduler()->schedule(deadline, [weakQueue, item] {
        if (auto queue = weakQueue.lock()) queue->async(item);
    });
    // The item may have been cancelled, or the action may have run, before this line;
    // attachScheduledAction() checks for cancellation again.
    item->attachScheduledAction(std::move(action));
}

std::shared_ptr<Scheduler> Queue::scheduler() const {
    std::lock_guard lock(schedulerMutex_);
    return scheduler_;
}

void Queue::setScheduler(std::shared_ptr<Scheduler> scheduler) {
    std::lock_guard lock(schedulerMutex_);
    // Null restores the system scheduler. Actions already scheduled stay with the old one.
    scheduler_ = scheduler ? std::move(scheduler) : Scheduler::system();
}

bool Queue::isCurrent() const { return isHeldByCallingThread(); }

Queue* Queue::current() noexcept { return runningQueues.empty() ? nullptr : const_cast<Queue*>(runningQueues.back()); }

Queue::CurrentScope::CurrentScope(const Queue* queue) { runningQueues.push_back(queue); }

Queue::CurrentScope::~CurrentScope() { runningQueues.pop_back(); }

bool Queue::isHeldByCallingThread() const noexcept {
    // The whole stack counts: when work on A syncs onto B, current() gives B, yet A is still held.
    return std::find(runningQueues.begin(), runningQueues.end(), this) != runningQueues.end();
}

void Queue::runSubmitted(const std::string& label, const Work& work) noexcept {
    try {
        if (work) work();
    } catch (const std::exception& error) {
        abortWithMessage("Dispatch: uncaught exception in work on queue '" + label + "': " + error.what());
    } catch (...) { abortWithMessage("Dispatch: uncaught exception in work on queue '" + label + "'"); }
}

bool isMainThread() noexcept { return gettid() == getpid(); }

}  // namespace Dispatch
