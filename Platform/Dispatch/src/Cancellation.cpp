/*
 * Carries a cancellation from one source to its tokens through a shared state: a flag and a map of
 * handlers behind one mutex. `cancel()` sets the flag, takes the whole map and runs it on the
 * calling thread, while a registration removes its handler when it is reset or destroyed. Handlers
 * run with the mutex released, so they may use the same state again.
 */
#include "Dispatch/Cancellation.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace Dispatch {

namespace detail {
struct CancellationState {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    // Starts at 1 because id 0 marks a registration that has nothing to remove.
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> handlers;  // ordered: handlers run in registration order
};
}  // namespace detail

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
    : state_(std::move(state)), id_(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
    other.id_ = 0;
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() { reset(); }

void CancellationRegistration::reset() {
    if (auto state = state_.lock(); state && id_ != 0) {
        // Declared before the lock, so the closure is destroyed after unlocking: its captures may
        // use this state as they go.
        std::function<void()> released;
        std::lock_guard lock(state->mutex);
        if (auto it = state->handlers.find(id_); it != state->handlers.end()) {
            released = std::move(it->second);
            state->handlers.erase(it);
        }
    }
    state_.reset();
    id_ = 0;
}

bool CancellationToken::isCancelled() const noexcept { return state_ && state_->cancelled.load(); }

CancellationRegistration CancellationToken::onCancel(std::function<void()> handler) const {
    if (!state_ || !handler) return {};
    {
        std::lock_guard lock(state_->mutex);
        // Checked under the mutex that `cancel()` holds to set the flag: a handler is either
        // stored in time to be taken there or run below, never lost.
        if (!state_->cancelled.load()) {
            const std::uint64_t id = state_->nextId++;
            state_->handlers.emplace(id, std::move(handler));
            return CancellationRegistration(state_, id);
        }
    }
    handler();
    return {};
}

CancellationSource::CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationSource::cancel() {
    std::map<std::uint64_t, std::function<void()>> handlers;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled.load()) return;
        state_->cancelled.store(true);
        handlers.swap(state_->handlers);
    }
    for (auto& [id, handler] : handlers) handler();
}

bool CancellationSource::isCancelled() const noexcept { return state_->cancelled.load(); }

}  // namespace Dispatch
