/*
 * Adapts callback-style primitives: one function requeues work and then reports cancellation, the
 * other turns notification observers into a publisher whose subscriptions each hold their own
 * registration.
 */
#include "VurizFoundation/GenericConveniences.h"

namespace VurizFoundation {

namespace TaskExt {

void yieldThenCheckCancellation(const std::shared_ptr<Dispatch::Queue>& queue, Dispatch::CancellationToken token,
                                std::function<void(std::exception_ptr)> completion) {
    queue->async([token = std::move(token), completion = std::move(completion)] {
        // The token is read when the block runs, so a cancellation made while it waited is still
        // reported. A null exception means carry on.
        completion(token.isCancelled() ? std::make_exception_ptr(CancellationError()) : nullptr);
    });
}

}  // namespace TaskExt

namespace NotificationCenterExt {

Reactive::Publisher<Foundation::Notification> publisher(Foundation::Notification::Name forName,
                                                        Foundation::NotificationCenter& center) {
    return Reactive::Publisher<Foundation::Notification>(
        [&center, forName](Reactive::Subscriber<Foundation::Notification> subscriber) {
            // Registration happens on subscribing, through a captured reference, so the center
            // must outlive the publisher.
            auto token = std::make_shared<Foundation::ObservationToken>(center.addObserver(
                forName, [receive = subscriber.receiveValue](const Foundation::Notification& notification) {
                    if (receive) receive(notification);
                }));
            return Reactive::AnyCancellable([token] { token->cancel(); });
        });
}

}  // namespace NotificationCenterExt

}  // namespace VurizFoundation
