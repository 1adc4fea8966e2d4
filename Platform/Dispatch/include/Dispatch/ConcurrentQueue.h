#pragma once
// ConcurrentQueue: a pool of worker threads running submitted work in any order and in parallel.
// `global()` is the process-wide pool (one thread per processor, at least two). Workers start as work
// arrives, up to the pool's size, so a pool given little to do holds few threads. `sync` runs the work on
// the calling thread. A pool made with `create` stops its threads when released, after the work already
// submitted has run.
//
//     Dispatch::ConcurrentQueue::global()->async([] { decodeImages(); });

#include <memory>

#include "Dispatch/Queue.h"

namespace Dispatch {

class ConcurrentQueue final : public Queue {
public:
    // Returns the process-wide pool (lives until exit).
    static const std::shared_ptr<ConcurrentQueue>& global();
    // Returns a new pool of `threadCount` threads (at least one).
    static std::shared_ptr<ConcurrentQueue> create(std::string label, unsigned threadCount,
                                                   std::shared_ptr<Scheduler> scheduler = nullptr);

    void async(Work work) override;
    using Queue::async;

    ConcurrentQueue(std::string label, unsigned threadCount, std::shared_ptr<Scheduler> scheduler);
    ~ConcurrentQueue() override;

protected:
    void syncImpl(const Work& work) override;

private:
    struct Pool;
    std::shared_ptr<Pool> pool_;
};

// globalQueue
// Returns ConcurrentQueue::global() as a plain Queue handle.
std::shared_ptr<Queue> globalQueue();

}  // namespace Dispatch
