// TimelineView: content built for the dates of a schedule. The host evaluates it for the entry its
// schedule shows at the host's date (`ViewHost::Options::date`, else its clock's now). A host with a
// clock and no fixed date also runs the schedule: it updates again at each next entry, on its
// queue's scheduler. A `SchedulerClock` over the test's manual scheduler moves dates and timers
// together, so one `advance` steps the timeline.
//   TimelineView(TimelineSchedule::periodic(start, 1), [](const TimelineContext& c) { return Countdown{c.date}; })
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DeclarativeUI/View.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"

namespace DeclarativeUI {

struct TimelineSchedule {
    enum class Kind {
        everyMinute,  // at the start of every minute
        periodic,     // from `start` every `interval` seconds
        animation,    // as often as frames are drawn (at least `interval` apart when set)
        explicitDates,
    };
    Kind kind = Kind::everyMinute;
    Foundation::Date start;
    double interval = 0;
    bool paused = false;
    std::vector<Foundation::Date> dates;

    static TimelineSchedule everyMinute() { return {}; }
    static TimelineSchedule periodic(Foundation::Date from, double by) { return {Kind::periodic, from, by}; }
    static TimelineSchedule animation(double minimumInterval = 0, bool paused = false) {
        return {Kind::animation, {}, minimumInterval, paused};
    }
    static TimelineSchedule explicitDates(std::vector<Foundation::Date> dates) {
        return {Kind::explicitDates, {}, 0, false, std::move(dates)};
    }

    // Returns the date of the entry shown at `now`: the latest entry not after it (the first entry
    // before the schedule starts; `now` itself for animation schedules).
    Foundation::Date entryDate(Foundation::Date now) const;
    // Returns the date of the entry after the one shown at `now`; none when there is no later entry
    // or the animation schedule is paused.
    std::optional<Foundation::Date> nextDate(Foundation::Date now) const;
};

// A wall clock that moves with a scheduler's time: `now()` is `start` plus the time the scheduler
// advanced since the clock was made.
class SchedulerClock final : public Foundation::Clock {
public:
    SchedulerClock(std::shared_ptr<Dispatch::Scheduler> scheduler, Foundation::Date start);
    Foundation::Date now() const override;
    Foundation::ContinuousInstant continuousNow() const override;

private:
    std::shared_ptr<Dispatch::Scheduler> scheduler_;
    Foundation::Date start_;
    Dispatch::Instant origin_;
};

struct TimelineContext {
    Foundation::Date date;
};

View TimelineView(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content);

}  // namespace DeclarativeUI
