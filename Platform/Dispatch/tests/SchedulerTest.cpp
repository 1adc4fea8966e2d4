/*
 * Pins down the contract of the manual scheduler, whose virtual time a test moves with advance or
 * runAll, along with the conversion helpers and one check of the system scheduler. The usual path
 * is to schedule closures that write to a local variable, move the clock, then compare what they
 * wrote with now(), pendingCount() or nextDeadline(). The closures run inside the advancing call,
 * so the manual tests need no waiting or locking. The system scheduler test uses a real timer
 * thread and has to wait on a future instead.
 */
#include "Dispatch/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Dispatch::Duration;
using Dispatch::Instant;
using Dispatch::ManualScheduler;

// A default-constructed ManualScheduler starts at the epoch of its clock, so this equals the total
// time advanced. One built with Instant(100ms) reads 100ms before any advance.
Duration sinceStart(Instant instant) { return instant.time_since_epoch(); }

struct OrderCase {
    const char* name;
    std::vector<Duration> delays;  // in submission order
    // Also the time expected of now() afterwards, even when nothing ran: a 9ms advance with a 10ms
    // action pending still ends at 9ms.
    Duration advanceBy;
    std::vector<int> expectedOrder;  // submission indexes in run order
};

// Deadline sorts first and submission breaks ties. With delays 10, 10, 5, 10 and an advance of
// 10ms, index 2 runs first (5ms), then 0, 1 and 3 in the order they were submitted.
TEST(ManualScheduler, RunsDueActionsByDeadlineThenSubmissionOrder) {
    const std::vector<OrderCase> cases = {
        {"ascending", {10ms, 20ms, 30ms}, 30ms, {0, 1, 2}},
        {"descending", {30ms, 20ms, 10ms}, 30ms, {2, 1, 0}},
        {"equal_deadlines_keep_submission_order", {10ms, 10ms, 5ms, 10ms}, 10ms, {2, 0, 1, 3}},
        {"only_due_ones_run", {5ms, 50ms, 10ms}, 10ms, {0, 2}},
        {"deadline_equal_to_target_runs", {10ms}, 10ms, {0}},
        {"nothing_due", {10ms}, 9ms, {}},
        {"zero_delay_runs_on_zero_advance", {0ms, 0ms}, 0ms, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler scheduler;
        std::vector<int> order;
        // Each closure copies i because it runs after the loop has ended. The returned handle is
        // discarded, which must not cancel the action.
        for (int i = 0; i < static_cast<int>(c.delays.size()); ++i) {
            (void)scheduler.scheduleAfter(c.delays[i], [&order, i] { order.push_back(i); });
        }
        scheduler.advance(c.advanceBy);
        EXPECT_EQ(order, c.expectedOrder);
        EXPECT_EQ(sinceStart(scheduler.now()), c.advanceBy);
        // Whatever did not run must still be pending: three delays with two expected runs leave
        // one.
        EXPECT_EQ(scheduler.pendingCount(), c.delays.size() - c.expectedOrder.size());
    }
}

// During an action now() reads that action's deadline, not the target of the advance. The clock
// reaches the 1s target only after the due actions have run at 5ms and 20ms.
TEST(ManualScheduler, EachActionSeesItsOwnDeadlineAsNow) {
    ManualScheduler scheduler;
    std::vector<Duration> seen;
    (void)scheduler.scheduleAfter(20ms, [&] { seen.push_back(sinceStart(scheduler.now())); });
    (void)scheduler.scheduleAfter(5ms, [&] { seen.push_back(sinceStart(scheduler.now())); });
    scheduler.advance(1s);
    EXPECT_EQ(seen, (std::vector<Duration>{5ms, 20ms}));
    EXPECT_EQ(sinceStart(scheduler.now()), 1s);
}

// A delay given inside an action counts from that action's deadline, since now() reads 10ms there.
// 10 + 5 = 15ms falls ahead of the waiting 20ms action and runs before it, while 10 + 100 = 110ms
// lies past the 50ms target and stays pending.
TEST(ManualScheduler, ActionsScheduledWhileAdvancingRunInTheSameAdvanceWhenDue) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    (void)scheduler.scheduleAfter(10ms, [&] {
        log.push_back("a@10");
        (void)scheduler.scheduleAfter(5ms, [&] { log.push_back("c@15"); });
        (void)scheduler.scheduleAfter(100ms, [&] { log.push_back("d@110"); });
    });
    (void)scheduler.scheduleAfter(20ms, [&] { log.push_back("b@20"); });
    scheduler.advance(50ms);
    EXPECT_EQ(log, (std::vector<std::string>{"a@10", "c@15", "b@20"}));
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_EQ(scheduler.nextDeadline(), Instant(110ms));
}

