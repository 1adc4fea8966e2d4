// Work started by views: task priorities and sleeps on the main queue's clock.
//
// A `.task` action runs on the main queue with a cancellation token; the host cancels the token
// when the view disappears or the task's id changes. Waiting inside such work is a continuation:
// `sleep` calls back on the main queue once the time has passed on the queue's scheduler (the
// manual one in tests, so nothing waits for real), or at once with `cancelled` when the token is
// cancelled first, as a cancelled sleep throws on the platform.
//   view.task(ViewID(lessonID), TaskPriority::userInitiated, [](const Dispatch::CancellationToken& token) {
//       sleep(std::chrono::milliseconds(100), token, [](SleepResult r) { if (r == SleepResult::elapsed) reveal(); });
//   })
#pragma once

#include <functional>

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

// Calls `then` on the main queue `duration` from now on the main queue's scheduler, or (on the main
// queue, without waiting) with `cancelled` as soon as `token` is cancelled. `then` runs once.
void sleep(Dispatch::Duration duration, const Dispatch::CancellationToken& token, std::function<void(SleepResult)> then);
// Calls `then` at `deadline` on the main queue's scheduler, or with `cancelled` as above. A deadline
// already past is reached at the queue's next turn.
void sleepUntil(Dispatch::Instant deadline, const Dispatch::CancellationToken& token,
                std::function<void(SleepResult)> then);

}  // namespace DeclarativeUI
