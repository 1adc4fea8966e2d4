// Timeline: what a widget shows over time — a list of entries, each shown from its date on, and the
// policy that tells the system when to ask for the next timeline.
//
// An entry is any value with a public `date` member (`TimelineEntry` concept); entries carry no
// relevance of their own here (the platform's default). Timelines are plain values.
//
//   Timeline<StreakEntry> timeline{{entry}, TimelineReloadPolicy::after(now + 3600)};
#pragma once

#include <concepts>
#include <optional>
#include <vector>

#include "Foundation/Date.h"

namespace WidgetKit {

// A timeline entry: a value shown from its `date` on.
template <class E>
concept TimelineEntry = requires(const E& e) {
    { e.date } -> std::convertible_to<Foundation::Date>;
};

// When the system asks the provider for a new timeline.
class TimelineReloadPolicy {
public:
    enum class Kind {
        atEnd,  // after the last entry's date
        after,  // after a given date
        never,  // only when the app asks for a reload of the widget's kind
    };

    // Asks again after the last entry has been shown.
    static TimelineReloadPolicy atEnd() { return TimelineReloadPolicy(Kind::atEnd, std::nullopt); }
    // Asks again after `date`.
    static TimelineReloadPolicy after(Foundation::Date date) { return TimelineReloadPolicy(Kind::after, date); }
    // Never asks again by itself.
    static TimelineReloadPolicy never() { return TimelineReloadPolicy(Kind::never, std::nullopt); }

    Kind kind() const { return kind_; }
    bool isAtEnd() const { return kind_ == Kind::atEnd; }
    bool isAfter() const { return kind_ == Kind::after; }
    bool isNever() const { return kind_ == Kind::never; }
    // Returns the date of `after`, none for the other cases.
    std::optional<Foundation::Date> date() const { return date_; }

    friend bool operator==(const TimelineReloadPolicy&, const TimelineReloadPolicy&) = default;

private:
    TimelineReloadPolicy(Kind kind, std::optional<Foundation::Date> date) : kind_(kind), date_(date) {}
    Kind kind_;
    std::optional<Foundation::Date> date_;
};

// Entries in date order and the reload policy.
template <TimelineEntry E>
struct Timeline {
    std::vector<E> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

}  // namespace WidgetKit
