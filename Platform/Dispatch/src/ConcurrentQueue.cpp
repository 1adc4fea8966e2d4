#include "Dispatch/ConcurrentQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace Dispatch {

struct ConcurrentQueue::Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Work> items;
    bool stopping = false;
    std::vector<std::thread> threads;
};

ConcurrentQueue::ConcurrentQueue(std::string label, unsigned threadCount, std::shared_ptr<Scheduler> scheduler)
    : Queue(std::move(label), std::move(scheduler)), pool_(std::make_shared<Pool>()) {
    const unsigned count = std::max(1u, threadCount);
    const Queue* owner = this;
    for (unsigned i = 0; i < count; ++i) {
        pool_->threads.emplace_back([pool = pool_, owner, name = this->label()] {
            std::unique_lock lock(pool->mutex);
            for (;;) {
                pool->wake.wait(lock, [&] { return pool->stopping || !pool->items.empty(); });
                if (pool->items.empty()) return;
                Work work = std::move(pool->items.front());
                pool->items.pop_front();
                lock.unlock();
                {
                    CurrentScope scope(owner);
                    runSubmitted(name, work);
                    work = nullptr;
                }
                lock.lock();
            }
        });
    }
}

ConcurrentQueue::~ConcurrentQueue() {
    {
        std::lock_guard lock(pool_->mutex);
        pool_->stopping = true;
        pool_->wake.notify_all();
    }
    for (auto& thread : pool_->threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();  // released by its own work: the thread finishes the rest and exits
        } else {
            thread.join();
        }
    }
}

const std::shared_ptr<ConcurrentQueue>& ConcurrentQueue::global() {
    // Leaked on purpose: work may be submitted while static objects are destroyed.
    static const auto* instance = new std::shared_ptr<ConcurrentQueue>(std::make_shared<ConcurrentQueue>(
        "global", std::max(2u, std::thread::hardware_concurrency()), Scheduler::system()));
    return *instance;
}

std::shared_ptr<ConcurrentQueue> ConcurrentQueue::create(std::string label, unsigned threadCount,
                                                         std::shared_ptr<Scheduler> scheduler) {
    return std::make_shared<ConcurrentQueue>(std::move(label), threadCount, std::move(scheduler));
}

std::shared_ptr<Queue> globalQueue() { return ConcurrentQueue::global(); }

void ConcurrentQueue::async(Work work) {
    std::lock_guard lock(pool_->mutex);
    pool_->items.push_back(std::move(work));
    pool_->wake.notify_one();
}

void ConcurrentQueue::syncImpl(const Work& work) {
    CurrentScope scope(this);
    work();
}

}  // namespace Dispatch
