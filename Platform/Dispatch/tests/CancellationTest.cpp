/*
 * These tests pin down how often callbacks run: cancellation handlers once, work items until
 * cancelled, and one-time initialisers once even under contention. Counters and logs captured by
 * reference record the calls.
 */
#include "Dispatch/Cancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Once.h"
#include "Dispatch/WorkItem.h"

namespace {

using Dispatch::CancellationSource;
using Dispatch::CancellationToken;

TEST(Cancellation, HandlersRunOnceInRegistrationOrder) {
    CancellationSource source;
    auto token = source.token();
    std::vector<int> log;
    // The registrations are kept in variables because releasing one removes its handler.
    auto first = token.onCancel([&] { log.push_back(1); });
    auto second = token.onCancel([&] { log.push_back(2); });
    EXPECT_FALSE(token.isCancelled());
    source.cancel();
    // The second cancel must add nothing to the log.
    source.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(source.isCancelled());
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(Cancellation, LateHandlerRunsAtOnceAndReleasedOneNever) {
    CancellationSource source;
    int released = 0;
    int late = 0;
    {
        // This registration ends with the block, before the cancel, so its handler must stay
        // silent.
        auto registration = source.token().onCancel([&] { ++released; });
    }
    source.cancel();
    // The source is already cancelled, so the handler runs inside onCancel() itself.
    auto registration = source.token().onCancel([&] { ++late; });
    EXPECT_EQ(released, 0);
    EXPECT_EQ(late, 1);
}

TEST(Cancellation, DefaultTokenNeverCancels) {
    CancellationToken token;
    int runs = 0;
    auto registration = token.onCancel([&] { ++runs; });
    EXPECT_FALSE(token.isCancelled());
    EXPECT_FALSE(token.canBeCancelled());
    EXPECT_EQ(runs, 0);
}

TEST(Cancellation, TokenOutlivingItsSourceStaysUsable) {
    CancellationToken token;
    {
        CancellationSource source;
        token = source.token();
        // The source is destroyed after this, yet the token must still report the cancellation.
        source.cancel();
    }
    EXPECT_TRUE(token.isCancelled());
}

TEST(WorkItem, PerformRunsUntilCancelled) {
    int runs = 0;
    Dispatch::WorkItem item([&] { ++runs; });
    item.perform();
    item.perform();
    item.cancel();
    item.perform();
    // The two calls before cancel() count, and the third adds nothing.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(item.isCancelled());
}

TEST(Once, RunsOnceUnderRacingThreads) {
    Dispatch::Once once;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    // Eight threads compete for one Once, so a missing guard could show as a count above 1.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { once.call([&] { ++runs; }); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(runs.load(), 1);
}

TEST(Once, LazyBuildsOnFirstUseOnly) {
    int builds = 0;
    Dispatch::Lazy<std::string> lazy([&] {
        ++builds;
        return std::string("built");
    });
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(lazy.get(), "built");
    EXPECT_EQ(lazy.get(), "built");
    // Two reads, one build: the second get() returns the stored value.
    EXPECT_EQ(builds, 1);
}

}  // namespace
