// ActivityState: where a live activity is in its life, and the dismissal policies of ending one.
//
// An activity starts `active`, may become `stale` (its content is out of date) and back, becomes
// `ended` when its app or the system ends it (it may stay on screen), and `dismissed` once it is
// gone from the screen; `dismissed` is final. Raw values are the case names.
//
//   Foundation::rawValue(ActivityState::stale) == "stale"
#pragma once

#include <span>

#include "Foundation/RawValue.h"

namespace ActivityKit {

enum class ActivityState {
    active,     // running and shown
    ended,      // ended; may still be shown until the system removes it
    dismissed,  // removed from the screen; final
    stale,      // running, but its content is out of date
};

inline constexpr Foundation::RawValueEntry<ActivityState> kActivityStateRawValues[] = {
    {ActivityState::active, "active"},
    {ActivityState::ended, "ended"},
    {ActivityState::dismissed, "dismissed"},
    {ActivityState::stale, "stale"},
};
constexpr std::span<const Foundation::RawValueEntry<ActivityState>> rawValueTable(ActivityState) {
    return kActivityStateRawValues;
}

// Returns whether an activity in `state` is running (active or stale).
constexpr bool isLive(ActivityState state) { return state == ActivityState::active || state == ActivityState::stale; }

// How long an ended activity stays on screen.
enum class ActivityUIDismissalPolicy {
    systemDefault,  // the system keeps it for a while: the activity becomes `ended`
    immediate,      // removed at once: the activity becomes `dismissed`
};

}  // namespace ActivityKit
