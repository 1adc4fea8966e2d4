#include "DeclarativeUI/Tasks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "DeclarativeUI/Modifiers.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"

namespace DeclarativeUI {

namespace {

// One pending sleep. Ownership runs one way: the clock's timer entry owns the sleeper (through its
// action), the sleeper owns the continuation, and the sleeper only observes its timer and its token.
// Were the sleeper to own its timer as well, a timer dropped unrun (its scheduler released) would
// leave the two keeping each other alive, and with them everything the continuation captured.
struct TasksSleeper {
    std::function<void(SleepResult)> then;
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::weak_ptr<Dispatch::ScheduledAction> timer;
    Dispatch::CancellationRegistration registration;

    // Runs on the main queue; the first result wins.
    void finish(SleepResult result) {
        if (finished.exchange(true)) return;
        std::function<void(SleepResult)> f;
        std::shared_ptr<Dispatch::ScheduledAction> pending;
        {
            std::lock_guard lock(mutex);
            pending = timer.lock();
            f = std::move(then);
        }
        if (pending) pending->cancel();
        if (f) f(result);
        std::lock_guard lock(mutex);
        registration.reset();
    }

    static void finishOnMainQueue(const std::shared_ptr<TasksSleeper>& sleeper, SleepResult result) {
        Dispatch::MainQueue::shared()->async([sleeper, result] { sleeper->finish(result); });
    }
};

std::shared_ptr<Dispatch::Scheduler> tasksSleepClock(const std::shared_ptr<Dispatch::Scheduler>& clock) {
    return clock ? clock : Dispatch::MainQueue::shared()->scheduler();
}

void tasksStartSleep(Dispatch::Scheduler& clock, Dispatch::Instant deadline, const Dispatch::CancellationToken& token,
                     std::function<void(SleepResult)> then) {
    auto sleeper = std::make_shared<TasksSleeper>();
    sleeper->then = std::move(then);
    auto timer =
        clock.schedule(deadline, [sleeper] { TasksSleeper::finishOnMainQueue(sleeper, SleepResult::elapsed); });
    {
        std::lock_guard lock(sleeper->mutex);
        sleeper->timer = timer;
    }
    std::weak_ptr<TasksSleeper> weak = sleeper;
    auto registration = token.onCancel([weak] {
        if (auto s = weak.lock()) TasksSleeper::finishOnMainQueue(s, SleepResult::cancelled);
    });
    std::lock_guard lock(sleeper->mutex);
    if (!sleeper->finished) sleeper->registration = std::move(registration);
}

}  // namespace

void sleep(Dispatch::Duration duration, const Dispatch::CancellationToken& token, std::function<void(SleepResult)> then,
           const std::shared_ptr<Dispatch::Scheduler>& clock) {
    const auto scheduler = tasksSleepClock(clock);
    tasksStartSleep(*scheduler, Dispatch::deadlineAfter(scheduler->now(), duration), token, std::move(then));
}

void sleepUntil(Dispatch::Instant deadline, const Dispatch::CancellationToken& token,
                std::function<void(SleepResult)> then, const std::shared_ptr<Dispatch::Scheduler>& clock) {
    tasksStartSleep(*tasksSleepClock(clock), deadline, token, std::move(then));
}

View View::task(TaskPriority priority, std::function<void(const Dispatch::CancellationToken&)> action) const {
    return modified(std::make_shared<const TaskModifier>(std::nullopt, std::move(action), priority));
}

View View::task(ViewID id, TaskPriority priority,
                std::function<void(const Dispatch::CancellationToken&)> action) const {
    return modified(std::make_shared<const TaskModifier>(std::move(id), std::move(action), priority));
}

}  // namespace DeclarativeUI
