#pragma once
// Operation and OperationQueue: units of work with a life cycle that a queue watches.
//
// An operation is ready (its dependencies finished), executing, finished, and may be cancelled. Every
// change of the four observable properties "isReady", "isExecuting", "isFinished" and "isCancelled" is
// announced to observers as a will-change before and a did-change after. The base `start()` runs
// `main()` synchronously between those announcements (a cancelled operation finishes without running
// it). Asynchronous subclasses override `start()` and the state accessors and announce their own
// changes. An OperationQueue starts each ready operation as work on its executor queue (the global pool
// unless another is given; tests pass the main queue), at most `maxConcurrentOperationCount` at a time,
// and removes an operation when it announces that it finished. Thread-safe.
//
//     auto queue = std::make_shared<Dispatch::OperationQueue>();
//     queue->addOperation([] { rebuildIndex(); });

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch/Queue.h"

namespace Dispatch {

// ChangePhase: which side of a property change an announcement is on.
enum class ChangePhase {
    willChange,  // the value is about to change
    didChange,   // the value has changed
};

class Operation : public std::enable_shared_from_this<Operation> {
public:
    static constexpr std::string_view isReadyKey = "isReady";
    static constexpr std::string_view isExecutingKey = "isExecuting";
    static constexpr std::string_view isFinishedKey = "isFinished";
    static constexpr std::string_view isCancelledKey = "isCancelled";

    using Observer = std::function<void(std::string_view key, ChangePhase phase)>;

    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Runs the operation: finishes at once when cancelled, else executing -> main() -> finished.
    virtual void start();
    // The work of a synchronous operation; does nothing by default.
    virtual void main() {}
    // Marks the operation cancelled (announcing "isCancelled"); the work decides what that means.
    virtual void cancel();

    bool isCancelled() const noexcept { return cancelled_.load(); }
    // Returns whether every dependency has finished.
    virtual bool isReady() const;
    virtual bool isExecuting() const { return executing_.load(); }
    virtual bool isFinished() const { return finished_.load(); }
    virtual bool isAsynchronous() const { return false; }

    // Makes this operation wait until `operation` finished.
    void addDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Registers `observer` for every announcement; returns its id for removeObserver.
    std::uint64_t addObserver(Observer observer);
    void removeObserver(std::uint64_t id);

    // Announce a change of `key` to the observers (subclasses call these around their changes).
    void willChangeValue(std::string_view key) { announce(key, ChangePhase::willChange); }
    void didChangeValue(std::string_view key) { announce(key, ChangePhase::didChange); }

private:
    void announce(std::string_view key, ChangePhase phase);

    mutable std::mutex mutex_;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserverId_ = 1;
    std::vector<std::shared_ptr<Operation>> dependencies_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
};

// BlockOperation: an operation whose main() runs a function.
class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void main() override {
        if (block_) block_();
    }

private:
    std::function<void()> block_;
};

class OperationQueue {
public:
    // No limit on operations running at once.
    static constexpr int defaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(std::shared_ptr<Queue> executor = nullptr);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Adds `operation`; it starts when ready and a slot is free. Adding one twice is ignored.
    void addOperation(const std::shared_ptr<Operation>& operation);
    // Adds a BlockOperation running `block`.
    void addOperation(std::function<void()> block);
    // Cancels every operation in the queue.
    void cancelAllOperations();

    // Returns the operations not yet finished, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Dispatch
