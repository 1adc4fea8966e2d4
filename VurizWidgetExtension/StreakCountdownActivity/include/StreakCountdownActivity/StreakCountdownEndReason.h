// StreakCountdownEndReason: the closed list of reasons for which a streak-countdown activity ends,
// as the host records them. Raw texts use underscores ("signed_out"); `fromRawValue` matches them
// exactly and gives none for any other text. Hashable through std::hash of the enumeration.
//
//   Foundation::rawValue(StreakCountdownEndReason::endedByServer) == "ended_by_server"
#pragma once

#include <span>

#include "Foundation/RawValue.h"

namespace StreakCountdownActivity {

enum class StreakCountdownEndReason {
    completed,      // the learner practised in time
    ineligible,     // the countdown no longer applies
    dismissed,      // the user swiped the activity away
    expired,        // the deadline passed
    signedOut,      // the user signed out
    endedByServer,  // the messaging service ended it
};

inline constexpr Foundation::RawValueEntry<StreakCountdownEndReason> kStreakCountdownEndReasonRawValues[] = {
    {StreakCountdownEndReason::completed, "completed"},  {StreakCountdownEndReason::ineligible, "ineligible"},
    {StreakCountdownEndReason::dismissed, "dismissed"},  {StreakCountdownEndReason::expired, "expired"},
    {StreakCountdownEndReason::signedOut, "signed_out"}, {StreakCountdownEndReason::endedByServer, "ended_by_server"},
};
constexpr std::span<const Foundation::RawValueEntry<StreakCountdownEndReason>> rawValueTable(StreakCountdownEndReason) {
    return kStreakCountdownEndReasonRawValues;
}

}  // namespace StreakCountdownActivity
