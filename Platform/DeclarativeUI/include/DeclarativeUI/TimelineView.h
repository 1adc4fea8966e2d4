// TimelineView: content built for a date. The host evaluates it for its current date
// (`ViewHost::Options::date`, else the clock's now); the schedule is recorded, not run.
//   TimelineView(TimelineSchedule::animation(1.0 / 30), [](const TimelineContext& c) { return Rocking{c.date}; })
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "DeclarativeUI/View.h"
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
};

struct TimelineContext {
    Foundation::Date date;
};

View TimelineView(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content);

}  // namespace DeclarativeUI
