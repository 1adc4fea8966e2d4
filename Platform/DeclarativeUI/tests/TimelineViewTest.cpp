/*
 * Checks which entry a timeline schedule gives for a date and which entry comes next, then checks
 * that a hosted timeline redraws as those entries come due. The first test calls the schedules
 * directly with plain dates. The other two give a ViewHost a clock driven by the test scheduler,
 * so advancing the scheduler moves the date and fires the wake-ups. The evaluated date is read
 * back through the text it produces.
 */
#include "DeclarativeUI/TimelineView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using Foundation::Date;

Date at(double seconds) { return Date::withTimeIntervalSinceReferenceDate(seconds); }

TEST(TimelineSchedule, EntriesAndTheNextOne) {
    struct Case {
        const char* description;
        TimelineSchedule schedule;
        // Seconds since the reference date, as are `entry` and `next`; an empty `next` means the
        // schedule has no further change to wait for.
        double now;
        double entry;
        std::optional<double> next;
    };
    // Before the start, the entry and the next date are both the start, 100. Explicit dates may
    // come unsorted: from 5, 1, 9 at 6 the entry is 5 and the next 9. Near 1e17 doubles lie 16
    // apart, so adding 0.2 changes nothing and no next date can be given.
    const Case cases[] = {
        {"periodic: the latest entry", TimelineSchedule::periodic(at(100), 10), 125, 120, 130},
        {"periodic: on an entry", TimelineSchedule::periodic(at(100), 10), 130, 130, 140},
        {"periodic: before the start", TimelineSchedule::periodic(at(100), 10), 90, 100, 100},
        {"every minute", TimelineSchedule::everyMinute(), 125, 120, 180},
        {"animation: every frame at the minimum interval", TimelineSchedule::animation(0.5), 10, 10, 10.5},
        {"animation: paused", TimelineSchedule::animation(0.5, true), 10, 10, std::nullopt},
        {"explicit dates", TimelineSchedule::explicitDates({at(5), at(1), at(9)}), 6, 5, 9},
        {"periodic: entries lost in the rounding of a far date", TimelineSchedule::periodic(at(0), 0.2), 1e17, 1e17,
         std::nullopt},
        {"explicit dates: after the last", TimelineSchedule::explicitDates({at(5), at(1)}), 6, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.schedule.entryDate(at(c.now)), at(c.entry));
        const auto next = c.schedule.nextDate(at(c.now));
        EXPECT_EQ(next.has_value(), c.next.has_value());
        if (next && c.next) { EXPECT_EQ(*next, at(*c.next)); }
    }
}

TEST(TimelineView, AHostWithAClockStepsThroughTheEntries) {
    Dispatch::MainQueueTestScope scope;
    auto options = fixedOptions({100, 100});
    // The clock starts between entries: 1000.4 shows 1000, 500 ms later 1000.9 still does, and
    // another 100 ms reaches 1001.
    options.clock = std::make_shared<SchedulerClock>(scope.schedulerPointer(), at(1000.4));
    ViewHost host(
        TimelineView(TimelineSchedule::periodic(at(1000), 1),
                     [](const TimelineContext& c) {
                         return Text(std::to_string(static_cast<int>(c.date.timeIntervalSinceReferenceDate())));
                     }),
        options);
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"1000"});
    scope.scheduler().advance(std::chrono::milliseconds(500));
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"1000"});
    scope.scheduler().advance(std::chrono::milliseconds(100));
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"1001"});
    scope.scheduler().advance(std::chrono::seconds(2));
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"1003"});
}

TEST(TimelineView, EntriesJustAfterAWholeNanosecondStillComeInTurn) {
    Dispatch::MainQueueTestScope scope;
    auto options = fixedOptions({100, 100});
    // 100.4 + 0.2 is 100.60000000000001 in doubles: a hair after the clock's 100.6.
    options.clock = std::make_shared<SchedulerClock>(scope.schedulerPointer(), at(100.4));
    int evaluations = 0;
    ViewHost host(
        TimelineView(TimelineSchedule::periodic(at(0), 0.2),
                     [&](const TimelineContext& c) {
                         ++evaluations;
                         return Text(std::to_string(std::lround(c.date.timeIntervalSinceReferenceDate() * 10)));
                     }),
        options);
    scope.scheduler().advance(std::chrono::milliseconds(200));
    scope.scheduler().advance(std::chrono::milliseconds(1));
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"1006"});
    // Bounds the evaluations, so a wake-up slightly before its entry can't pass by re-evaluating
    // the old entry over and over.
    EXPECT_LE(evaluations, 3);
}

}  // namespace
}  // namespace DeclarativeUI
