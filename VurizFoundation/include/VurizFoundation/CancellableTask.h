#pragma once
// CancellableTask: tasks of any result type kept and cancelled behind one interface.
//
//     std::vector<std::shared_ptr<VurizFoundation::CancellableTask>> tasks;
//     tasks.push_back(VurizFoundation::makeCancellableTask(workItem));

#include <functional>
#include <memory>

#include "Dispatch/Cancellation.h"
#include "Dispatch/WorkItem.h"

namespace VurizFoundation {

class CancellableTask {
public:
    virtual ~CancellableTask() = default;
    // Cancels the task.
    virtual void cancel() = 0;
};

// Returns a CancellableTask that cancels `item`.
std::shared_ptr<CancellableTask> makeCancellableTask(std::shared_ptr<Dispatch::WorkItem> item);
// Returns a CancellableTask that cancels `source` (the task running under its token).
std::shared_ptr<CancellableTask> makeCancellableTask(std::shared_ptr<Dispatch::CancellationSource> source);

}  // namespace VurizFoundation
