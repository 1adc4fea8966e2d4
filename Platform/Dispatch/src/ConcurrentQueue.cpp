#include "Dispatch/ConcurrentQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace Dispatch {

// The workers start as work arrives, up to the pool's size: a process that submits little (a widget
// request, a command-line tool) starts a thread or two instead of one per processor.
struct ConcurrentQueue::Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Work> items;
    bool stopping = false;
    std::vector<std::thread> threads;
    unsigned limit = 1;
    unsigned idle = 0;  // workers waiting for work
    const Queue* owner = nullptr;
    std::string name;

    // Starts one more worker; the mutex is held.
    void startWorker(const std::shared_ptr<Pool>& self) {
        threads.emplace_back([pool = self] {
            std::unique_lock lock(pool->mutex);
            for (;;) {
                ++pool->idle;
                pool->wake.wait(lock, [&] { return pool->stopping || !pool->items.empty(); });
                --pool->idle;
                if (pool->items.empty()) return;
                Work work = std::move(pool->items.front());
                pool->items.pop_front();
                lock.unlock();
                {
                    CurrentScope scope(pool->owner);
                    runSubmitted(pool->name, work);
                    work = nullptr;
                }
                lock.lock();
            }
        });
    }
};

ConcurrentQueue::ConcurrentQueue(std::string label, unsigned threadCount, std::shared_ptr<Scheduler> scheduler)
    : Queue(std::move(label), std::move(scheduler)), pool_(std::make_shared<Pool>()) {
    pool_->limit = std::max(1u, threadCount);
    pool_->owner = this;
    pool_->name = this->label();
}

ConcurrentQueue::~ConcurrentQueue() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(pool_->mutex);
        pool_->stopping = true;
        pool_->wake.notify_all();
        threads = std::move(pool_->threads);
    }
    for (auto& thread : threads) {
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
    // More work waiting than idle workers to take it: start another, while the pool has room.
    if (pool_->items.size() > pool_->idle && pool_->threads.size() < pool_->limit && !pool_->stopping) {
        pool_->startWorker(pool_);
    }
    pool_->wake.notify_one();
}

void ConcurrentQueue::syncImpl(const Work& work) {
    CurrentScope scope(this);
    work();
}

}  // namespace Dispatch
