/*
 * Runs operations in dependency order on an executor queue, within a limit on how many run at
 * once. An operation reports its state changes to observers; its queue listens, drops it when it
 * finishes and looks for the next ones to start. A dependency's end is passed on as a readiness
 * change of the operations waiting for it, which triggers the same search. Observers are called
 * with no operation or queue mutex held, because they take those mutexes themselves.
 */
#include "Dispatch/Operation.h"

#include <algorithm>

#include "Dispatch/ConcurrentQueue.h"

namespace Dispatch {

void Operation::start() {
    if (finished_.load() || executing_.load()) return;
    // Cancelled before it began: it finishes without running `main()`, so its queue and the
    // operations depending on it still move on.
    if (isCancelled()) {
        willChangeValue(isFinishedKey);
        finished_.store(true);
        didChangeValue(isFinishedKey);
        return;
    }
    willChangeValue(isExecutingKey);
    executing_.store(true);
    didChangeValue(isExecutingKey);
    main();
    // Both flags change between the two announcements, so an observer told of either change
    // already sees the operation as finished and no longer executing.
    willChangeValue(isExecutingKey);
    willChangeValue(isFinishedKey);
    executing_.store(false);
    finished_.store(true);
    didChangeValue(isExecutingKey);
    didChangeValue(isFinishedKey);
}

void Operation::cancel() {
    if (cancelled_.load()) return;
    willChangeValue(isCancelledKey);
    cancelled_.store(true);
    didChangeValue(isCancelledKey);
}

// With no dependencies this is true. A cancelled dependency still blocks until it has finished.
bool Operation::isReady() const {
    std::lock_guard lock(mutex_);
    return std::all_of(dependencies_.begin(), dependencies_.end(),
                       [](const auto& dependency) { return dependency->isFinished(); });
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    if (!operation || operation.get() == this) return;
    {
        std::lock_guard lock(mutex_);
        dependencies_.push_back(operation);
    }
    // Readiness follows the dependency's end.
    std::weak_ptr<Operation> weakSelf = weak_from_this();
    operation->addObserver([weakSelf](std::string_view key, ChangePhase phase) {
        if (key != isFinishedKey) return;
        // Announced for each dependency that ends, even while others are unfinished; the queue
        // asks `isReady()` again before it starts anything.
        if (auto self = weakSelf.lock()) { self->announce(isReadyKey, phase); }
    });
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

std::uint64_t Operation::addObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextObserverId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void Operation::removeObserver(std::uint64_t id) {
    // Outlives the lock, so the observer's captures are destroyed after unlocking.
    Observer released;
    std::lock_guard lock(mutex_);
    if (auto it = observers_.find(id); it != observers_.end()) {
        released = std::move(it->second);
        observers_.erase(it);
    }
}

void Operation::announce(std::string_view key, ChangePhase phase) {
    // Observers are called from a copy, so they may add or remove observers meanwhile; one removed
    // after the copy was made is still called this time.
    std::vector<Observer> snapshot;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, observer] : observers_) snapshot.push_back(observer);
    }
    for (const auto& observer : snapshot) observer(key, phase);
}

struct OperationQueue::State : std::enable_shared_from_this<State> {
    struct Entry {
        std::shared_ptr<Operation> operation;
        std::uint64_t observerId = 0;
        bool started = false;
    };

    std::shared_ptr<Queue> executor;
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    int maxConcurrent = defaultMaxConcurrentOperationCount;

    // Starts every ready operation that fits in the free slots, in the order they were added.
    void startReady() {
        std::vector<std::shared_ptr<Operation>> toStart;
        {
            std::lock_guard lock(mutex);
            // Started entries stay in the list until they finish, so counting them gives the
            // occupied slots.
            int running = static_cast<int>(
                std::count_if(entries.begin(), entries.end(), [](const Entry& entry) { return entry.started; }));
            for (auto& entry : entries) {
                // A negative limit means no limit, and zero starts nothing. With a limit of 2 and
                // entries A started, B not ready, C and D ready, B is passed over without using a
                // slot, C starts, and D waits.
                if (maxConcurrent >= 0 && running >= maxConcurrent) break;
                // `isReady()` takes the operation's mutex while the queue's is held, so code
                // holding an operation's mutex must not take the queue's.
                if (entry.started || !entry.operation->isReady()) continue;
                // Marked under the lock, so a concurrent call cannot submit the same operation
                // twice.
                entry.started = true;
                ++running;
                toStart.push_back(entry.operation);
            }
        }
        for (auto& operation : toStart) {
            executor->async([operation] { operation->start(); });
        }
    }

    void observed(Operation* operation, std::string_view key, ChangePhase phase) {
        if (phase != ChangePhase::didChange) return;
        if (key == Operation::isFinishedKey && operation->isFinished()) {
            std::shared_ptr<Operation> removed;
            std::uint64_t observerId = 0;
            {
                std::lock_guard lock(mutex);
                auto it = std::find_if(entries.begin(), entries.end(),
                                       [&](const Entry& entry) { return entry.operation.get() == operation; });
                if (it == entries.end()) return;
                // Keeps the operation alive after its entry is erased, for the call below.
                removed = std::move(it->operation);
                observerId = it->observerId;
                entries.erase(it);
            }
            removed->removeObserver(observerId);
            startReady();
        } else if (key == Operation::isReadyKey) {
            startReady();
        }
    }
};

OperationQueue::OperationQueue(std::shared_ptr<Queue> executor) : state_(std::make_shared<State>()) {
    state_->executor = executor ? std::move(executor) : globalQueue();
}

// Operations already handed to the executor still run, since its closures own them; those not yet
// started are only dropped from this queue.
OperationQueue::~OperationQueue() {
    std::vector<State::Entry> entries;
    {
        std::lock_guard lock(state_->mutex);
        entries.swap(state_->entries);
    }
    for (auto& entry : entries) entry.operation->removeObserver(entry.observerId);
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    if (!operation) return;
    // Weak, because the state owns the operation and the operation owns this observer.
    std::weak_ptr<State> weakState = state_;
    Operation* raw = operation.get();
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& entry : state_->entries) {
            if (entry.operation == operation) return;
        }
        state_->entries.push_back(State::Entry{operation, 0, false});
    }
    const std::uint64_t id = operation->addObserver([weakState, raw](std::string_view key, ChangePhase phase) {
        if (auto state = weakState.lock()) state->observed(raw, key, phase);
    });
    {
        std::lock_guard lock(state_->mutex);
        for (auto& entry : state_->entries) {
            if (entry.operation == operation) entry.observerId = id;
        }
    }
    state_->startReady();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::cancelAllOperations() {
    // Iterates over a copy taken under the lock, so observers told of a cancellation may use the
    // queue. Entries stay listed until their operations finish.
    for (const auto& operation : operations()) operation->cancel();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<Operation>> result;
    for (const auto& entry : state_->entries) result.push_back(entry.operation);
    return result;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->maxConcurrent = count;
    }
    // A raised limit takes effect at once: going from 1 to 3 with one running and four ready
    // starts two more. A lowered one stops nothing that has started.
    state_->startReady();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

}  // namespace Dispatch
