#pragma once
// AsyncStream<T>: an asynchronous sequence with one consumer. The producer holds a Continuation and calls
// `yield(value)` and finally `finish()`; values yielded before the consumer subscribes are buffered.
// The consumer subscribes once with an element callback and an end callback, optionally on a queue and
// with a cancellation token; it learns how the stream ended:
//   - `StreamTermination::finished`  after the producer finished (or dropped its last Continuation) and
//     every buffered value was delivered;
//   - `StreamTermination::cancelled` when the consumer's token was cancelled (buffered values are dropped).
// Releasing or cancelling the subscription token stops delivery without calling the consumer again,
// and so does dropping every copy of a stream nobody subscribed (it is cancelled: nobody can read it).
// Either way the producer's `onTermination` handler is told once, finished or cancelled, and later
// yields report `terminated` so the producer can stop. Thread-safe; callbacks run outside any lock, in
// order, one at a time (on `queue` when given, else on the producing thread).
//
//     auto [stream, continuation] = Reactive::AsyncStream<int>::makeStream();
//     auto token = stream.subscribe([](int v) { use(v); },
//                                   [](Reactive::StreamTermination how) { done(how); },
//                                   Dispatch::mainQueue());
//     continuation.yield(1);
//     continuation.finish();

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Dispatch/Abort.h"
#include "Dispatch/Cancellation.h"
#include "Dispatch/Queue.h"
#include "Reactive/AnyCancellable.h"

namespace Reactive {

// StreamTermination: how a stream ended.
enum class StreamTermination {
    finished,   // the producer finished; every value was delivered
    cancelled,  // the consumer cancelled; values not yet delivered were dropped
};

template <class T>
class AsyncStream {
    struct State;

public:
    class Continuation {
    public:
        // YieldResult: what happened to a yielded value.
        enum class YieldResult {
            enqueued,    // buffered for (or delivered to) the consumer
            terminated,  // the stream has ended; the value was dropped
        };

        // Offers `value` to the consumer.
        YieldResult yield(T value) const { return handle_->state->yield(std::move(value)); }
        // Ends the stream once every buffered value is delivered. Later calls do nothing.
        void finish() const { handle_->state->finish(); }
        // Returns whether the stream has ended (finished or cancelled).
        bool isTerminated() const { return handle_->state->isTerminated(); }
        // Installs the handler told once how the stream ended; it runs at once if it already has.
        void setOnTermination(std::function<void(StreamTermination)> handler) const {
            handle_->state->setOnTermination(std::move(handler));
        }

    private:
        friend class AsyncStream;
        // Finishes the stream when the last copy of the continuation goes away.
        struct Handle {
            explicit Handle(std::shared_ptr<State> s) : state(std::move(s)) {}
            ~Handle() { state->finish(); }
            std::shared_ptr<State> state;
        };
        explicit Continuation(std::shared_ptr<State> state) : handle_(std::make_shared<Handle>(std::move(state))) {}
        std::shared_ptr<Handle> handle_;
    };

    // Returns a new stream and the continuation that feeds it.
    static std::pair<AsyncStream, Continuation> makeStream() {
        auto state = std::make_shared<State>();
        return {AsyncStream(state), Continuation(state)};
    }
    // Builds a stream whose continuation is handed to `build` (which may keep copies of it).
    explicit AsyncStream(const std::function<void(Continuation)>& build)
        : state_(std::make_shared<State>()), reader_(std::make_shared<Reader>(state_)) {
        build(Continuation(state_));
    }

    // Subscribes the stream's one consumer. A second subscription aborts (programming error).
    [[nodiscard]] AnyCancellable subscribe(std::function<void(T)> onElement,
                                           std::function<void(StreamTermination)> onEnd,
                                           std::shared_ptr<Dispatch::Queue> queue = nullptr,
                                           Dispatch::CancellationToken token = {}) const {
        state_->attach(std::move(onElement), std::move(onEnd), std::move(queue));
        std::weak_ptr<State> weak = state_;
        auto registration = token.onCancel([weak] {
            if (auto state = weak.lock()) state->cancel(true);
        });
        auto kept = std::make_shared<Dispatch::CancellationRegistration>(std::move(registration));
        return AnyCancellable([weak, kept] {
            kept->reset();
            if (auto state = weak.lock()) state->cancel(false);
        });
    }

private:
    // Cancels the stream when the last copy of it goes away unsubscribed.
    struct Reader {
        explicit Reader(std::shared_ptr<State> s) : state(std::move(s)) {}
        ~Reader() { state->dropUnread(); }
        std::shared_ptr<State> state;
    };

