#pragma once
// Publisher<T>: a type-erased source of values of T that ends at most once with a Completion. Subscribing
// returns an AnyCancellable; after the token is cancelled or released no value is delivered that had not
// already started. Values arrive on the sending thread unless `receiveOn(queue)` moves them to a queue.
// Publishers here never fail (the errors of the system travel as values), so Completion has one case.
//
//     auto token = model.$name().receiveOn(Dispatch::mainQueue()).sink([](const std::string& n) { show(n);
//     });

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "Dispatch/Queue.h"
#include "Reactive/AnyCancellable.h"

namespace Reactive {

// Completion: how a publisher ended.
enum class Completion {
    finished,  // the publisher will send nothing more
};

// Void: the value of publishers that only signal (objectWillChange).
struct Void {
    bool operator==(const Void&) const = default;
};

// Subscriber: the callbacks of one subscription; either may be empty.
template <class T>
struct Subscriber {
    std::function<void(const T&)> receiveValue;
    std::function<void(Completion)> receiveCompletion;
};

template <class T>
class Publisher {
public:
    using Output = T;
    using SubscribeFunction = std::function<AnyCancellable(Subscriber<T>)>;

    explicit Publisher(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

    // Attaches `subscriber`; returns the token that keeps it attached.
    [[nodiscard]] AnyCancellable subscribe(Subscriber<T> subscriber) const { return subscribe_(std::move(subscriber)); }

    // Attaches a value callback.
    [[nodiscard]] AnyCancellable sink(std::function<void(const T&)> receiveValue) const {
        return subscribe(Subscriber<T>{std::move(receiveValue), nullptr});
    }
    // Attaches a completion callback and a value callback.
    [[nodiscard]] AnyCancellable sink(std::function<void(Completion)> receiveCompletion,
                                      std::function<void(const T&)> receiveValue) const {
        return subscribe(Subscriber<T>{std::move(receiveValue), std::move(receiveCompletion)});
    }

    // Returns a publisher that delivers this one's values and completion as work on `queue`, in order
    // when the queue is serial. Deliveries still queued when the token is cancelled are dropped.
    Publisher<T> receiveOn(std::shared_ptr<Dispatch::Queue> queue) const {
        auto upstream = subscribe_;
        return Publisher<T>([upstream, queue](Subscriber<T> downstream) {
            auto active = std::make_shared<std::atomic<bool>>(true);
            auto target = std::make_shared<Subscriber<T>>(std::move(downstream));
            Subscriber<T> hop;
            hop.receiveValue = [queue, active, target](const T& value) {
                queue->async([active, target, value] {
                    if (active->load() && target->receiveValue) target->receiveValue(value);
                });
            };
            hop.receiveCompletion = [queue, active, target](Completion completion) {
                queue->async([active, target, completion] {
                    if (active->load() && target->receiveCompletion) target->receiveCompletion(completion);
                });
            };
            auto inner = std::make_shared<AnyCancellable>(upstream(std::move(hop)));
            return AnyCancellable([active, inner] {
                active->store(false);
                inner->cancel();
            });
        });
    }

private:
    SubscribeFunction subscribe_;
};

}  // namespace Reactive
