/*
 * Exercises the life cycle of AsyncOperation: ready, executing after start(), and finished only
 * once finish() is called. Observers write each announced change into a string log, which lets the
 * tests compare the exact order of notifications as well as the final state. Further tests cover
 * cancellation before and during the run, the release of the work block, and how an operation
 * queue holds an operation until it finishes.
 */
#include "VurizFoundation/AsyncOperation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace {

using Dispatch::ChangePhase;
using VurizFoundation::AsyncOperation;

// The observer keeps a reference to `log`, so the log must stay alive for as long as the operation
// can announce changes.
std::vector<std::string>* attachLog(AsyncOperation& operation, std::vector<std::string>& log) {
    operation.addObserver([&log](std::string_view key, ChangePhase phase) {
        log.push_back(std::string(phase == ChangePhase::willChange ? "will " : "did ") + std::string(key));
    });
    return &log;
}

// Returns whether `text` is an upper-case version 4 UUID: 8-4-4-4-12 hex digits.
bool isCanonicalUUID(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // One comparison rejects both a missing dash at a dash position and a stray dash
        // elsewhere.
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    // Index 14 opens the third group and holds the version digit. Index 19 opens the fourth, where
    // the variant bits 10 leave only 8, 9, A or B.
    return text[14] == '4' && std::string("89AB").find(text[19]) != std::string::npos;
}

// Both "will" entries come before either "did" entry. The same four are expected for the start and
// for the finish, although only one of the two flags changes on some transitions.
const std::vector<std::string> kStateChange = {"will isExecuting", "will isFinished", "did isExecuting",
                                               "did isFinished"};

TEST(AsyncOperation, NewOperation) {
    AsyncOperation operation;
    EXPECT_TRUE(isCanonicalUUID(operation.id())) << operation.id();
    EXPECT_NE(operation.id(), AsyncOperation().id());
    EXPECT_TRUE(operation.isReady());
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_FALSE(operation.isFinished());
    EXPECT_TRUE(operation.isAsynchronous());
}

TEST(AsyncOperation, StartRunsWorkAndStaysExecutingUntilFinish) {
    AsyncOperation operation;
    std::vector<std::string> log;
    attachLog(operation, log);
    int runs = 0;
    operation.setWorkBlock([&] { ++runs; });
    operation.start();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(operation.isExecuting());
    EXPECT_FALSE(operation.isReady());
    EXPECT_EQ(log, kStateChange);
    operation.finish();
    EXPECT_TRUE(operation.isFinished());
    EXPECT_FALSE(operation.hasWorkBlock());
    operation.finish();  // a second finish announces nothing
    // Four entries come from start() and four from the first finish(), so the log holds eight.
    EXPECT_EQ(log.size(), 2 * kStateChange.size());
}

TEST(AsyncOperation, CancelledBeforeStartFinishesWithoutWork) {
    struct Case {
        const char* name;
        void (*cancel)(AsyncOperation&);
    };
    const Case cases[] = {
        {"base_cancel", [](AsyncOperation& op) { op.cancel(); }},
        {"cancel_execution", [](AsyncOperation& op) { op.cancelExecution(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AsyncOperation operation;
        int runs = 0;
        operation.setWorkBlock([&] { ++runs; });
        c.cancel(operation);
        std::vector<std::string> log;
        // Attached after the cancel, so anything the cancel itself announces stays out of the
        // comparison.
        attachLog(operation, log);
        operation.start();
        operation.finish();
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(operation.isFinished());
        EXPECT_EQ(log, kStateChange);  // finished announced once, never executing
    }
}

TEST(AsyncOperation, FinishOnAReadyOperationOnlyReleasesTheWork) {
    AsyncOperation operation;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    operation.setWorkBlock([captured] { (void)captured; });
    // From here the work block's capture is the only strong reference, so an expired `watch`
    // proves that finish() destroyed the block.
    captured.reset();
    std::vector<std::string> log;
    attachLog(operation, log);
    operation.finish();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(operation.state(), AsyncOperation::State::ready);
    EXPECT_TRUE(log.empty());
}

TEST(AsyncOperation, CancelExecutionWhileRunningWaitsForFinish) {
    AsyncOperation operation;
    operation.start();
    // Cancelling a running operation does not end it; the work still has to call finish().
    operation.cancelExecution();
    EXPECT_TRUE(operation.isExecuting());
    operation.finish();
    EXPECT_TRUE(operation.isFinished());
}

TEST(AsyncOperation, QueueRemovesItOnlyWhenFinished) {
    Dispatch::MainQueueTestScope scope;
    Dispatch::OperationQueue queue(Dispatch::mainQueue());
    auto operation = std::make_shared<AsyncOperation>();
    bool started = false;
    operation->setWorkBlock([&] { started = true; });
    queue.addOperation(operation);
    // The test drains the main queue by hand, which gives the operation its chance to start.
    scope.queue().runUntilIdle();
    EXPECT_TRUE(started);
    EXPECT_EQ(queue.operationCount(), 1u);  // never finished: keeps its place
    operation->finish();
    // The count drops as soon as finish() returns, with no further drain of the main queue.
    EXPECT_EQ(queue.operationCount(), 0u);

    auto cancelled = std::make_shared<AsyncOperation>();
    bool ran = false;
    cancelled->setWorkBlock([&] { ran = true; });
    cancelled->cancel();
    queue.addOperation(cancelled);
    scope.queue().runUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(AsyncOperation, MainRunsWorkWithoutChangingState) {
    AsyncOperation operation;
    int runs = 0;
    operation.setWorkBlock([&] { ++runs; });
    // Calling main() directly bypasses start(), so the block runs while the state stays ready.
    operation.main();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(operation.state(), AsyncOperation::State::ready);
}

}  // namespace