TEST(ManualScheduler, CancelledActionsNeverRunAndStopCounting) {
    ManualScheduler scheduler;
    std::vector<int> ran;
    auto first = scheduler.scheduleAfter(10ms, [&] { ran.push_back(1); });
    auto second = scheduler.scheduleAfter(10ms, [&] { ran.push_back(2); });
    auto third = scheduler.scheduleAfter(5ms, [&] { ran.push_back(3); });
    // Cancelling shows in the count without any advance: three pending become two, and the
    // earliest deadline is still the third action's 5ms.
    first->cancel();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_EQ(scheduler.pendingCount(), 2u);
    EXPECT_EQ(scheduler.nextDeadline(), Instant(5ms));
    third->cancel();
    // The first action, also due at 10ms, is already cancelled, so this deadline comes from the
    // second.
    EXPECT_EQ(scheduler.nextDeadline(), Instant(10ms));
    scheduler.advance(10ms);
    EXPECT_EQ(ran, (std::vector<int>{2}));
    second->cancel();  // after it ran: no effect
    EXPECT_FALSE(second->isCancelled());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// The handle in action outlives the cancel, so the captures must be dropped by cancel() itself and
// not by the destruction of the handle.
TEST(ManualScheduler, CancelReleasesTheClosureAtOnce) {
    ManualScheduler scheduler;
    auto captured = std::make_shared<int>(1);
    std::weak_ptr<int> watch = captured;
    auto action = scheduler.scheduleAfter(1h, [captured] { (void)*captured; });
    // Leaves the closure as the sole owner of the int, so the weak pointer now tells whether the
    // closure's captures still exist.
    captured.reset();
    EXPECT_FALSE(watch.expired());
    action->cancel();
    EXPECT_TRUE(watch.expired());
}

// Both actions fall due within the same advance, so a cancel made by the first must still count
// for one that was already due when the advance began.
TEST(ManualScheduler, AnActionMayCancelALaterOne) {
    ManualScheduler scheduler;
    int laterRuns = 0;
    // Captured by reference below, because it is assigned after the cancelling closure is made but
    // before advance runs it.
    std::shared_ptr<Dispatch::ScheduledAction> later;
    (void)scheduler.scheduleAfter(1ms, [&] { later->cancel(); });
    later = scheduler.scheduleAfter(2ms, [&] { ++laterRuns; });
    scheduler.advance(5ms);
    EXPECT_EQ(laterRuns, 0);
}

TEST(ManualScheduler, RunAllFollowsChainsOfActions) {
    ManualScheduler scheduler;
    int ticks = 0;
    // The closure refers to tick by name to reschedule itself, so tick has to stay alive until the
    // chain has finished.
    std::function<void()> tick = [&] {
        // The count goes up before the test, so runs 1 and 2 schedule a successor and run 3 ends
        // the chain at 3s.
        if (++ticks < 3) (void)scheduler.scheduleAfter(1s, tick);
    };
    (void)scheduler.scheduleAfter(1s, tick);
    EXPECT_EQ(scheduler.runAll(), 3u);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(sinceStart(scheduler.now()), 3s);
}

// runDue leaves the clock where it is. Deadlines of 50ms and 100ms count as due at 100ms, 101ms
// does not, and running the overdue action does not pull now() back to 50ms.
TEST(ManualScheduler, RunDueRunsOnlyWhatIsDueNow) {
    ManualScheduler scheduler(Instant(100ms));
    int ran = 0;
    (void)scheduler.schedule(Instant(50ms), [&] { ++ran; });  // in the past: due
    (void)scheduler.schedule(Instant(100ms), [&] { ++ran; });
    (void)scheduler.schedule(Instant(101ms), [&] { ++ran; });
    EXPECT_EQ(scheduler.runDue(), 2u);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(sinceStart(scheduler.now()), 100ms);
}

TEST(ManualSchedulerDeathTest, MovingBackwardsAborts) {
    ManualScheduler scheduler(Instant(10ms));
    // The expected text is a regular expression matched against the standard error of the dying
    // process, hence the escaped parentheses.
    EXPECT_DEATH(scheduler.advance(Instant(5ms)), "ManualScheduler: advance\\(to:\\) an instant before now");
    EXPECT_DEATH(scheduler.advance(Duration(-1)), "ManualScheduler: advance\\(by:\\) with a negative duration");
}

// Every double needs a defined result, since casting NaN or an out-of-range value to an integer is
// undefined in C++. 1.0000000004 is 0.4ns above one second and rounds down to 1s.
TEST(Duration, FromSeconds) {
    struct Case {
        const char* name;
        double seconds;
        Duration expected;
    };
    const Case cases[] = {
        {"whole", 2.0, 2s},
        {"fraction", 0.25, 250ms},
        {"rounds_to_nanoseconds", 1.0000000004, 1s},
        {"zero", 0.0, 0ns},
        {"negative_is_zero", -3.0, 0ns},
        {"nan_is_zero", std::nan(""), 0ns},
        {"huge_saturates", 1e300, Duration::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dispatch::fromSeconds(c.seconds), c.expected);
    }
    EXPECT_DOUBLE_EQ(Dispatch::toSeconds(1500ms), 1.5);
}

// A saturated delay (fromSeconds of a huge number) must not overflow the deadline into the past,
// where the action would run at once.
TEST(ManualScheduler, ADelayPastTheEndOfTimeWaitsForever) {
    ManualScheduler scheduler;
    // The clock must have left zero for this to test anything: the maximum delay added to zero
    // still fits, added to one hour it would overflow.
    scheduler.advance(1h);
    bool ran = false;
    auto action = scheduler.scheduleAfter(Dispatch::fromSeconds(1e300), [&] { ran = true; });
    EXPECT_EQ(scheduler.nextDeadline(), Instant::max());
    scheduler.advance(24h);
    EXPECT_FALSE(ran);
    // A negative delay counts as none, so the deadline is 5s and not 4s.
    EXPECT_EQ(Dispatch::deadlineAfter(Instant(5s), -1s), Instant(5s));
    EXPECT_EQ(Dispatch::deadlineAfter(Instant(5s), 2s), Instant(7s));
}

TEST(SystemScheduler, RunsAnActionOnItsTimerThread) {
    auto scheduler = Dispatch::Scheduler::system();
    std::promise<void> ran;
    auto done = ran.get_future();
    const Instant before = scheduler->now();
    (void)scheduler->scheduleAfter(0ms, [&ran] { ran.set_value(); });
    // There is no timeout, so an action that never runs shows up as a hanging test, not a failed
    // expectation.
    done.wait();
    EXPECT_GE(scheduler->now(), before);
}

}  // namespace
