#pragma once
// WorkItem: a cancellable unit of work, shared between whoever submits it and whoever may cancel it.
// `cancel()` before the item runs stops it (and a pending delay on a scheduler); cancelling releases the
// closure at once so captured objects do not wait for the deadline. Thread-safe.
//
//     auto item = queue->asyncAfter(std::chrono::milliseconds(300), [] { search(); });
//     item->cancel();

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Dispatch {

class ScheduledAction;

class WorkItem {
public:
    explicit WorkItem(std::function<void()> work);
    WorkItem(const WorkItem&) = delete;
    WorkItem& operator=(const WorkItem&) = delete;

    // Runs the work on the calling thread unless the item was cancelled.
    void perform();
    // Cancels the item: later `perform()` calls do nothing and a pending delayed submission is dropped.
    void cancel();
    // Returns whether `cancel()` was called.
    bool isCancelled() const noexcept { return cancelled_.load(); }

    // Records the scheduler entry of a delayed submission so `cancel()` can drop it. Used by Queue.
    void attachScheduledAction(std::shared_ptr<ScheduledAction> action);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const std::function<void()>> work_;
    std::weak_ptr<ScheduledAction> scheduled_;  // weak: the scheduler entry holds this item
    std::atomic<bool> cancelled_{false};
};

}  // namespace Dispatch
