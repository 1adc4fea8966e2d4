// Work started by views: task priorities and sleeps on the main queue's clock or a given one.
//
// A `.task` action runs on the main queue with a cancellation token; the host cancels the token
// when the view disappears or the task's id changes. Waiting inside such work is a continuation:
// `sleep` calls back on the main queue once the time has passed on the queue's scheduler (the
// manual one in tests, so nothing waits for real), or at once with `cancelled` when the token is
// cancelled first, as a cancelled sleep throws on the platform. A component whose timing comes from
// an injected clock passes that scheduler last; the continuation still runs on the main queue.
//   view.task(ViewID(lessonID), TaskPriority::userInitiated, [](const Dispatch::CancellationToken& token) {
//       sleep(std::chrono::milliseconds(100), token, [](SleepResult r) { if (r == SleepResult::elapsed) reveal(); });
//   })
//   sleepUntil(clock->now() + hold, token, release, clock);   // on a clock a test advances
#pragma once

#include <functional>
#include <memory>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Scheduler.h"

namespace DeclarativeUI {

// The priority a view's task asks for (recorded; every task runs on the main queue).
enum class TaskPriority : int {
    high,           // = userInitiated
    medium,         // the default of tasks started outside views
    low,            // = utility
    userInitiated,  // work the user waits for
    utility,        // work the user does not wait for
    background,     // maintenance
};

enum class SleepResult {
    elapsed,    // the time passed
    cancelled,  // the token was cancelled first
};

// Calls `then` on the main queue `duration` from now on `clock` (the main queue's scheduler when
// null), or (on the main queue, without waiting) with `cancelled` as soon as `token` is cancelled.
// `then` runs once. The pending timer alone keeps the sleep alive: if the clock drops it unrun (the
// scheduler is released), `then` is released without being called.
void sleep(Dispatch::Duration duration, const Dispatch::CancellationToken& token, std::function<void(SleepResult)> then,
           const std::shared_ptr<Dispatch::Scheduler>& clock = nullptr);
// Calls `then` at `deadline` on `clock`'s timeline (the main queue's scheduler when null), or with
// `cancelled` as above. A deadline already past is reached at the clock's next turn.
void sleepUntil(Dispatch::Instant deadline, const Dispatch::CancellationToken& token,
                std::function<void(SleepResult)> then, const std::shared_ptr<Dispatch::Scheduler>& clock = nullptr);

}  // namespace DeclarativeUI
