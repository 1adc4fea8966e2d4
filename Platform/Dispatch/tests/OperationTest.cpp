/*
 * Operations are checked on their own and through a queue that starts them when dependencies and
 * the concurrency limit allow. Most queue tests use the main queue as executor, so nothing runs
 * until runUntilIdle() and the counts before it are exact. The last test covers delayed calls
 * grouped by a target's address.
 */
#include "Dispatch/Operation.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <vector>

#include "Dispatch/DelayedPerform.h"
#include "Dispatch/MainQueue.h"

namespace {

using namespace std::chrono_literals;
using Dispatch::ChangePhase;
using Dispatch::MainQueueTestScope;
using Dispatch::Operation;
using Dispatch::OperationQueue;

TEST(Operation, StartAnnouncesExecutingThenFinished) {
    Dispatch::BlockOperation operation([] {});
    std::vector<std::string> log;
    operation.addObserver([&](std::string_view key, ChangePhase phase) {
        log.push_back(std::string(phase == ChangePhase::willChange ? "will " : "did ") + std::string(key));
    });
    operation.start();
    EXPECT_TRUE(operation.isFinished());
    // Finishing changes two keys at once, so both "will" notices come before either "did" notice;
    // observers never see one change completed before the other is announced.
    EXPECT_EQ(log, (std::vector<std::string>{"will isExecuting", "did isExecuting", "will isExecuting",
                                             "will isFinished", "did isExecuting", "did isFinished"}));
}

TEST(OperationQueue, RunsBlocksOnItsExecutorAndRemovesThem) {
    MainQueueTestScope scope;
    OperationQueue queue(Dispatch::mainQueue());
    std::vector<int> ran;
    queue.addOperation([&] { ran.push_back(1); });
    queue.addOperation([&] { ran.push_back(2); });
    // Both operations still count, since the main queue has not been drained yet.
    EXPECT_EQ(queue.operationCount(), 2u);
    scope.queue().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, CancelledOperationFinishesWithoutRunning) {
    MainQueueTestScope scope;
    OperationQueue queue(Dispatch::mainQueue());
    int runs = 0;
    auto operation = std::make_shared<Dispatch::BlockOperation>([&] { ++runs; });
    // Cancelled before it is added, the operation must still finish and leave the queue; otherwise
    // anything depending on it would wait forever.
    operation->cancel();
    queue.addOperation(operation);
    scope.queue().runUntilIdle();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, DependenciesAndConcurrencyLimit) {
    MainQueueTestScope scope;
    OperationQueue queue(Dispatch::mainQueue());
    queue.setMaxConcurrentOperationCount(1);
    std::vector<std::string> log;
    auto first = std::make_shared<Dispatch::BlockOperation>([&] { log.push_back("first"); });
    auto second = std::make_shared<Dispatch::BlockOperation>([&] { log.push_back("second"); });
    second->addDependency(first);
    // The dependent operation is added first on purpose. With a limit of 1, it must not occupy the
    // only slot while waiting for the other.
    queue.addOperation(second);
    queue.addOperation(first);
    EXPECT_FALSE(second->isReady());
    scope.queue().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, GlobalPoolExecutor) {
    // With no executor given, the work runs without a main-queue drain, and the latch is what
    // waits for it.
    OperationQueue queue;
    std::latch done(3);
    for (int i = 0; i < 3; ++i) queue.addOperation([&] { done.count_down(); });
    done.wait();
    SUCCEED();
}

TEST(DelayedPerform, RunsOnceAndCancelsByTarget) {
    MainQueueTestScope scope;
    int a = 0;
    int b = 0;
    // Both targets hold 0, so only their addresses can tell the requests apart.
    const int targetA = 0;
    const int targetB = 0;
    Dispatch::performAfterDelay(&targetA, 10ms, [&] { ++a; });
    Dispatch::performAfterDelay(&targetA, 20ms, [&] { ++a; });
    Dispatch::performAfterDelay(&targetB, 10ms, [&] { ++b; });
    EXPECT_EQ(Dispatch::pendingPerformRequestCount(&targetA), 2u);
    // Reaches the 10 ms request of each target and leaves the first target's 20 ms one pending.
    scope.scheduler().advance(10ms);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Dispatch::pendingPerformRequestCount(&targetA), 1u);
    Dispatch::cancelPreviousPerformRequests(&targetA);
    EXPECT_EQ(Dispatch::pendingPerformRequestCount(&targetA), 0u);
    scope.scheduler().advance(1s);
    // The cancelled request stays silent although the clock has moved well past its 20 ms.
    EXPECT_EQ(a, 1);
    // The second target's request has already run, so its count is zero without any cancelling.
    EXPECT_EQ(Dispatch::pendingPerformRequestCount(&targetB), 0u);
}

}  // namespace
