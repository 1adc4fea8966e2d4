/*
 * Exercises AsyncStream<int> from both ends: values yielded through a continuation must reach the
 * one subscriber in order, and each side must learn how the stream ended. Several cases record the
 * producer's view through setOnTermination and the consumer's through Consumer, then compare the
 * two. Without a queue the checks follow the yield directly, so they rely on delivery inside the
 * call; with the main queue nothing may arrive until the test scope runs it.
 */
#include "Reactive/AsyncStream.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace {

using Reactive::AsyncStream;
using Reactive::StreamTermination;
using YieldResult = AsyncStream<int>::Continuation::YieldResult;

// Records what a subscriber is told. The callbacks capture `this`, so a Consumer must not move and
// must outlive every delivery. endCalls exposes a repeated end, which `end` alone would hide.
struct Consumer {
    std::vector<int> values;
    std::optional<StreamTermination> end;
    int endCalls = 0;
    Reactive::AnyCancellable subscribe(const AsyncStream<int>& stream, std::shared_ptr<Dispatch::Queue> queue = nullptr,
                                       Dispatch::CancellationToken token = {}) {
        return stream.subscribe([this](int v) { values.push_back(v); },
                                [this](StreamTermination how) {
                                    end = how;
                                    ++endCalls;
                                },
                                std::move(queue), std::move(token));
    }
};

TEST(AsyncStream, BuffersUntilSubscribedThenFinishes) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::optional<StreamTermination> producerSaw;
    continuation.setOnTermination([&](StreamTermination how) { producerSaw = how; });
    EXPECT_EQ(continuation.yield(1), YieldResult::enqueued);
    EXPECT_EQ(continuation.yield(2), YieldResult::enqueued);
    continuation.finish();
    // The refused 3 must also be missing from the values checked below.
    EXPECT_EQ(continuation.yield(3), YieldResult::terminated);
    EXPECT_EQ(producerSaw, StreamTermination::finished);

    Consumer consumer;
    // Subscribing after the finish must replay the buffered 1 and 2 and then the end, all before
    // subscribe returns.
    auto token = consumer.subscribe(stream);
    EXPECT_EQ(consumer.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(consumer.end, StreamTermination::finished);
    EXPECT_EQ(consumer.endCalls, 1);
}

TEST(AsyncStream, TokenCancellationIsToldApartFromFinish) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::optional<StreamTermination> producerSaw;
    continuation.setOnTermination([&](StreamTermination how) { producerSaw = how; });
    Dispatch::CancellationSource source;
    Consumer consumer;
    auto token = consumer.subscribe(stream, nullptr, source.token());
    continuation.yield(1);
    // No queue is involved, so both end callbacks are expected to have run by the time cancel()
    // returns.
    source.cancel();
    EXPECT_EQ(consumer.values, (std::vector<int>{1}));
    EXPECT_EQ(consumer.end, StreamTermination::cancelled);
    EXPECT_EQ(producerSaw, StreamTermination::cancelled);
    EXPECT_TRUE(continuation.isTerminated());
    EXPECT_EQ(continuation.yield(2), YieldResult::terminated);
    // A finish after the cancellation must not report a second end; endCalls stays at 1.
    continuation.finish();
    EXPECT_EQ(consumer.endCalls, 1);
}

TEST(AsyncStream, ReleasingTheSubscriptionTellsOnlyTheProducer) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    std::optional<StreamTermination> producerSaw;
    continuation.setOnTermination([&](StreamTermination how) { producerSaw = how; });
    Consumer consumer;
    {
        // The token lives only in this block, so the closing brace releases the subscription while
        // the stream and continuation are still alive.
        auto token = consumer.subscribe(stream);
        continuation.yield(1);
    }
    EXPECT_EQ(producerSaw, StreamTermination::cancelled);
    EXPECT_EQ(continuation.yield(2), YieldResult::terminated);
    EXPECT_EQ(consumer.values, (std::vector<int>{1}));
    // Giving up the subscription silences the consumer completely, unlike cancelling through a
    // CancellationToken, which still reports an end to it.
    EXPECT_EQ(consumer.endCalls, 0);
}

TEST(AsyncStream, DroppingTheLastContinuationFinishes) {
    Consumer consumer;
    std::optional<StreamTermination> producerSaw;
    // The continuation is only a parameter here and no copy is kept, so the last one is gone
    // before anyone subscribes. The 7 must survive in the buffer and be delivered ahead of the
    // end.
    AsyncStream<int> stream([&](AsyncStream<int>::Continuation continuation) {
        continuation.setOnTermination([&](StreamTermination how) { producerSaw = how; });
        continuation.yield(7);
    });
    auto token = consumer.subscribe(stream);
    EXPECT_EQ(consumer.values, (std::vector<int>{7}));
    EXPECT_EQ(consumer.end, StreamTermination::finished);
    EXPECT_EQ(producerSaw, StreamTermination::finished);
}

