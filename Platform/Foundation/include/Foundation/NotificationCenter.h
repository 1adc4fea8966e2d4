// NotificationCenter: broadcasts named notifications to the observers registered for the name.
//
// `post` delivers to every observer of the notification's name (and to observers of every name),
// whatever the sender, in registration order. An observer added without a queue runs on the posting
// thread before `post` returns; one added with a queue runs there — at once when the poster already
// runs on that queue, else asynchronously (the poster does not wait for it). Observers stay
// registered while their `ObservationToken` lives; released observers are not called again, not
// even for posts already queued. Thread-safe.
//
//   auto token = NotificationCenter::defaultCenter().addObserver(
//       Notification::Name("applicationLanguageDidChange"), Dispatch::MainQueue::shared(),
//       [](const Notification& note) { ... });
//   NotificationCenter::defaultCenter().post(Notification::Name("applicationLanguageDidChange"));
#pragma once

#include "Foundation/AnyValue.h"
#include "Foundation/ObservationToken.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Dispatch {
class Queue;
}

namespace Foundation {

struct Notification {
    // The name of a notification; compared by its text.
    struct Name {
        std::string rawValue;

        explicit Name(std::string rawValue) : rawValue(std::move(rawValue)) {}
        friend bool operator==(const Name&, const Name&) = default;
    };

    Name name;
    // The sender, compared by identity; null when the poster gives none.
    std::shared_ptr<const void> object;
    // Extra values of the notification; none when the poster gives none.
    std::optional<AnyValue::Dictionary> userInfo;
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    // Returns the process-wide centre.
    static NotificationCenter& defaultCenter();

    // Makes a centre of its own (tests, or a private channel).
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Delivers `notification` to the observers of its name.
    void post(const Notification& notification);
    // Delivers a notification made of `name`, `object` and `userInfo`.
    void post(Notification::Name name, std::shared_ptr<const void> object = nullptr,
              std::optional<AnyValue::Dictionary> userInfo = std::nullopt);

    // Registers `observer` for notifications named `forName` (none: every notification) from any
    // sender, run on the posting thread.
    ObservationToken addObserver(std::optional<Notification::Name> forName, Observer observer);
    // As above, run on `queue` (null: on the posting thread).
    ObservationToken addObserver(std::optional<Notification::Name> forName, std::shared_ptr<Dispatch::Queue> queue,
                                 Observer observer);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace Foundation

template <>
struct std::hash<Foundation::Notification::Name> {
    std::size_t operator()(const Foundation::Notification::Name& name) const noexcept {
        return std::hash<std::string>{}(name.rawValue);
    }
};
