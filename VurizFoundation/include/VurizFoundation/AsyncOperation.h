#pragma once
// AsyncOperation: an operation whose work finishes after `start()` returns. The owner sets `workBlock`
// before queueing; `start()` runs it on the queue's thread and the operation stays executing until the
// owner calls `finish()` (from any thread). Each state change is announced as will-change "isExecuting",
// will-change "isFinished", the change, did-change "isExecuting", did-change "isFinished", so an
// OperationQueue removes the operation once it finished. `finish()` takes effect once: a second call
// never announces "finished" again. `cancelExecution()` only sets a flag that `start()` and `finish()`
// honour; the owner must still call `finish()` for a running operation to leave its queue. State and
// flags are atomic; the work block is guarded. Held by std::shared_ptr.
//
//     auto operation = std::make_shared<VurizFoundation::AsyncOperation>();
//     operation->workBlock = [weak] { download([weak] { if (auto op = weak.lock()) op->finish(); }); };

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "Dispatch/Operation.h"

namespace VurizFoundation {

class AsyncOperation : public Dispatch::Operation {
public:
    // State: where the operation is in its life.
    enum class State {
        ready,      // created, not started
        executing,  // started, work not finished
        finished,   // done (final)
    };

    AsyncOperation();

    // Returns the identifier: a random UUID in upper-case canonical form.
    const std::string& id() const noexcept { return id_; }

    // Sets the work started by `start()`.
    void setWorkBlock(std::function<void()> block);
    bool hasWorkBlock() const;

    bool isReady() const override;
    bool isExecuting() const override { return state_.load() == State::executing; }
    bool isFinished() const override { return state_.load() == State::finished; }
    bool isAsynchronous() const override { return true; }
    State state() const noexcept { return state_.load(); }

    // Finishes at once when cancelled; else becomes executing and runs the work block synchronously.
    void start() override;
    // Used only when run directly: finishes when cancelled, else runs the work block; no state change.
    void main() override;
    // Becomes finished when executing or cancelled (once); releases the work block in every case.
    void finish();
    // Sets the operation's own cancellation flag; nothing else.
    void cancelExecution() noexcept { executionCancelled_.store(true); }
    bool isExecutionCancelled() const noexcept { return executionCancelled_.load(); }

private:
    bool isAnyCancelled() const noexcept { return isCancelled() || executionCancelled_.load(); }
    void changeState(State newState);
    std::function<void()> currentWorkBlock() const;

    const std::string id_;
    mutable std::mutex workMutex_;
    std::function<void()> workBlock_;
    std::atomic<State> state_{State::ready};
    std::atomic<bool> executionCancelled_{false};
    std::atomic<bool> finishClaimed_{false};
};

}  // namespace VurizFoundation
