/*
 * Checks that a task runs its work on the queue it is given, keeps the returned value or the
 * thrown error, and delivers that outcome to each waiter through the waiter's queue. Everything
 * targets the main queue inside a test scope, so nothing happens until the test drains it and each
 * hop can be observed.
 */
#include "Dispatch/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace {

using Dispatch::CancellationToken;
using Dispatch::Task;

// An outcome holds the value at index 0 or an exception pointer at index 1. The pointer can only
// be read by rethrowing it, and an error not derived from std::exception would escape from here.
std::string describe(const Task<int>::Outcome& outcome) {
    if (const int* value = std::get_if<0>(&outcome)) return std::to_string(*value);
    try {
        std::rethrow_exception(std::get<1>(outcome));
    } catch (const std::exception& error) { return std::string("error: ") + error.what(); }
}

TEST(Task, EveryWaiterGetsTheValueOrTheThrownErrorOnItsQueue) {
    Dispatch::MainQueueTestScope scope;
    const auto main = Dispatch::mainQueue();
    auto value = Task<int>::run(main, [](CancellationToken) { return 42; });
    // The explicit int is needed because a lambda that only throws would be deduced to return
    // void.
    auto failure = Task<int>::run(main, [](CancellationToken) -> int { throw std::runtime_error("no lesson"); });
    std::vector<std::string> seen;
    auto record = [&](const Task<int>::Outcome& outcome) { seen.push_back(describe(outcome)); };
    value.onCompletion(main, record);
    failure.onCompletion(main, record);
    EXPECT_FALSE(value.isFinished());
    scope.queue().drain();  // runs the work; completions are queued behind it
    EXPECT_TRUE(value.isFinished());
    scope.queue().drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"42", "error: no lesson"}));

    // A waiter that comes after the end gets the outcome too, queued rather than at once.
    value.onCompletion(main, record);
    EXPECT_EQ(seen.size(), 2u);
    scope.queue().drain();
    EXPECT_EQ(seen.back(), "42");
}

TEST(Task, CancellationReachesTheWorkThroughItsToken) {
    Dispatch::MainQueueTestScope scope;
    const auto main = Dispatch::mainQueue();
    auto task = Task<int>::run(main, [](CancellationToken token) { return token.isCancelled() ? -1 : 1; });
    // The work is still queued at this point. Cancelling does not remove it: it runs, sees the
    // flag through its token and chooses its own result, so the waiter gets -1 and not an error.
    task.cancel();
    EXPECT_TRUE(task.isCancelled());
    std::vector<std::string> seen;
    task.onCompletion(main, [&](const Task<int>::Outcome& outcome) { seen.push_back(describe(outcome)); });
    scope.queue().runUntilIdle();
    EXPECT_EQ(seen, std::vector<std::string>{"-1"});
}

}  // namespace
