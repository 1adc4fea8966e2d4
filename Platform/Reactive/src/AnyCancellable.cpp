/*
 * Holds one cancel action and runs it at most once, whether through cancel(), destruction or being
 * assigned over; a move hands it on.
 */
#include "Reactive/AnyCancellable.h"

#include <utility>

namespace Reactive {

AnyCancellable::AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

AnyCancellable::AnyCancellable(AnyCancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}

AnyCancellable& AnyCancellable::operator=(AnyCancellable&& other) noexcept {
    if (this != &other) {
        cancel();
        cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
}

AnyCancellable::~AnyCancellable() { cancel(); }

void AnyCancellable::cancel() {
    // The member is emptied before the action runs, so a nested cancel() finds nothing to do.
    if (auto action = std::exchange(cancel_, nullptr)) action();
}

void AnyCancellable::store(std::vector<AnyCancellable>& bag) && { bag.push_back(std::move(*this)); }

}  // namespace Reactive
