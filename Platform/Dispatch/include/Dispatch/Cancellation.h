#pragma once
// CancellationSource / CancellationToken: cooperative cancellation. The source owns the right to cancel;
// tokens are cheap copies that observe it. Work checks `isCancelled()` where it can stop, or registers a
// handler that runs once on cancellation (at once if already cancelled). A default token never cancels.
// Thread-safe; handlers run on the thread that calls `cancel()`, outside any lock.
//
//     Dispatch::CancellationSource source;
//     download(url, source.token(), onDone);
//     source.cancel();

#include <cstdint>
#include <functional>
#include <memory>

namespace Dispatch {

namespace detail {
struct CancellationState;
}

// CancellationRegistration
// Keeps a cancellation handler registered; releasing it (or calling `reset()`) removes the handler.
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id);
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    ~CancellationRegistration();
    // Removes the handler if it has not run yet.
    void reset();

private:
    std::weak_ptr<detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

// CancellationToken
class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;

    // Returns whether the source was cancelled.
    bool isCancelled() const noexcept;
    // Returns whether a source stands behind this token (false for the default token).
    bool canBeCancelled() const noexcept { return state_ != nullptr; }
    // Registers `handler` to run once when the source is cancelled; runs it now if it already was.
    CancellationRegistration onCancel(std::function<void()> handler) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

// CancellationSource
class CancellationSource {
public:
    CancellationSource();
    // Returns a token observing this source.
    CancellationToken token() const { return CancellationToken(state_); }
    // Cancels: marks the tokens cancelled and runs the registered handlers once. Later calls do nothing.
    void cancel();
    // Returns whether `cancel()` was called.
    bool isCancelled() const noexcept;

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace Dispatch
