/*
 * Exercises the thread pool for complete execution, draining on release, growth on demand and sync
 * on the calling thread. Latches hold each check back until the work it depends on has reported
 * in.
 */
#include "Dispatch/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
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
    // Each number from 1 to 300 must be added once, giving 300 * 301 / 2 = 45150.
    EXPECT_EQ(sum.load(), kItems * (kItems + 1) / 2);
}

TEST(ConcurrentQueue, ReleasingRunsWhatWasSubmitted) {
    std::atomic<int> runs{0};
    {
        auto pool = Dispatch::ConcurrentQueue::create("short-lived", 2);
        for (int i = 0; i < 50; ++i) pool->async([&] { ++runs; });
    }
    // No latch is needed: releasing the pool has to finish all 50 items before the block is left.
    EXPECT_EQ(runs.load(), 50);
}

std::size_t threadsInProcess() {
    std::size_t count = 0;
    // Linux lists one entry here for each thread of the process.
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Workers start as work arrives, up to the pool's size: a pool given nothing to do costs no thread,
// one item one worker, and items that can only finish together each get a worker of their own.
TEST(ConcurrentQueue, StartsWorkersAsWorkArrivesUpToItsSize) {
    const std::size_t before = threadsInProcess();
    auto pool = Dispatch::ConcurrentQueue::create("on-demand", 4);
    // Sync runs on the caller, so it must not start a worker.
    pool->sync([] {});
    EXPECT_EQ(threadsInProcess(), before);
    std::latch first(1);
    pool->async([&] { first.count_down(); });
    first.wait();
    EXPECT_EQ(threadsInProcess(), before + 1);

    std::latch together(4);
    std::latch finished(12);
    for (int i = 0; i < 4; ++i) {
        pool->async([&] {
            // Each of these four items blocks until all have arrived, so fewer than four workers
            // would never get past this point.
            together.arrive_and_wait();
            finished.count_down();
        });
    }
    for (int i = 0; i < 8; ++i) pool->async([&] { finished.count_down(); });
    finished.wait();
    // The 4 blocked items and 8 short ones make up the latch's 12, yet the pool stops at 4
    // threads.
    EXPECT_EQ(threadsInProcess(), before + 4);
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
    // The test itself runs on the main thread, so work run on the caller sees true.
    EXPECT_EQ(pool->sync([] { return Dispatch::isMainThread(); }), true);
}

}  // namespace