TEST(AsyncStream, DroppingAStreamNobodySubscribedCancelsIt) {
    std::optional<StreamTermination> producerSaw;
    // Kept outside the block so that the producer side stays alive: the end seen below can then
    // come only from the stream handles going away, which must read as cancelled rather than
    // finished.
    std::optional<AsyncStream<int>::Continuation> kept;
    {
        auto [stream, continuation] = AsyncStream<int>::makeStream();
        continuation.setOnTermination([&](StreamTermination how) { producerSaw = how; });
        kept = continuation;
        auto copy = stream;  // copies share one reader: only the last one's end counts
    }
    EXPECT_EQ(producerSaw, StreamTermination::cancelled);
    EXPECT_EQ(kept->yield(1), AsyncStream<int>::Continuation::YieldResult::terminated);

    // A subscribed stream outlives its handle: its subscription reads it.
    Consumer consumer;
    // Both the continuation and the token outlive the block, leaving the stream handle as the only
    // thing dropped. The 2 yielded afterwards must still arrive.
    std::optional<AsyncStream<int>::Continuation> feeding;
    Reactive::AnyCancellable token;
    {
        auto [stream, continuation] = AsyncStream<int>::makeStream();
        feeding = continuation;
        token = consumer.subscribe(stream);
    }
    feeding->yield(2);
    EXPECT_EQ(consumer.values, (std::vector<int>{2}));
}

TEST(AsyncStream, HandlerInstalledAfterTheEndRunsAtOnce) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    continuation.finish();
    std::optional<StreamTermination> producerSaw;
    // The stream has already ended, so the handler is expected to run inside this call; the check
    // below waits for nothing.
    continuation.setOnTermination([&](StreamTermination how) { producerSaw = how; });
    EXPECT_EQ(producerSaw, StreamTermination::finished);
}

TEST(AsyncStream, DeliversOnTheGivenQueueInOrder) {
    Dispatch::MainQueueTestScope scope;
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    Consumer consumer;
    auto token = consumer.subscribe(stream, Dispatch::mainQueue());
    continuation.yield(1);
    continuation.yield(2);
    continuation.finish();
    // Yielding only queues the work; values seen here would mean the queue had been bypassed.
    EXPECT_TRUE(consumer.values.empty());
    scope.queue().runUntilIdle();
    EXPECT_EQ(consumer.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(consumer.end, StreamTermination::finished);
}

TEST(AsyncStream, CancelledTokenDropsValuesNotYetDelivered) {
    Dispatch::MainQueueTestScope scope;
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    Dispatch::CancellationSource source;
    Consumer consumer;
    auto token = consumer.subscribe(stream, Dispatch::mainQueue(), source.token());
    continuation.yield(1);
    // The 1 is queued but has not run yet. Cancelling must drop it, yet the end still has to reach
    // the consumer as cancelled.
    source.cancel();
    scope.queue().runUntilIdle();
    EXPECT_TRUE(consumer.values.empty());
    EXPECT_EQ(consumer.end, StreamTermination::cancelled);
}

TEST(AsyncStream, ProducerOnAnotherThread) {
    auto [stream, continuation] = AsyncStream<int>::makeStream();
    // Set from the end callback, so waiting on the future covers the whole delivery. A second end
    // would make set_value throw.
    std::promise<StreamTermination> ended;
    auto endedFuture = ended.get_future();
    std::vector<int> values;
    auto token =
        stream.subscribe([&](int v) { values.push_back(v); }, [&](StreamTermination how) { ended.set_value(how); });
    // The thread gets its own copy while the test keeps the original, so the end comes from the
    // explicit finish() and not from a dropped continuation.
    std::thread producer([c = continuation] {
        for (int i = 0; i < 100; ++i) c.yield(i);
        c.finish();
    });
    EXPECT_EQ(endedFuture.get(), StreamTermination::finished);
    // Joining before the vector is read matters because `values` has no lock of its own.
    producer.join();
    ASSERT_EQ(values.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(values[i], i);
}

TEST(AsyncStreamDeathTest, SecondSubscriberAborts) {
    auto subscribeTwice = [] {
        auto made = AsyncStream<int>::makeStream();
        // Held in a named variable so that the first subscription is still attached when the
        // second is tried.
        auto first = made.first.subscribe([](int) {}, nullptr);
        auto second = made.first.subscribe([](int) {}, nullptr);
    };
    // The statement runs in a child process, so the expected abort does not take the test run
    // down.
    EXPECT_DEATH(subscribeTwice(), "AsyncStream: a stream has only one subscriber");
}

}  // namespace
