/*
 * Tests delayed, coalesced calls and the helpers for the main and background queues. A test scope
 * stands in for the main queue: drain runs what was posted and advance moves a simulated clock, so
 * the delays are exact and need no sleeping.
 */
#include "VurizFoundation/Debouncer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "VurizFoundation/DispatchQueueExt.h"

namespace {

using namespace std::chrono_literals;
using Dispatch::MainQueueTestScope;
using VurizFoundation::Debouncer;

TEST(Debouncer, BurstRunsOnlyTheLastBlockOnceAfterTheQuietTime) {
    MainQueueTestScope scope;
    auto debouncer = Debouncer::create(0.3);
    std::vector<int> ran;
    for (int call = 1; call <= 3; ++call) {
        debouncer->debounce([&ran, call] { ran.push_back(call); });
        // Drained before the clock moves, so whatever debounce posted is handled at the time of
        // the call.
        scope.queue().drain();
        if (call < 3) scope.scheduler().advance(10ms);
    }
    // The quiet time counts from the third call: 299 ms is still too early, and one more makes the
    // full 0.3 s.
    scope.scheduler().advance(299ms);
    EXPECT_TRUE(ran.empty());
    scope.scheduler().advance(1ms);
    EXPECT_EQ(ran, (std::vector<int>{3}));
    scope.scheduler().advance(10s);
    scope.queue().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{3}));
}

TEST(Debouncer, CancelBeforeTheDelayRunsNothing) {
    MainQueueTestScope scope;
    auto debouncer = Debouncer::create(0.3);
    int runs = 0;
    debouncer->debounce([&] { ++runs; });
    scope.queue().drain();
    scope.scheduler().advance(100ms);
    debouncer->cancel();
    scope.queue().drain();
    scope.scheduler().advance(1s);
    EXPECT_EQ(runs, 0);
}

TEST(Debouncer, ReleasedDebouncerNeverRuns) {
    MainQueueTestScope scope;
    int runs = 0;
    {
        // The local pointer goes away at the end of the block, with the delay still running; the
        // pending call must go with it.
        auto debouncer = Debouncer::create(0.1);
        debouncer->debounce([&] { ++runs; });
        scope.queue().drain();
    }
    scope.scheduler().advance(1s);
    scope.queue().runUntilIdle();
    EXPECT_EQ(runs, 0);
}

TEST(DispatchQueueExt, RunOnMainIsSynchronousOnlyOnTheMainThread) {
    MainQueueTestScope scope;
    bool ranHere = false;
    VurizFoundation::DispatchQueueExt::runOnMain([&] { ranHere = true; });
    EXPECT_TRUE(ranHere);

    bool ranLater = false;
    std::thread([&] {
        VurizFoundation::DispatchQueueExt::runOnMain([&] { ranLater = Dispatch::isMainThread(); });
    }).join();
    // The thread has already been joined, so its block was posted without waiting for it to run.
    EXPECT_FALSE(ranLater);
    EXPECT_EQ(scope.queue().drain(), 1u);
    EXPECT_TRUE(ranLater);
}

TEST(DispatchQueueExt, GlobalBackgroundIsOneSerialQueue) {
    auto queue = VurizFoundation::DispatchQueueExt::globalBackground();
    EXPECT_EQ(queue, VurizFoundation::DispatchQueueExt::globalBackground());
    EXPECT_EQ(queue->label(), "com.vuriz.app.background");
    EXPECT_TRUE(queue->sync([&] { return queue->isCurrent(); }));
}

}  // namespace
