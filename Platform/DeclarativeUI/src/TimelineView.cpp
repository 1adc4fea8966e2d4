/*
 * Shows content built for the current entry of a schedule and tells when the next entry is due.
 * Evaluation passes the evaluator's time through entryDate() and hands the result to the content
 * closure, while nextTimelineDate() puts the same schedule through nextDate(). For periodic
 * schedules both rest on periodicEntryIndex(), so the entry shown and the one to come cannot drift
 * apart. SchedulerClock supplies dates that advance with a scheduler's time.
 */
#include "DeclarativeUI/TimelineView.h"

#include <algorithm>
#include <cmath>

#include "core/Evaluator.h"

namespace DeclarativeUI {

namespace {

class TimelineNode final : public ViewNode {
public:
    TimelineNode(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content)
        : schedule(std::move(schedule)), content(std::move(content)) {}
    std::string_view typeName() const override { return "TimelineView"; }
    void evaluate(detail::Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override {
        Element* e = evaluator.addElement(ElementKind::wrapper, self);
        evaluator.evaluateChild(e, content(TimelineContext{schedule.entryDate(evaluator.memory().now)}), "t");
    }
    TimelineSchedule schedule;
    std::function<View(const TimelineContext&)> content;
};

// In seconds; the shortest step nextDate() allows between animation entries.
constexpr double kFrame = 1.0 / 60;

// Returns the index of the periodic entry shown at `now` (start + k × interval ≤ now < start +
// (k + 1) × interval), corrected for the rounding of the division so the next entry is never at or
// before `now`.
double periodicEntryIndex(Foundation::Date start, double interval, Foundation::Date now) {
    // Needs a positive interval, which both callers check first. With start 0 and interval 10, a
    // now of 25 gives 2, so entry 20 is shown and 30 comes next.
    double k = std::floor((now - start) / interval);
    if (start + (k + 1) * interval <= now) k += 1;
    if (start + k * interval > now) k -= 1;
    return k;
}

}  // namespace

Foundation::Date TimelineSchedule::entryDate(Foundation::Date now) const {
    switch (kind) {
        // Rounds down to a whole minute: 125 s gives 120, and floor takes -30 to -60 rather than
        // to 0.
        case Kind::everyMinute:
            return Foundation::Date::withTimeIntervalSinceReferenceDate(
                std::floor(now.timeIntervalSinceReferenceDate() / 60) * 60);
        case Kind::periodic: {
            // Written as a negation so that a NaN interval is caught too. Before the start, the
            // first entry is shown early.
            if (now < start || !(interval > 0)) return start;
            return start + periodicEntryIndex(start, interval, now) * interval;
        }
        case Kind::animation:
            return now;
        case Kind::explicitDates: {
            // The dates need not be sorted. With 10, 30 and 20, a now of 25 gives 20, and a now of
            // 5, before them all, gives the earliest, 10.
            std::optional<Foundation::Date> latest;
            for (const auto& d : dates) {
                if (d <= now && (!latest || d > *latest)) latest = d;
            }
            if (latest) return *latest;
            return dates.empty() ? now : *std::min_element(dates.begin(), dates.end());
        }
    }
    return now;
}

std::optional<Foundation::Date> TimelineSchedule::nextDate(Foundation::Date now) const {
    switch (kind) {
        case Kind::everyMinute:
            // On an exact minute this is the following one: 120 gives 180.
            return entryDate(now) + 60.0;
        case Kind::periodic: {
            if (!(interval > 0)) return std::nullopt;
            if (now < start) return start;
            // Where the interval is lost in the rounding of dates this large, there is no later entry.
            const Foundation::Date next = start + (periodicEntryIndex(start, interval, now) + 1) * interval;
            if (!(next > now)) return std::nullopt;
            return next;
        }
        case Kind::animation:
            if (paused) return std::nullopt;
            // An interval of zero or below one frame becomes one frame, so the next date does not
            // fall on now itself.
            return now + std::max(interval, kFrame);
        case Kind::explicitDates: {
            std::optional<Foundation::Date> next;
            for (const auto& d : dates) {
                // Strictly later, so an entry due exactly now counts as shown and is not returned
                // again.
                if (d > now && (!next || d < *next)) next = d;
            }
            return next;
        }
    }
    return std::nullopt;
}

View TimelineView(TimelineSchedule schedule, std::function<View(const TimelineContext&)> content) {
    return View(std::make_shared<TimelineNode>(std::move(schedule), std::move(content)));
}

namespace detail {
std::optional<Foundation::Date> nextTimelineDate(const Element& e, Foundation::Date now) {
    auto* node = e.nodeAs<TimelineNode>();
    return node ? node->schedule.nextDate(now) : std::nullopt;
}
}  // namespace detail

// The scheduler must not be null. origin_ reads the member because the parameter has been moved
// from, so scheduler_ has to be declared before origin_.
SchedulerClock::SchedulerClock(std::shared_ptr<Dispatch::Scheduler> scheduler, Foundation::Date start)
    : scheduler_(std::move(scheduler)), start_(start), origin_(scheduler_->now()) {}

// Only time elapsed since construction counts: 90 s on the scheduler gives start plus 90 s.
Foundation::Date SchedulerClock::now() const { return start_ + Dispatch::toSeconds(scheduler_->now() - origin_); }

// The scheduler's own reading, shifted by neither start_ nor origin_.
Foundation::ContinuousInstant SchedulerClock::continuousNow() const {
    return Foundation::ContinuousInstant{scheduler_->now().time_since_epoch()};
}

}  // namespace DeclarativeUI
