#pragma once
// Task: work submitted to a queue that ends with one outcome — the value its work returned, or the
// exception its work threw — and that can be cancelled cooperatively (the work gets the task's
// cancellation token and decides where to stop). Nobody blocks on a task: waiters register a
// completion handler that runs on a queue they name, once the outcome is there (at once, queued,
// when it already is). Copies of a task share it. Thread-safe. A task without a value is a
// `Task<std::monostate>`.
//
//     auto task = Dispatch::Task<int>::run(worker, [](Dispatch::CancellationToken) { return 42; });
//     task.onCompletion(Dispatch::mainQueue(), [](const Dispatch::Task<int>::Outcome& outcome) { ... });

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "Dispatch/Queue.h"

namespace Dispatch {

template <class Success>
class Task {
    static_assert(!std::is_void_v<Success>, "a task without a value is a Task<std::monostate>");

public:
    // The value of the work, or the exception it threw.
    using Outcome = std::variant<Success, std::exception_ptr>;
    using Completion = std::function<void(const Outcome&)>;

    // Submits `work` to `queue` and returns its task; the work gets the task's cancellation token.
    static Task run(const std::shared_ptr<Queue>& queue, std::function<Success(CancellationToken)> work) {
        Task task;
        queue->async([state = task.state_, work = std::move(work)] {
            try {
                state->finish(Outcome(std::in_place_index<0>, work(state->source.token())));
            } catch (...) { state->finish(Outcome(std::in_place_index<1>, std::current_exception())); }
        });
        return task;
    }

    // Asks the work to stop: its token reports cancellation from now on. The task still ends with
    // whatever its work returns or throws.
    void cancel() const { state_->source.cancel(); }
    // Returns whether `cancel()` was called.
    bool isCancelled() const { return state_->source.isCancelled(); }
    // Returns whether the outcome is there.
    bool isFinished() const {
        std::lock_guard lock(state_->mutex);
        return state_->outcome != nullptr;
    }

    // Runs `completion` with the outcome on `queue`, once the outcome is there.
    void onCompletion(std::shared_ptr<Queue> queue, Completion completion) const {
        std::unique_lock lock(state_->mutex);
        if (!state_->outcome) {
            state_->waiters.push_back({std::move(queue), std::move(completion)});
            return;
        }
        auto outcome = state_->outcome;
        lock.unlock();
        deliver(*queue, std::move(outcome), std::move(completion));
    }

private:
    struct Waiter {
        std::shared_ptr<Queue> queue;
        Completion completion;
    };
    struct State {
        std::mutex mutex;
        std::shared_ptr<const Outcome> outcome;
        std::vector<Waiter> waiters;
        CancellationSource source;

        void finish(Outcome result) {
            auto shared = std::make_shared<const Outcome>(std::move(result));
            std::vector<Waiter> ready;
            {
                std::lock_guard lock(mutex);
                outcome = shared;
                ready.swap(waiters);
            }
            for (auto& waiter : ready) deliver(*waiter.queue, shared, std::move(waiter.completion));
        }
    };

    static void deliver(Queue& queue, std::shared_ptr<const Outcome> outcome, Completion completion) {
        queue.async([outcome = std::move(outcome), completion = std::move(completion)] { completion(*outcome); });
    }

    Task() = default;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Dispatch
