// ObservationToken: keeps one observer registered for as long as the token lives.
//
// Returned by `UserDefaults::observe` and `NotificationCenter::addObserver`. Releasing the token
// (destroying it, or calling `cancel`) unregisters the observer; once that returns, the observer is
// not called again (a call already running on another thread is waited for, one running on this
// thread — the observer releasing its own token — is not). The token may outlive what it observes.
// Move-only; `cancel` is idempotent.
//
//   auto token = defaults->observe("key", [](std::string_view) { ... });
//   token.cancel();  // or let it go out of scope
#pragma once

#include <functional>
#include <utility>

namespace Foundation {

class [[nodiscard]] ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~ObservationToken() { cancel(); }

    ObservationToken(ObservationToken&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    ObservationToken& operator=(ObservationToken&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

    // Unregisters the observer now. Does nothing the second time.
    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    // Returns whether the observer is still registered through this token.
    bool isActive() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace Foundation