    explicit AsyncStream(std::shared_ptr<State> state)
        : state_(std::move(state)), reader_(std::make_shared<Reader>(state_)) {}

    using YieldResult = typename Continuation::YieldResult;

    struct State : std::enable_shared_from_this<State> {
        std::mutex mutex;
        std::deque<T> buffer;
        bool terminated = false;  // finished or cancelled: no more yields
        bool subscribed = false;
        bool pumping = false;  // a delivery run is scheduled or running
        std::optional<StreamTermination> endToDeliver;
        std::function<void(T)> onElement;
        std::function<void(StreamTermination)> onEnd;
        std::shared_ptr<Dispatch::Queue> queue;
        std::function<void(StreamTermination)> onTermination;
        std::optional<StreamTermination> termination;

        YieldResult yield(T value) {
            std::unique_lock lock(mutex);
            if (terminated) return YieldResult::terminated;
            buffer.push_back(std::move(value));
            startPump(lock);
            return YieldResult::enqueued;
        }

        void finish() {
            std::unique_lock lock(mutex);
            if (terminated) return;
            terminated = true;
            endToDeliver = StreamTermination::finished;
            auto handler = endProducer(StreamTermination::finished);
            startPump(lock);
            if (handler) handler(StreamTermination::finished);
        }

        // Cancels on the consumer's behalf; `tellConsumer` when its token (not its subscription) cancelled.
        void cancel(bool tellConsumer) {
            std::deque<T> dropped;
            std::function<void(StreamTermination)> handler;
            std::unique_lock lock(mutex);
            if (!terminated) {
                terminated = true;
                handler = endProducer(StreamTermination::cancelled);
            }
            dropped.swap(buffer);
            if (tellConsumer && onEnd) {
                endToDeliver = StreamTermination::cancelled;
                startPump(lock);
            } else {
                onElement = nullptr;
                onEnd = nullptr;
                endToDeliver.reset();
            }
            if (lock.owns_lock()) lock.unlock();
            if (handler) handler(StreamTermination::cancelled);
        }

        void dropUnread() {
            {
                std::lock_guard lock(mutex);
                if (subscribed) return;
            }
            cancel(false);
        }

        bool isTerminated() {
            std::lock_guard lock(mutex);
            return terminated;
        }

        void setOnTermination(std::function<void(StreamTermination)> handler) {
            std::unique_lock lock(mutex);
            if (termination) {
                const auto how = *termination;
                lock.unlock();
                if (handler) handler(how);
                return;
            }
            onTermination = std::move(handler);
        }

        void attach(std::function<void(T)> element, std::function<void(StreamTermination)> end,
                    std::shared_ptr<Dispatch::Queue> target) {
            std::unique_lock lock(mutex);
            if (subscribed) Dispatch::abortWithMessage("AsyncStream: a stream has only one subscriber");
            subscribed = true;
            onElement = std::move(element);
            onEnd = std::move(end);
            queue = std::move(target);
            startPump(lock);
        }

        // Records how the stream ended for the producer; returns its handler to call outside the lock.
        std::function<void(StreamTermination)> endProducer(StreamTermination how) {
            termination = how;
            return std::exchange(onTermination, nullptr);
        }

        // Starts a delivery run unless one is under way; unlocks `lock` when running it here.
        void startPump(std::unique_lock<std::mutex>& lock) {
            if (!subscribed || pumping || (buffer.empty() && !endToDeliver)) return;
            pumping = true;
            if (queue) {
                auto self = this->shared_from_this();
                queue->async([self] { self->pump(); });
                return;
            }
            lock.unlock();
            pump();
        }

        void pump() {
            std::unique_lock lock(mutex);
            for (;;) {
                if (!buffer.empty() && onElement) {
                    T value = std::move(buffer.front());
                    buffer.pop_front();
                    auto callback = onElement;
                    lock.unlock();
                    callback(std::move(value));
                    lock.lock();
                    continue;
                }
                if (endToDeliver && buffer.empty()) {
                    const auto how = *endToDeliver;
                    endToDeliver.reset();
                    auto callback = std::exchange(onEnd, nullptr);
                    onElement = nullptr;
                    pumping = false;
                    lock.unlock();
                    if (callback) callback(how);
                    return;
                }
                pumping = false;
                return;
            }
        }
    };
    std::shared_ptr<State> state_;
    std::shared_ptr<Reader> reader_;
};

}  // namespace Reactive
