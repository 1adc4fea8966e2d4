#include "VurizFoundation/DispatchQueueExt.h"

#include "Dispatch/MainQueue.h"

namespace VurizFoundation::DispatchQueueExt {

std::shared_ptr<Dispatch::SerialQueue> globalBackground() {
    // Leaked on purpose: work may run on it until the process ends.
    static const auto* queue =
        new std::shared_ptr<Dispatch::SerialQueue>(Dispatch::SerialQueue::create(globalBackgroundLabel));
    return *queue;
}

void runOnMain(std::function<void()> block) {
    if (!block) return;
    // The main thread, or a thread that is running main-queue work (a test driving the queue).
    if (Dispatch::MainQueue::shared()->isCurrent()) {
        block();
    } else {
        Dispatch::MainQueue::shared()->async(std::move(block));
    }
}

}  // namespace VurizFoundation::DispatchQueueExt
