/*
 * Items run one at a time in submission order on borrowed threads: a drain job on the target
 * queue, or a caller blocked in sync, owns the queue while it works through items_. A sync puts a
 * turn marker among the items, and ownership passes to its caller when the marker reaches the
 * front. The mutex guards items_, owned_ and drainPending_, and is released while work runs.
 */
#include "Dispatch/SerialQueue.h"

#include <utility>

#include "Dispatch/Abort.h"
#include "Dispatch/ConcurrentQueue.h"

namespace Dispatch {

namespace {
// Items one borrowed thread runs before giving the thread back to the target.
constexpr std::size_t kBatchLimit = 64;
}  // namespace

struct SerialQueue::SyncTurn {
    bool granted = false;  // guarded by the queue's mutex
};

SerialQueue::SerialQueue(std::string label, std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Queue> target)
    : Queue(std::move(label), std::move(scheduler)), target_(target ? std::move(target) : globalQueue()) {}

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label, std::shared_ptr<Scheduler> scheduler,
                                                 std::shared_ptr<Queue> target) {
    return std::make_shared<SerialQueue>(std::move(label), std::move(scheduler), std::move(target));
}

bool SerialQueue::isCurrent() const { return isHeldByCallingThread(); }

void SerialQueue::async(Work work) {
    std::lock_guard lock(mutex_);
    items_.push_back(Item{std::move(work), nullptr});
    // A current owner will reach the item or schedule a drain when it lets go.
    if (!owned_) scheduleDrainLocked();
}

void SerialQueue::scheduleDrainLocked() {
    if (drainPending_) return;
    drainPending_ = true;
    auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
    // The job holds the queue strongly, so submitted work still runs after outside references are
    // gone.
    target_->async([self] { self->drainJob(); });
}

void SerialQueue::drainJob() {
    std::unique_lock lock(mutex_);
    drainPending_ = false;
    // A sync caller may have taken the queue, or emptied it, before this job got a thread.
    if (owned_ || items_.empty()) return;
    owned_ = true;
    runOwned(lock, nullptr);
}

bool SerialQueue::runOwned(std::unique_lock<std::mutex>& lock, const SyncTurn* own) {
    std::size_t ran = 0;
    for (;;) {
        // The limit binds only drain jobs; a sync caller continues to its own turn. With 100 plain
        // items, one job runs 64 and schedules another for the remaining 36.
        if (items_.empty() || (own == nullptr && ran == kBatchLimit)) {
            owned_ = false;
            if (!items_.empty()) scheduleDrainLocked();
            turnGranted_.notify_all();
            return false;
        }
        Item item = std::move(items_.front());
        items_.pop_front();
        if (item.turn) {
            // True means the caller's turn has come, with owned_ still set for it.
            if (item.turn.get() == own) return true;
            item.turn->granted = true;  // the queue now belongs to that sync caller
            turnGranted_.notify_all();
            return false;
        }
        lock.unlock();
        {
            CurrentScope scope(this);
            runSubmitted(label(), item.work);
            // Destroys the captures while the queue is current and unlocked, so their destructors
            // can submit work here.
            item.work = nullptr;
        }
        ++ran;
        lock.lock();
    }
}

void SerialQueue::syncImpl(const Work& work) {
    if (isHeldByCallingThread()) {
        abortWithMessage("Dispatch: sync onto serial queue '" + label() + "' from its own work would deadlock");
    }
    auto turn = std::make_shared<SyncTurn>();
    {
        std::unique_lock lock(mutex_);
        items_.push_back(Item{nullptr, turn});
        for (;;) {
            turnGranted_.wait(lock, [&] { return turn->granted || !owned_; });
            if (turn->granted) break;
            // Nobody runs the queue: run the items ahead of our turn here rather than wait for a thread.
            owned_ = true;
            if (runOwned(lock, turn.get())) break;
        }
    }
    struct Release {
        SerialQueue& queue;
        ~Release() {
            std::lock_guard lock(queue.mutex_);
            queue.owned_ = false;
            if (!queue.items_.empty()) queue.scheduleDrainLocked();
            queue.turnGranted_.notify_all();
        }
    } release{*this};
    // Declared after release, so it is popped before the queue is handed on, even when work
    // throws.
    CurrentScope scope(this);
    work();
}

}  // namespace Dispatch
