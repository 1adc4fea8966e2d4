/*
 * Checks the string a timer shows for an interval and a date, first through timerTextString and
 * then through a hosted TimerText whose date the test moves by hand. Dates are offsets from one
 * fixed start, so the results don't depend on the real time.
 */
#include "DeclarativeUI/TimerText.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using Foundation::Date;

const Date start = Date::withTimeIntervalSince1970(1'000'000);

struct TimerCase {
    const char* name;
    double now;  // seconds after `start`
    double length;
    TimerTextOptions options;
    const char* expected;
};

TEST(TimerText, ShowsTheValueAtTheGivenDate) {
    // Counting down rounds part seconds up, so 9.5 left reads 0:10, while counting up drops them,
    // so 65.7 reads 1:05. A pause replaces the current date: 600 - 30 leaves 570 seconds, 9:30,
    // although `now` is 100.
    const TimerCase cases[] = {
        {"countdown_with_hours", 0, 3 * 3600 + 5 * 60 + 9, {}, "3:05:09"},
        {"under_an_hour_has_no_hours_field", 0, 59 * 60 + 59, {}, "59:59"},
        {"exactly_one_hour", 0, 3600, {}, "1:00:00"},
        {"part_seconds_round_up", 0.5, 10, {}, "0:10"},
        {"at_the_end", 10, 10, {}, "0:00"},
        {"after_the_end_holds_zero", 99, 10, {}, "0:00"},
        {"before_the_start_shows_the_whole_span", -50, 70, {}, "1:10"},
        {"without_hours_minutes_run_on", 0, 2 * 3600 + 1, {.showsHours = false}, "120:01"},
        {"counting_up", 65.7, 600, {.countsDown = false}, "1:05"},
        {"paused", 100, 600, {.pauseTime = start + 30}, "9:30"},
        {"empty_interval", 5, 0, {}, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timerTextString(start, start + c.length, start + c.now, c.options), c.expected);
    }
}

TEST(TimerText, BoundsInTheWrongOrderAreSwapped) { EXPECT_EQ(timerTextString(start + 90, start, start), "1:30"); }

TEST(TimerText, TheViewIsEvaluatedForTheHostDate) {
    Dispatch::MainQueueTestScope scope;
    auto options = testing::fixedOptions({200, 50});
    options.date = start + 1;
    ViewHost host(TimerText(start, start + 3601), options);
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"1:00:00"});
    // The new date shows after update(): 3601 - 3590 leaves 11 seconds.
    host.setDate(start + 3590);
    host.update();
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"0:11"});
}

}  // namespace
}  // namespace DeclarativeUI
