#pragma once
// Small conveniences over optionals, results, cooperative tasks (`Dispatch::Task`), notification
// publishers and floating-point interpolation.
//
//     VurizFoundation::OptionalExt::replaceIfPresent(selection, newValue);
//     auto value = VurizFoundation::interpolate(10.0, 20.0, 0.25);   // 12.5

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Queue.h"
#include "Dispatch/Task.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Result.h"
#include "Reactive/Publisher.h"

namespace VurizFoundation {

namespace OptionalExt {
// Replaces the value of `optional` with `value` when it holds one; leaves an empty optional empty.
template <class T, class U>
void replaceIfPresent(std::optional<T>& optional, U&& value) {
    if (optional) optional = std::forward<U>(value);
}
}  // namespace OptionalExt

namespace ResultExt {
// Returns the success value, or none for a failure.
template <class V, class E>
std::optional<V> successValue(const Foundation::Result<V, E>& result) {
    if (const V* value = result.asSuccess()) return *value;
    return std::nullopt;
}
// Returns the failure, or none for a success.
template <class V, class E>
std::optional<E> failureError(const Foundation::Result<V, E>& result) {
    if (const E* error = result.asFailure()) return *error;
    return std::nullopt;
}
}  // namespace ResultExt

// CancellationError: thrown (or handed over) when cancelled work stops.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "CancellationError"; }
};

namespace TaskExt {
// Lets other work on `queue` run once, then calls `completion` on it: with a CancellationError when
// `token` was cancelled meanwhile, else with null.
void yieldThenCheckCancellation(const std::shared_ptr<Dispatch::Queue>& queue, Dispatch::CancellationToken token,
                                std::function<void(std::exception_ptr)> completion);

// Waits for `task` and calls `completion` on `queue` with its value, or with the exception its work
// threw as the failure (rethrow it with `std::rethrow_exception` to handle it by type).
template <class Success>
void awaitedValue(
    const Dispatch::Task<Success>& task, std::shared_ptr<Dispatch::Queue> queue,
    std::type_identity_t<std::function<void(Foundation::Result<Success, std::exception_ptr>)>> completion) {
    using Outcome = typename Dispatch::Task<Success>::Outcome;
    using Awaited = Foundation::Result<Success, std::exception_ptr>;
    task.onCompletion(std::move(queue), [completion = std::move(completion)](const Outcome& outcome) {
        if (const Success* value = std::get_if<0>(&outcome)) {
            completion(Awaited::success(*value));
        } else {
            completion(Awaited::failure(std::get<1>(outcome)));
        }
    });
}
}  // namespace TaskExt

namespace NotificationCenterExt {
// Returns a publisher of the notifications named `forName` from any sender, posted to `center`.
Reactive::Publisher<Foundation::Notification> publisher(
    Foundation::Notification::Name forName,
    Foundation::NotificationCenter& center = Foundation::NotificationCenter::defaultCenter());
}  // namespace NotificationCenterExt

// Returns a + (b - a) * t in the value's type; t is not clamped.
template <std::floating_point T>
T interpolate(T from, T to, double by) {
    return static_cast<T>(static_cast<double>(from) + (static_cast<double>(to) - static_cast<double>(from)) * by);
}

}  // namespace VurizFoundation
