// Test helpers: a temporary system root, and running the main queue until loads report back.
//
// Loads finish on the cache's worker threads and report on the main queue. `runMainUntil` runs the
// main queue on the test thread, blocking until work arrives (no sleeping), and checks its condition
// each time `wakeMain()` is called. Managers made with `wakingMainQueue()` as their callback queue
// call it after each completion. A watchdog ends a hung wait.
//   auto manager = ImageManager::make({.callbackQueue = ImageCache::Testing::wakingMainQueue()});
//   ImageCache::Testing::runMainUntil([&] { return done; });
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace ImageCache::Testing {

// Makes `runMainUntil` check its condition again.
inline void wakeMain() { Dispatch::MainQueue::shared()->stop(); }

// A queue that runs its work on the main queue and then wakes `runMainUntil`.
class WakingMainQueue final : public Dispatch::Queue {
public:
    WakingMainQueue() : Queue("waking main", nullptr) {}
    void async(Work work) override {
        Dispatch::MainQueue::shared()->async([work = std::move(work)] {
            work();
            wakeMain();
        });
    }
    using Queue::async;
    bool isCurrent() const override { return Dispatch::MainQueue::shared()->isCurrent(); }

protected:
    void syncImpl(const Work& work) override { work(); }
};

inline std::shared_ptr<Dispatch::Queue> wakingMainQueue() { return std::make_shared<WakingMainQueue>(); }

// Runs the main queue until `done()` holds; returns false when the watchdog (10 s) fired first.
inline bool runMainUntil(const std::function<bool()>& done) {
    auto& queue = *Dispatch::MainQueue::shared();
    auto timedOut = std::make_shared<std::atomic<bool>>(false);
    auto watchdog = Dispatch::Scheduler::system()->scheduleAfter(std::chrono::seconds(10), [timedOut] {
        timedOut->store(true);
        Dispatch::MainQueue::shared()->stop();
    });
    queue.runUntilIdle();
    while (!done() && !timedOut->load()) {
        queue.run();
        queue.runUntilIdle();
    }
    watchdog->cancel();
    return done();
}

// A temporary folder that is the system root (VURIZ_SYSTEM_ROOT) for its lifetime.
using TemporarySystemRoot = TestSupport::TemporarySystemRoot;

}  // namespace ImageCache::Testing
