/*
 * Runs the most recent block once calls have stopped for delay_ seconds; each new call replaces
 * the stored block and restarts the wait on the main queue.
 */
#include "VurizFoundation/Debouncer.h"

#include <utility>

#include "Dispatch/DelayedPerform.h"
#include "Dispatch/MainQueue.h"

namespace VurizFoundation {

std::shared_ptr<Debouncer> Debouncer::create(double delay) { return std::make_shared<Debouncer>(delay); }

Debouncer::Debouncer(double delay) : delay_(delay) {}

// Passes this directly, because weak_from_this() has already expired in a destructor and cancel()
// would find nothing to lock.
Debouncer::~Debouncer() { Dispatch::cancelPreviousPerformRequests(this); }

void Debouncer::debounce(std::function<void()> block) {
    std::function<void()> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(completion_, std::move(block));
    }
    // Queued ahead of the new request, so the cancellation cannot remove that request.
    cancel();
    std::weak_ptr<Debouncer> weak = weak_from_this();
    Dispatch::MainQueue::shared()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        Dispatch::performAfterDelay(self.get(), Dispatch::fromSeconds(self->delay_), [weak] {
            if (auto target = weak.lock()) target->debouncedFunction();
        });
    });
}

void Debouncer::cancel() {
    std::weak_ptr<Debouncer> weak = weak_from_this();
    Dispatch::MainQueue::shared()->async([weak] {
        if (auto self = weak.lock()) Dispatch::cancelPreviousPerformRequests(self.get());
    });
}

void Debouncer::debouncedFunction() {
    std::function<void()> block;
    {
        std::lock_guard lock(mutex_);
        // Taken under the lock but run outside it, so the block may call debounce again.
        block = std::move(completion_);
        completion_ = nullptr;
    }
    if (block) block();
}

}  // namespace VurizFoundation
