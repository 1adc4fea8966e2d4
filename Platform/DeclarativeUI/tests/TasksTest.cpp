#include "DeclarativeUI/Tasks.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class TasksTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
};

TEST_F(TasksTest, SleepWaitsOnTheMainQueueClockAndEndsAtOnceWhenCancelled) {
    std::vector<SleepResult> results;
    auto record = [&](SleepResult r) { results.push_back(r); };
    Dispatch::CancellationSource waiting, cancelled;
    sleep(100ms, waiting.token(), record);
    sleep(1s, cancelled.token(), record);
    scope.scheduler().advance(99ms);
    EXPECT_TRUE(results.empty());
    cancelled.cancel();
    scope.queue().runUntilIdle();
    EXPECT_EQ(results, std::vector<SleepResult>{SleepResult::cancelled});
    scope.scheduler().advance(1ms);
    EXPECT_EQ(results, (std::vector<SleepResult>{SleepResult::cancelled, SleepResult::elapsed}));
    scope.scheduler().advance(2s);
    EXPECT_EQ(results.size(), 2u);  // each sleep ends once

    Dispatch::CancellationSource already;
    already.cancel();
    sleepUntil(scope.scheduler().now() + 5s, already.token(), record);
    sleepUntil(scope.scheduler().now() - 5s, Dispatch::CancellationToken(), record);
    scope.queue().runUntilIdle();
    EXPECT_EQ(results, (std::vector<SleepResult>{SleepResult::cancelled, SleepResult::elapsed, SleepResult::cancelled,
                                                 SleepResult::elapsed}));
}

TEST_F(TasksTest, TaskRestartsWhenItsIdChangesAndIsCancelledWhenItsViewDisappears) {
    struct Run {
        std::string id;
        Dispatch::CancellationToken token;
        std::optional<SleepResult> sleep;
    };
    auto runs = std::make_shared<std::vector<Run>>();
    auto make = [runs](std::string id, bool shown) {
        return ifThen(shown, Text("lesson").task(ViewID(id), TaskPriority::userInitiated,
                                                 [runs, id](const Dispatch::CancellationToken& token) {
                                                     runs->push_back({id, token, std::nullopt});
                                                     const std::size_t index = runs->size() - 1;
                                                     sleep(1s, token, [runs, index](SleepResult r) { (*runs)[index].sleep = r; });
                                                 }));
    };
    ViewHost host(make("a", true), fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().findText("lesson")->modifier<TaskModifier>()->priority, TaskPriority::userInitiated);
    host.update();  // same id: keeps running
    scope.queue().runUntilIdle();
    ASSERT_EQ(runs->size(), 1u);

    host.setRootView(make("b", true));
    host.update();
    scope.queue().runUntilIdle();
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_TRUE((*runs)[0].token.isCancelled());
    EXPECT_EQ((*runs)[0].sleep, SleepResult::cancelled);
    EXPECT_FALSE((*runs)[1].token.isCancelled());

    scope.scheduler().advance(1s);
    EXPECT_EQ((*runs)[1].sleep, SleepResult::elapsed);
    host.setRootView(make("b", false));
    host.update();
    EXPECT_TRUE((*runs)[1].token.isCancelled());
}

}  // namespace
}  // namespace DeclarativeUI
