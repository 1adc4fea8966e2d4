/*
 * Gives work items and cancellation sources one common cancel interface by wrapping each in a
 * closure.
 */
#include "VurizFoundation/CancellableTask.h"

namespace VurizFoundation {

namespace {
class FunctionTask final : public CancellableTask {
public:
    explicit FunctionTask(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    void cancel() override { cancel_(); }

private:
    std::function<void()> cancel_;
};
}  // namespace

std::shared_ptr<CancellableTask> makeCancellableTask(std::shared_ptr<Dispatch::WorkItem> item) {
    // The closure shares ownership, so the item lives at least as long as the task; a null item
    // gives a task whose `cancel()` does nothing.
    return std::make_shared<FunctionTask>([item = std::move(item)] {
        if (item) item->cancel();
    });
}

std::shared_ptr<CancellableTask> makeCancellableTask(std::shared_ptr<Dispatch::CancellationSource> source) {
    return std::make_shared<FunctionTask>([source = std::move(source)] {
        if (source) source->cancel();
    });
}

}  // namespace VurizFoundation
