// VIZAnalyticsEvent: the catalogue of product analytics events, one case per event (928).
//
// A case's raw value is the event name sent to the analytics pipeline, exactly as written (letter
// case, blanks and punctuation included); names are pairwise distinct. `Foundation::fromRawValue`
// accepts event names only, never case names. Every case has the sampling rate 1, so no catalogue
// event is ever dropped by sampling. The cases are generated from data/events.tsv in declared
// order; the tables are constant data, safe to read from any thread.
//
//   rawValue(VIZAnalyticsEvent::errorDisplayed) == "Error Displayed"
//   Foundation::fromRawValue<VIZAnalyticsEvent>("notifAuthStatusUpdate")  // notificationAuthorizationStatusUpdate
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/RawValue.h"

namespace VurizAnalytics {

// One product analytics event. Each enumerator's comment gives its event name.
enum class VIZAnalyticsEvent : std::uint16_t {
#include "VurizAnalytics/VIZAnalyticsEventCases.inc"
};

// Returns every case with its event name, in declared order (entry i holds the case of value i).
std::span<const Foundation::RawValueEntry<VIZAnalyticsEvent>> rawValueTable(VIZAnalyticsEvent);

// Returns the event name of `event` (the empty text for a value that is no case). Constant time; the
// text lives as long as the program.
inline std::string_view rawValue(VIZAnalyticsEvent event) {
    const auto table = rawValueTable(event);
    const auto index = static_cast<std::size_t>(event);
    return index < table.size() ? table[index].rawValue : std::string_view();
}

// Returns the share of this event's occurrences that are sent: 1 for every case.
constexpr double sampleRate(VIZAnalyticsEvent) { return 1.0; }

// Returns the case name ("errorDisplayed"), as the case describes itself in logs; the empty text for
// a value that is no case.
std::string description(VIZAnalyticsEvent event);

namespace detail {

// Returns the case names, in declared order.
std::span<const std::string_view> caseNameTable();

}  // namespace detail

}  // namespace VurizAnalytics

// Hashes a case by feeding its event name into the hasher.
template <>
struct std::hash<VurizAnalytics::VIZAnalyticsEvent> {
    std::size_t operator()(VurizAnalytics::VIZAnalyticsEvent event) const noexcept {
        return std::hash<std::string_view>{}(VurizAnalytics::rawValue(event));
    }
};
