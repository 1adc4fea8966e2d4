/*
 * Checks what a serial queue promises: submission order, one item at a time, sync that hands back
 * results and errors, and an abort where a sync would deadlock. Some tests let the queue run its
 * work in the background and use sync, latches and futures to meet it. Others target it at the
 * main queue inside a MainQueueTestScope, where work waits until the test drains that queue or
 * advances the scope's scheduler, which makes the timing exact.
 */
#include "Dispatch/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <numeric>
#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace {

using namespace std::chrono_literals;
using Dispatch::MainQueueTestScope;
using Dispatch::SerialQueue;

TEST(SerialQueue, RunsWorkInSubmissionOrder) {
    auto queue = SerialQueue::create("order");
    std::vector<int> seen;  // touched only on the queue
    for (int i = 0; i < 500; ++i) {
        queue->async([&seen, i] { seen.push_back(i); });
        // Syncs at 0, 100, 200, 300 and 400 mix the two ways in, so waiting callers are
        // interleaved with the queued items.
        if (i % 100 == 0) queue->sync([] {});
    }
    // This sync lines up behind all 500 items, so it also serves as a barrier. It returns a copy,
    // which the test thread can read without touching seen.
    const auto result = queue->sync([&] { return seen; });
    std::vector<int> expected(500);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(result, expected);
}

TEST(SerialQueue, NeverRunsTwoItemsAtOnce) {
    auto queue = SerialQueue::create("exclusive");
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // A plain int: only the queue's exclusion keeps increments from different threads from being
    // lost.
    int counter = 0;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                // Refers only to variables of the test, none of the loop or thread, because an
                // async copy may run after both have ended.
                auto body = [&] {
                    // fetch_add returns the value before the addition, so anything but 0 means
                    // another item is still inside.
                    if (inside.fetch_add(1) != 0) overlapped = true;
                    ++counter;
                    inside.fetch_sub(1);
                };
                if (i % 3 == 0) {
                    queue->sync(body);
                } else {
                    queue->async(body);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Once the threads are joined every item has been submitted, so this sync runs behind them all
    // and must read 4 × 200 = 800.
    EXPECT_EQ(queue->sync([&] { return counter; }), kThreads * kPerThread);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueue, SyncReturnsValuesAndRethrows) {
    auto queue = SerialQueue::create("sync");
    EXPECT_EQ(queue->sync([] { return std::string("value"); }), "value");
    EXPECT_THROW(queue->sync([] { throw std::logic_error("bad"); }), std::logic_error);
    EXPECT_EQ(queue->sync([] { return 1; }), 1);  // still usable after a throw
}

TEST(SerialQueue, IsCurrentOnlyInsideItsWork) {
    auto queue = SerialQueue::create("current");
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_TRUE(queue->sync([&] { return queue->isCurrent() && Dispatch::Queue::current() == queue.get(); }));
}

TEST(SerialQueue, TargetingTheMainQueueRunsInsideDrain) {
    MainQueueTestScope scope;
    auto queue = SerialQueue::create("on-main", scope.schedulerPointer(), Dispatch::mainQueue());
    std::vector<int> log;
    queue->async([&] { log.push_back(1); });
    queue->async([&] { log.push_back(2); });
    EXPECT_TRUE(log.empty());
    scope.queue().drain();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    // A sync from the main thread runs the waiting items first, on this thread.
    queue->async([&] { log.push_back(3); });
    queue->sync([&] { log.push_back(4); });
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
    // Item 3 was queued for the main queue before the sync ran it early. Going idle must not run
    // it a second time.
    scope.queue().runUntilIdle();
    EXPECT_EQ(log.size(), 4u);
}

TEST(SerialQueue, DelayedWorkUsesTheInjectedScheduler) {
    MainQueueTestScope scope;
    auto queue = SerialQueue::create("delayed", scope.schedulerPointer(), Dispatch::mainQueue());
    std::vector<int> log;
    (void)queue->asyncAfter(20ms, [&] { log.push_back(20); });
    auto cancelled = queue->asyncAfter(15ms, [&] { log.push_back(15); });
    (void)queue->asyncAfter(10ms, [&] { log.push_back(10); });
    cancelled->cancel();
    // There is no drain in this test: advancing the scope's scheduler must be enough to run due
    // work on the main queue. At 19ms only the 10ms item is due and not cancelled; one more
    // millisecond reaches the 20ms item.
    scope.scheduler().advance(19ms);
    EXPECT_EQ(log, (std::vector<int>{10}));
    scope.scheduler().advance(1ms);
    EXPECT_EQ(log, (std::vector<int>{10, 20}));
}

// A waiting delayed item does not keep its queue alive. Once the last owner lets go, the timer
// comes due and the work is skipped.
TEST(SerialQueue, DelayedWorkOfAReleasedQueueIsDropped) {
    MainQueueTestScope scope;
    int runs = 0;
    auto queue = SerialQueue::create("released", scope.schedulerPointer(), Dispatch::mainQueue());
    (void)queue->asyncAfter(1ms, [&] { ++runs; });
    queue.reset();
    scope.scheduler().advance(1ms);
    // Runs anything the timer passed on to the main queue, so a wrongly kept item would be counted
    // here and not missed.
    scope.queue().runUntilIdle();
    EXPECT_EQ(runs, 0);
}

TEST(SerialQueue, SyncWaitsForWorkRunningOnAnotherThread) {
    auto queue = SerialQueue::create("handoff");
    std::latch started(1);
    std::promise<void> release;
    // A shared future can be copied into the closure, whereas a plain std::future would make the
    // closure move-only.
    auto released = release.get_future().share();
    std::vector<int> log;
    queue->async([&, released] {
        started.count_down();
        released.wait();
        log.push_back(1);
    });
    // Without this wait the sync could come before the first item has begun, and would not meet
    // work already running on another thread.
    started.wait();
    // The release may come before or after the sync below starts to wait; the log must read 1, 2
    // either way.
    std::thread releaser([&] { release.set_value(); });
    queue->sync([&] { log.push_back(2); });
    releaser.join();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(SerialQueueDeathTest, SyncOntoItselfAborts) {
    EXPECT_DEATH(
        {
            auto queue = SerialQueue::create("actor");
            queue->sync([&] { queue->sync([] {}); });
        },
        "Dispatch: sync onto serial queue 'actor' from its own work would deadlock");
}

// In the innermost call the running queue is second, so comparing the target with the current
// queue alone would miss the cycle. The check has to cover every queue whose work is waiting
// further up the chain.
TEST(SerialQueueDeathTest, SyncCycleThroughAnotherQueueAborts) {
    EXPECT_DEATH(
        {
            auto first = SerialQueue::create("first");
            auto second = SerialQueue::create("second");
            first->sync([&] { second->sync([&] { first->sync([] {}); }); });
        },
        "Dispatch: sync onto serial queue 'first' from its own work would deadlock");
}

}  // namespace
