/*
 * Checks sleeps and view tasks against clocks that move only when told to, so no test really
 * waits. A sleep ends through its continuation with either elapsed or cancelled, and that answer
 * arrives on the main queue whichever clock times it. Advancing a clock makes timers due, and
 * running the queue delivers what is waiting there. The last test joins the two: a view's task
 * starts a sleep with the task's token, so changing or removing the view ends the sleep.
 */
#include "DeclarativeUI/Tasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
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
    // One millisecond short of the first deadline, so neither sleep may have ended.
    scope.scheduler().advance(99ms);
    EXPECT_TRUE(results.empty());
    cancelled.cancel();
    scope.queue().runUntilIdle();
    EXPECT_EQ(results, std::vector<SleepResult>{SleepResult::cancelled});
    // This reaches 100 ms. Advancing the scope's scheduler also delivers the answer, so no
    // separate run of the queue is needed.
    scope.scheduler().advance(1ms);
    EXPECT_EQ(results, (std::vector<SleepResult>{SleepResult::cancelled, SleepResult::elapsed}));
    // Time now passes the cancelled sleep's 1 s deadline, which must not give a second answer.
    scope.scheduler().advance(2s);
    EXPECT_EQ(results.size(), 2u);  // each sleep ends once

    Dispatch::CancellationSource already;
    already.cancel();
    // A cancelled token wins over a deadline still 5 s ahead, and a deadline already past ends the
    // next sleep as elapsed. Both answer without the clock moving.
    sleepUntil(scope.scheduler().now() + 5s, already.token(), record);
    sleepUntil(scope.scheduler().now() - 5s, Dispatch::CancellationToken(), record);
    scope.queue().runUntilIdle();
    EXPECT_EQ(results, (std::vector<SleepResult>{SleepResult::cancelled, SleepResult::elapsed, SleepResult::cancelled,
                                                 SleepResult::elapsed}));
}

TEST_F(TasksTest, SleepOnAGivenClockWaitsForThatClockAndAnswersOnTheMainQueue) {
    const auto clock = std::make_shared<Dispatch::ManualScheduler>();
    std::vector<SleepResult> results;
    auto record = [&](SleepResult r) { results.push_back(r); };
    Dispatch::CancellationSource waiting, cancelled;
    sleep(200ms, waiting.token(), record, clock);
    sleepUntil(clock->now() + 1s, cancelled.token(), record, clock);
    // Ten seconds is beyond both deadlines, but they are measured on the other clock.
    scope.scheduler().advance(10s);
    EXPECT_TRUE(results.empty()) << "the main queue's clock does not time these sleeps";

    clock->advance(200ms);
    EXPECT_TRUE(results.empty()) << "the continuation waits for the main queue";
    scope.queue().drain();
    EXPECT_EQ(results, std::vector<SleepResult>{SleepResult::elapsed});

    cancelled.cancel();
    scope.queue().runUntilIdle();
    EXPECT_EQ(clock->pendingCount(), 0u) << "the cancelled sleep's timer is dropped";
    // This moves past the cancelled sleep's deadline, to show that no late answer follows.
    clock->advance(5s);
    scope.queue().runUntilIdle();
    EXPECT_EQ(results, (std::vector<SleepResult>{SleepResult::elapsed, SleepResult::cancelled}));
}

// Only the pending timer owns a sleep: when its clock drops the timer unrun, the continuation and
// what it captured are released, though the token lives on uncancelled.
TEST(TasksSleepOwnership, ATimerDroppedUnrunReleasesTheContinuation) {
    for (const bool onMainQueue : {true, false}) {
        SCOPED_TRACE(onMainQueue ? "the main queue's clock" : "a given clock");
        auto captured = std::make_shared<int>(0);
        // Watches the captured object without owning it. Once the pointer has been moved into the
        // continuation, the object lives exactly as long as that continuation does.
        const std::weak_ptr<int> watched = captured;
        Dispatch::CancellationSource source;
        // Declared outside the block because the continuation refers to it, and it is read after
        // the clocks are gone.
        int calls = 0;
        {
            Dispatch::MainQueueTestScope scope;
            std::shared_ptr<Dispatch::Scheduler> clock;
            // A null clock makes the sleep use the main queue's own clock.
            if (!onMainQueue) clock = std::make_shared<Dispatch::ManualScheduler>();
            sleep(1s, source.token(), [&calls, captured = std::move(captured)](SleepResult) { ++calls; }, clock);
            // Running the queue doesn't advance time, so the 1 s timer is still pending and must
            // still hold the continuation.
            scope.queue().runUntilIdle();
            ASSERT_FALSE(watched.expired());
        }  // the test scope releases the main queue's manual clock; a given clock goes with this block
        EXPECT_TRUE(watched.expired());
        // The token's source outlives the sleep, and cancelling it now must not reach the released
        // continuation.
        source.cancel();
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(TasksTest, TaskRestartsWhenItsIdChangesAndIsCancelledWhenItsViewDisappears) {
    // One entry for each start of the task; the sleep result stays empty until that run's sleep
    // ends.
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
                                                     // The continuation keeps an index and not a
                                                     // reference, because a later run's push_back may
                                                     // move the vector's elements.
                                                     const std::size_t index = runs->size() - 1;
                                                     sleep(1s, token,
                                                           [runs, index](SleepResult r) { (*runs)[index].sleep = r; });
                                                 }));
    };
    ViewHost host(make("a", true), fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().findText("lesson")->modifier<TaskModifier>()->priority, TaskPriority::userInitiated);
    host.update();  // same id: keeps running
    scope.queue().runUntilIdle();
    ASSERT_EQ(runs->size(), 1u);

    // The text stays in the tree and only the task's id changes, which cancels the first run and
    // starts a second.
    host.setRootView(make("b", true));
    host.update();
    scope.queue().runUntilIdle();
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_TRUE((*runs)[0].token.isCancelled());
    // The first run's sleep ended through its token, since the clock hasn't moved yet.
    EXPECT_EQ((*runs)[0].sleep, SleepResult::cancelled);
    EXPECT_FALSE((*runs)[1].token.isCancelled());

    scope.scheduler().advance(1s);
    EXPECT_EQ((*runs)[1].sleep, SleepResult::elapsed);
    host.setRootView(make("b", false));
    host.update();
    // Removing the view cancels the token even though the run's sleep has already elapsed.
    EXPECT_TRUE((*runs)[1].token.isCancelled());
}

}  // namespace
}  // namespace DeclarativeUI
