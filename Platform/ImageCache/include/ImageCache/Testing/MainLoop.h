// Test helpers: a temporary system root, running the main queue until loads report back, and
// waiting at a test's end for the loads it started.
//
// Loads finish on the cache's worker threads and report on the main queue. `runMainUntil` runs the
// main queue on the test thread, blocking until work arrives (no sleeping), and checks its condition
// each time `wakeMain()` is called. Managers made with `wakingMainQueue()` as their callback queue
// call it after each completion. A watchdog ends a hung wait.
//   auto loads = std::make_shared<ImageCache::Testing::LoadQueue>();
//   auto manager = ImageManager::make({.workQueue = loads,
//                                      .callbackQueue = ImageCache::Testing::wakingMainQueue()});
//   ImageCache::Testing::runMainUntil([&] { return done; });
//   …  server.releaseAll();  EXPECT_TRUE(loads->waitUntilIdle());
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "Dispatch/ConcurrentQueue.h"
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

// A pool for a manager's loads that can wait until every load handed to it has ended. A test ends
// with no load of its own left running: such a load would send its request, later, to whatever
// server then listens on the port, in this process or in another test program run beside it.
class LoadQueue final : public Dispatch::Queue {
public:
    LoadQueue() : Queue("test loads", nullptr), pool_(Dispatch::ConcurrentQueue::create("test loads", 4)) {}
    void async(Work work) override {
        {
            std::lock_guard lock(state_->mutex);
            ++state_->running;
        }
        pool_->async([state = state_, work = std::move(work)]() mutable {
            work();
            work = nullptr;  // what the load held goes before the wait ends
            std::lock_guard lock(state->mutex);
            if (--state->running == 0) state->idle.notify_all();
        });
    }
    using Queue::async;
    bool isCurrent() const override { return pool_->isCurrent(); }

    // Waits until the work handed over so far has run; returns false when the watchdog (10 s) fired
    // first (a load that never ends is a broken test, not a slow machine).
    bool waitUntilIdle() {
        std::unique_lock lock(state_->mutex);
        return state_->idle.wait_for(lock, std::chrono::seconds(10), [&] { return state_->running == 0; });
    }

protected:
    void syncImpl(const Work& work) override { work(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<Dispatch::ConcurrentQueue> pool_;
};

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
