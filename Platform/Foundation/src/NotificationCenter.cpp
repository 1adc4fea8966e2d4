/*
 * Delivers notifications to observers registered by name, either on the posting thread or on a
 * Dispatch queue chosen at registration. Both addObserver overloads end in the shared observer
 * list, and post() asks that list for the matching entries and decides for each where it runs.
 * Observers run directly have been called when post() returns; those handed to a queue may run
 * later.
 */
#include "Foundation/NotificationCenter.h"

#include "observation/ObserverList.h"

#include <Dispatch/Queue.h>

namespace Foundation {
namespace {

// An observer with the queue it runs on (null: the posting thread).
struct QueuedObserver {
    std::shared_ptr<Dispatch::Queue> queue;
    NotificationCenter::Observer observer;
};

using List = detail::ObserverList<QueuedObserver>;

}  // namespace

struct NotificationCenter::State {
    std::shared_ptr<List> observers = std::make_shared<List>();
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Created on the first call, with thread-safe initialization, and shared by the whole process.
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::post(const Notification& notification) {
    for (const auto& entry : state_->observers->matching(notification.name.rawValue)) {
        const std::shared_ptr<Dispatch::Queue>& queue = entry->observer.queue;
        // An observer whose queue is already current runs at once, ahead of work still waiting on
        // that queue.
        if (!queue || queue->isCurrent()) {
            List::invoke(*entry, [&](const QueuedObserver& target) { target.observer(notification); });
            continue;
        }
        // Captures copies, because the block may run after post() has returned and its loop
        // variable and argument are gone.
        queue->async([entry, notification] {
            List::invoke(*entry, [&](const QueuedObserver& target) { target.observer(notification); });
        });
    }
}

void NotificationCenter::post(Notification::Name name, std::shared_ptr<const void> object,
                              std::optional<AnyValue::Dictionary> userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

ObservationToken NotificationCenter::addObserver(std::optional<Notification::Name> forName, Observer observer) {
    return addObserver(std::move(forName), nullptr, std::move(observer));
}

ObservationToken NotificationCenter::addObserver(std::optional<Notification::Name> forName,
                                                 std::shared_ptr<Dispatch::Queue> queue, Observer observer) {
    std::optional<std::string> name;
    // A missing name stays nullopt and is not turned into an empty string, which would be a name
    // of its own.
    if (forName) name = std::move(forName->rawValue);
    return state_->observers->add(std::move(name), QueuedObserver{std::move(queue), std::move(observer)});
}

}  // namespace Foundation
