#include "DeclarativeUI/Tasks.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "DeclarativeUI/Modifiers.h"
#include "Dispatch/MainQueue.h"

namespace DeclarativeUI {

namespace {

struct Sleeper {
    std::function<void(SleepResult)> then;
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::shared_ptr<Dispatch::WorkItem> timer;
    Dispatch::CancellationRegistration registration;

    void finish(SleepResult result) {
        if (finished.exchange(true)) return;
        std::function<void(SleepResult)> f;
        {
            std::lock_guard lock(mutex);
            if (timer) timer->cancel();
            f = std::move(then);
        }
        if (f) f(result);
        std::lock_guard lock(mutex);
        registration.reset();
    }
};

void start(Dispatch::Duration delay, const Dispatch::CancellationToken& token, std::function<void(SleepResult)> then) {
    const auto& queue = Dispatch::MainQueue::shared();
    auto sleeper = std::make_shared<Sleeper>();
    sleeper->then = std::move(then);
    {
        std::lock_guard lock(sleeper->mutex);
        sleeper->timer = queue->asyncAfter(delay, [sleeper] { sleeper->finish(SleepResult::elapsed); });
    }
    std::weak_ptr<Sleeper> weak = sleeper;
    auto registration = token.onCancel([weak] {
        if (auto s = weak.lock()) {
            Dispatch::MainQueue::shared()->async([s] { s->finish(SleepResult::cancelled); });
        }
    });
    std::lock_guard lock(sleeper->mutex);
    if (!sleeper->finished) sleeper->registration = std::move(registration);
}

}  // namespace

void sleep(Dispatch::Duration duration, const Dispatch::CancellationToken& token, std::function<void(SleepResult)> then) {
    start(std::max(duration, Dispatch::Duration::zero()), token, std::move(then));
}

void sleepUntil(Dispatch::Instant deadline, const Dispatch::CancellationToken& token,
                std::function<void(SleepResult)> then) {
    const auto now = Dispatch::MainQueue::shared()->scheduler()->now();
    start(std::max(deadline - now, Dispatch::Duration::zero()), token, std::move(then));
}

View View::task(TaskPriority priority, std::function<void(const Dispatch::CancellationToken&)> action) const {
    return modified(std::make_shared<const TaskModifier>(std::nullopt, std::move(action), priority));
}

View View::task(ViewID id, TaskPriority priority, std::function<void(const Dispatch::CancellationToken&)> action) const {
    return modified(std::make_shared<const TaskModifier>(std::move(id), std::move(action), priority));
}

}  // namespace DeclarativeUI
