#pragma once
// AnyCancellable: the token a subscription returns. Releasing it (destruction, or assigning another token
// over it) cancels the subscription, as does `cancel()`; cancelling twice does nothing. Move-only; keep it
// in a member or a bag (`std::move(token).store(bag)`) for as long as the subscription should live.
//
//     std::vector<Reactive::AnyCancellable> bag;
//     subject.sink([](const int& v) { use(v); }).store(bag);

#include <functional>
#include <vector>

namespace Reactive {

class [[nodiscard]] AnyCancellable {
public:
    // A token that cancels nothing.
    AnyCancellable() = default;
    // A token that calls `cancel` once, when cancelled or released.
    explicit AnyCancellable(std::function<void()> cancel);
    AnyCancellable(AnyCancellable&& other) noexcept;
    AnyCancellable& operator=(AnyCancellable&& other) noexcept;
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    ~AnyCancellable();

    // Cancels the subscription (once).
    void cancel();
    // Moves the token into `bag`, which then keeps the subscription alive.
    void store(std::vector<AnyCancellable>& bag) &&;

private:
    std::function<void()> cancel_;
};

}  // namespace Reactive
