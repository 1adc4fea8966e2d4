/*
 * Runs an operation whose work may go on after `start()` returns: the state moves from ready to
 * executing, and to finished only when `finish()` is called. Cancelled operations go to `finish()`
 * without running their block.
 */
#include "VurizFoundation/AsyncOperation.h"

#include "detail/UUID.h"

namespace VurizFoundation {

AsyncOperation::AsyncOperation() : id_(detail::makeUUIDString()) {}

void AsyncOperation::setWorkBlock(std::function<void()> block) {
    std::lock_guard lock(workMutex_);
    workBlock_ = std::move(block);
}

bool AsyncOperation::hasWorkBlock() const {
    std::lock_guard lock(workMutex_);
    return static_cast<bool>(workBlock_);
}

std::function<void()> AsyncOperation::currentWorkBlock() const {
    std::lock_guard lock(workMutex_);
    // Returns a copy so that the block runs without the mutex, which `finish()` locks again when
    // the block calls it.
    return workBlock_;
}

bool AsyncOperation::isReady() const { return Operation::isReady() && state_.load() == State::ready; }

void AsyncOperation::changeState(State newState) {
    willChangeValue(isExecutingKey);
    willChangeValue(isFinishedKey);
    state_.store(newState);
    didChangeValue(isExecutingKey);
    didChangeValue(isFinishedKey);
}

void AsyncOperation::start() {
    if (isAnyCancelled()) {
        finish();
        return;
    }
    if (state_.load() != State::ready) return;  // started or finished already
    changeState(State::executing);
    // Catches a cancellation that arrived after the first check, while the state was changing.
    if (isAnyCancelled()) {
        finish();
        return;
    }
    if (auto work = currentWorkBlock()) work();
}

void AsyncOperation::main() {
    if (isAnyCancelled()) {
        finish();
        return;
    }
    if (auto work = currentWorkBlock()) work();
}

void AsyncOperation::finish() {
    const State current = state_.load();
    const bool shouldFinish = current == State::executing || (isAnyCancelled() && current != State::finished);
    // The exchange lets one of several concurrent callers announce the finish.
    if (shouldFinish && !finishClaimed_.exchange(true)) changeState(State::finished);
    // Declared before the lock so that it is destroyed after unlocking; destructors of captured
    // objects then run without the mutex.
    std::function<void()> released;
    std::lock_guard lock(workMutex_);
    released = std::move(workBlock_);
    workBlock_ = nullptr;
}

}  // namespace VurizFoundation
