// StreakCountdownEligibility: whether the streak countdown may run today, and what blocks it.
//
// Completion wins over protection, and both over the streak rules: without a restorable streak a
// positive current streak is eligible; with one, only a frozen streak is (even a positive current
// streak is then `alreadyLost`).
//
//   StreakCountdownEligibility{.currentStreak = 3}.isEligible() == true
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "Foundation/RawValue.h"

namespace SharedModels {

// Why no countdown may run; coded as its raw value (= case name).
enum class StreakCountdownBlocker {
    noActiveStreak,  // there is no streak to save
    completedToday,  // today's lesson is done
    protectedToday,  // today is protected
    alreadyLost,     // the streak is lost and not frozen
};

inline constexpr Foundation::RawValueEntry<StreakCountdownBlocker> kStreakCountdownBlockerRawValues[] = {
    {StreakCountdownBlocker::noActiveStreak, "noActiveStreak"},
    {StreakCountdownBlocker::completedToday, "completedToday"},
    {StreakCountdownBlocker::protectedToday, "protectedToday"},
    {StreakCountdownBlocker::alreadyLost, "alreadyLost"},
};
constexpr std::span<const Foundation::RawValueEntry<StreakCountdownBlocker>> rawValueTable(StreakCountdownBlocker) {
    return kStreakCountdownBlockerRawValues;
}

// The inputs of the decision (not coded).
struct StreakCountdownEligibility {
    std::int64_t currentStreak = 0;
    std::optional<std::int64_t> restorableStreak;
    bool isFrozen = false;
    bool isCompletedToday = false;
    bool isProtectedToday = false;

    // Returns what blocks the countdown; none when it may run.
    constexpr std::optional<StreakCountdownBlocker> blocker() const {
        if (isCompletedToday) return StreakCountdownBlocker::completedToday;
        if (isProtectedToday) return StreakCountdownBlocker::protectedToday;
        if (!restorableStreak) {
            if (currentStreak > 0) return std::nullopt;
            return StreakCountdownBlocker::noActiveStreak;
        }
        if (isFrozen) return std::nullopt;
        return StreakCountdownBlocker::alreadyLost;
    }
    // Returns whether nothing blocks the countdown.
    constexpr bool isEligible() const { return !blocker().has_value(); }

    friend bool operator==(const StreakCountdownEligibility&, const StreakCountdownEligibility&) = default;
};

}  // namespace SharedModels
