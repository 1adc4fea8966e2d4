#include "Dispatch/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>

namespace {

TEST(ConcurrentQueue, RunsAllSubmittedWork) {
    auto pool = Dispatch::ConcurrentQueue::create("pool", 3);
    constexpr int kItems = 300;
    std::atomic<int> sum{0};
    std::latch done(kItems);
    for (int i = 1; i <= kItems; ++i) {
        pool->async([&, i] {
            sum += i;
            done.count_down();
        });
    }
    done.wait();
    EXPECT_EQ(sum.load(), kItems * (kItems + 1) / 2);
}

TEST(ConcurrentQueue, ReleasingRunsWhatWasSubmitted) {
    std::atomic<int> runs{0};
    {
        auto pool = Dispatch::ConcurrentQueue::create("short-lived", 2);
        for (int i = 0; i < 50; ++i) pool->async([&] { ++runs; });
    }
    EXPECT_EQ(runs.load(), 50);
}

TEST(ConcurrentQueue, GlobalPoolWorksAndSyncRunsOnTheCaller) {
    auto pool = Dispatch::globalQueue();
    std::latch done(1);
    bool current = false;
    pool->async([&] {
        current = pool->isCurrent();
        done.count_down();
    });
    done.wait();
    EXPECT_TRUE(current);
    EXPECT_EQ(pool->sync([] { return Dispatch::isMainThread(); }), true);
}

}  // namespace
