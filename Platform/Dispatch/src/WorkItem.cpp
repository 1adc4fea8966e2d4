/*
 * A work item can be performed repeatedly until it is cancelled, and cancelling it also cancels
 * its attached timer action.
 */
#include "Dispatch/WorkItem.h"

#include "Dispatch/Scheduler.h"

namespace Dispatch {

WorkItem::WorkItem(std::function<void()> work)
    : work_(std::make_shared<const std::function<void()>>(std::move(work))) {}

void WorkItem::perform() {
    std::shared_ptr<const std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        // The copy keeps the function alive if cancel() drops work_ while it runs.
        work = work_;
    }
    if (work && *work && !cancelled_.load()) (*work)();
}

void WorkItem::cancel() {
    std::shared_ptr<const std::function<void()>> released;
    std::shared_ptr<ScheduledAction> scheduled;
    {
        std::lock_guard lock(mutex_);
        cancelled_.store(true);
        released = std::move(work_);
        scheduled = scheduled_.lock();
    }
    if (scheduled) scheduled->cancel();
}

void WorkItem::attachScheduledAction(std::shared_ptr<ScheduledAction> action) {
    {
        std::lock_guard lock(mutex_);
        scheduled_ = action;
        // Catches a cancel() that came before the action was attached and so could not reach it.
        if (!cancelled_.load()) return;
    }
    action->cancel();
}

}  // namespace Dispatch
