// Test printers: readable failure messages for the module's report values.
#pragma once

#include <ostream>

#include "StreakCountdownActivity/StreakCountdownActivityControlling.h"

namespace StreakCountdownActivity {

// Writes the card, server-end and token-arrival reports as one-line text. GoogleTest finds each
// overload by argument-dependent lookup, so they must stay in the namespace of the types they
// print. The two larger reports reuse the card's overload for their card part.
inline void PrintTo(const StreakCountdownAnalyticsCard& card, std::ostream* os) {
    *os << "{" << card.sceneName << ", " << card.civilDay << ", " << card.streakCount << "}";
}

inline void PrintTo(const StreakCountdownServerEnd& end, std::ostream* os) {
    PrintTo(end.card, os);
    *os << " of " << end.userId.value_or("(no user)");
}

inline void PrintTo(const StreakCountdownUpdateTokenArrival& arrival, std::ostream* os) {
    *os << arrival.activityId << "/" << arrival.cardId << "/" << arrival.userId.value_or("(no user)") << " ";
    PrintTo(arrival.card, os);
    *os << " until " << arrival.deadline.timeIntervalSince1970();
}

}  // namespace StreakCountdownActivity
