#include "Dispatch/MainQueue.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <future>
#include <utility>

#include "Dispatch/Abort.h"

namespace Dispatch {
MainQueue::MainQueue(std::shared_ptr<Scheduler> scheduler) : Queue("main", std::move(scheduler)) {}

MainQueue::~MainQueue() = default;

const std::shared_ptr<MainQueue>& MainQueue::shared() {
    // Leaked on purpose: work may be submitted while static objects are destroyed.
    static const auto* instance = new std::shared_ptr<MainQueue>(std::make_shared<MainQueue>(Scheduler::system()));
    return *instance;
}

std::shared_ptr<Queue> mainQueue() { return MainQueue::shared(); }

void MainQueue::async(Work work) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(work));
        epoch_.fetch_add(1);
    }
    // Woken after unlocking, so the woken loop does not at once wait for the mutex this thread holds
    // (the caller's reference keeps the queue alive until this returns).
    wakeSleepers();
}

// A sleeper counts itself before it compares the epoch (in the kernel, atomically with going to
// sleep), and a waker moves the epoch before it reads the count: either the sleeper sees the new
// epoch and does not sleep, or the waker sees the sleeper and wakes it.
void MainQueue::waitForChange(std::uint32_t seen) {
    sleepers_.fetch_add(1);
    while (epoch_.load() == seen) {
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&epoch_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    }
    sleepers_.fetch_sub(1);
}

void MainQueue::wakeSleepers() {
    if (sleepers_.load() > 0) {
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&epoch_), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr,
                0);
    }
}

bool MainQueue::isCurrent() const { return isMainThread() || isHeldByCallingThread(); }

std::size_t MainQueue::drain() {
    std::unique_lock lock(mutex_);
    const std::size_t ready = items_.size();
    std::size_t ran = 0;
    while (ran < ready && !items_.empty()) {
        Work work = std::move(items_.front());
        items_.pop_front();
        lock.unlock();
        {
            CurrentScope scope(this);
            runSubmitted(label(), work);
            work = nullptr;
        }
        ++ran;
        executed_.fetch_add(1);
        lock.lock();
    }
    return ran;
}

std::size_t MainQueue::runUntilIdle() {
    const std::size_t before = executed_.load();
    for (;;) {
        const std::size_t fired = scheduler()->runDue();
        const std::size_t ran = drain();
        if (fired == 0 && ran == 0 && pendingCount() == 0) return executed_.load() - before;
    }
}

void MainQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stopRequested_ && items_.empty()) {
            const std::uint32_t seen = epoch_.load();
            lock.unlock();
            waitForChange(seen);
            lock.lock();
        }
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
        Work work = std::move(items_.front());
        items_.pop_front();
        lock.unlock();
        {
            CurrentScope scope(this);
            runSubmitted(label(), work);
            work = nullptr;
        }
        lock.lock();
    }
}

void MainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        epoch_.fetch_add(1);
    }
    wakeSleepers();
}

std::size_t MainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void MainQueue::resetForTesting(std::shared_ptr<Scheduler> scheduler) {
    std::deque<Work> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(items_);
        stopRequested_ = false;
    }
    setScheduler(std::move(scheduler));
}

void MainQueue::syncImpl(const Work& work) {
    if (isCurrent()) abortWithMessage("Dispatch: sync onto the main queue from the main thread would deadlock");
    std::promise<void> done;
    auto finished = done.get_future();
    async([&work, &done] {
        try {
            work();
            done.set_value();
        } catch (...) { done.set_exception(std::current_exception()); }
    });
    finished.get();
}

MainQueueTestScope::MainQueueTestScope() : scheduler_(std::make_shared<ManualScheduler>()) {
    MainQueue::shared()->resetForTesting(scheduler_);
    // What a run loop does between timers: run the main-queue work a due timer enqueued.
    scheduler_->setAfterEachAction([] {
        if (!isMainThread()) return;
        while (MainQueue::shared()->drain() > 0) {}
    });
}

MainQueueTestScope::~MainQueueTestScope() {
    scheduler_->setAfterEachAction(nullptr);
    MainQueue::shared()->resetForTesting(nullptr);
}

}  // namespace Dispatch
