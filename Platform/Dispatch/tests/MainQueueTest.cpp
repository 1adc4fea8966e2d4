/*
 * The main queue is driven by hand here: a test scope supplies the queue with a manual scheduler,
 * and work runs when a test drains it, advances the clock or enters run(). Tests with a second
 * thread let that thread call stop(), so that run() returns and the join can follow. The death
 * tests check the misuse that ends the process.
 */
#include "Dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/WorkItem.h"

namespace {

using namespace std::chrono_literals;
using Dispatch::MainQueue;
using Dispatch::MainQueueTestScope;

TEST(MainQueue, DrainRunsOnlyWhatWasReady) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    std::vector<std::string> log;
    main.async([&] {
        log.push_back("first");
        main.async([&] { log.push_back("enqueued while draining"); });
    });
    main.async([&] { log.push_back("second"); });
    // The item added during the drain is left for the next one, so work that resubmits itself
    // cannot keep a drain going.
    EXPECT_EQ(main.drain(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(main.pendingCount(), 1u);
    EXPECT_EQ(main.drain(), 1u);
    EXPECT_EQ(log.back(), "enqueued while draining");
    EXPECT_EQ(main.drain(), 0u);
}

TEST(MainQueue, RunUntilIdleRunsNestedAndDueDelayedWork) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    std::vector<std::string> log;
    main.async([&] {
        log.push_back("a");
        main.async([&] { log.push_back("b"); });
        (void)main.asyncAfter(0ms, [&] { log.push_back("due now"); });
        (void)main.asyncAfter(1ms, [&] { log.push_back("later"); });
    });
    // Counts "a", "b" and the 0 ms item. The 1 ms item stays with the scheduler, since running
    // until idle does not move the clock.
    EXPECT_EQ(main.runUntilIdle(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "due now"}));
    EXPECT_EQ(scope.scheduler().pendingCount(), 1u);
}

TEST(MainQueue, AdvancingTheSchedulerRunsDelayedWorkAtItsTime) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    auto& clock = scope.scheduler();
    std::vector<std::string> log;
    auto stamp = [&](const char* what) {
        log.push_back(std::string(what) + "@" + std::to_string((clock.now().time_since_epoch() / 1ms)));
    };
    (void)main.asyncAfter(20ms, [&] { stamp("b"); });
    (void)main.asyncAfter(10ms, [&] {
        stamp("a");
        (void)main.asyncAfter(5ms, [&] { stamp("c"); });
    });
    clock.advance(30ms);
    // "c" is scheduled at 10 for 5 ms later, so it falls at 15, ahead of "b" at 20. The stamps
    // also show that the queue is drained after each timer; a single drain at the end would stamp
    // them all with 30.
    EXPECT_EQ(log, (std::vector<std::string>{"a@10", "c@15", "b@20"}));
    EXPECT_EQ(main.pendingCount(), 0u);
}

TEST(MainQueue, CancelledWorkItemNeverRuns) {
    MainQueueTestScope scope;
    auto& main = scope.queue();
    int runs = 0;
    auto item = main.asyncAfter(10ms, [&] { ++runs; });
    item->cancel();
    // Cancelling the item reaches its timer action at once, without waiting for the deadline.
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);
    scope.scheduler().advance(1s);
    main.runUntilIdle();
    EXPECT_EQ(runs, 0);

    auto queued = std::make_shared<Dispatch::WorkItem>([&] { ++runs; });
    main.async(queued);
    // No timer is involved here: the queued closure still runs in the drain, but perform() finds
    // the item cancelled.
    queued->cancel();  // submitted but not yet run
    main.drain();
    EXPECT_EQ(runs, 0);
}

TEST(MainQueue, TestScopeDropsLeftoverWork) {
    int runs = 0;
    {
        MainQueueTestScope scope;
        scope.queue().async([&] { ++runs; });
    }
    MainQueueTestScope scope;
    // The first scope ended with one item unrun, which must not leak into the next scope.
    EXPECT_EQ(scope.queue().pendingCount(), 0u);
    scope.queue().runUntilIdle();
    EXPECT_EQ(runs, 0);
}

TEST(MainQueue, SyncFromAnotherThreadRunsOnTheMainLoop) {
    MainQueueTestScope scope;
    auto main = MainQueue::shared();
    bool ranOnMain = false;
    int value = 0;
    std::thread worker([&] {
        // Blocks the worker until run() on the main thread has executed the work and handed back
        // 7.
        value = main->sync([&] {
            ranOnMain = Dispatch::isMainThread() && main->isCurrent();
            return 7;
        });
        // Called after sync has returned, so the loop cannot end before the work has run.
        main->stop();
    });
    main->run();
    worker.join();
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(ranOnMain);
}

TEST(MainQueue, SyncRethrowsTheWorksException) {
    MainQueueTestScope scope;
    auto main = MainQueue::shared();
    bool threw = false;
    std::thread worker([&] {
        try {
            // Unlike async work, whose escaping exception aborts, sync work passes its exception
            // to the waiting caller.
            main->sync([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error& error) { threw = std::string(error.what()) == "boom"; }
        main->stop();
    });
    main->run();
    worker.join();
    EXPECT_TRUE(threw);
}

TEST(MainQueue, IsMainThreadOnlyOnTheInitialThread) {
    EXPECT_TRUE(Dispatch::isMainThread());
    bool onWorker = true;
    // The temporary thread is joined in the same statement, so onWorker is written before it is
    // read.
    std::thread([&] { onWorker = Dispatch::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(MainQueueDeathTest, SyncFromTheMainThreadAborts) {
    // Only the main thread could run the work, and it would be the one waiting.
    EXPECT_DEATH(MainQueue::shared()->sync([] {}),
                 "Dispatch: sync onto the main queue from the main thread would deadlock");
}

TEST(MainQueueDeathTest, ExceptionEscapingAsyncWorkAborts) {
    EXPECT_DEATH(
        {
            MainQueueTestScope scope;
            scope.queue().async([] { throw std::runtime_error("lost"); });
            scope.queue().drain();
        },
        "Dispatch: uncaught exception in work on queue 'main': lost");
}

}  // namespace
