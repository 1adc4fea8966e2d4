// StreakCountdownFinalState: how a streak countdown ended: the streak can be repaired with some
// lessons, it was frozen, or it is lost. Not coded.
//
//   StreakCountdownFinalState(0, 2) == StreakCountdownFinalState::repair(2)
//   StreakCountdownFinalState(0) == StreakCountdownFinalState::lost()
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace SharedModels {

class StreakCountdownFinalState {
public:
    // The streak can be repaired by doing `lessons` lessons.
    struct Repair {
        std::int64_t lessons = 0;
        friend bool operator==(const Repair&, const Repair&) = default;
    };
    // The streak was kept by a freeze.
    struct Frozen {
        friend bool operator==(const Frozen&, const Frozen&) = default;
    };
    // The streak is lost.
    struct Lost {
        friend bool operator==(const Lost&, const Lost&) = default;
    };

    static StreakCountdownFinalState repair(std::int64_t lessons) { return StreakCountdownFinalState(Repair{lessons}); }
    static StreakCountdownFinalState frozen() { return StreakCountdownFinalState(Frozen{}); }
    static StreakCountdownFinalState lost() { return StreakCountdownFinalState(Lost{}); }

    // Returns `lost` for a count of 0, `frozen` for any other count.
    explicit StreakCountdownFinalState(std::int64_t streakCount)
        : value_(streakCount == 0 ? Value(Lost{}) : Value(Frozen{})) {}
    // Returns `repair` when repair lessons are given (0 included), else as for the count alone.
    StreakCountdownFinalState(std::int64_t streakCount, std::optional<std::int64_t> repairLessons)
        : StreakCountdownFinalState(repairLessons ? StreakCountdownFinalState(Repair{*repairLessons})
                                                  : StreakCountdownFinalState(streakCount)) {}

    bool isRepair() const { return std::holds_alternative<Repair>(value_); }
    bool isFrozen() const { return std::holds_alternative<Frozen>(value_); }
    bool isLost() const { return std::holds_alternative<Lost>(value_); }
    // Returns the repair payload; null for the other cases.
    const Repair* asRepair() const { return std::get_if<Repair>(&value_); }

    // Calls `visitor` with the case's payload.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), value_);
    }

    friend bool operator==(const StreakCountdownFinalState&, const StreakCountdownFinalState&) = default;

private:
    using Value = std::variant<Repair, Frozen, Lost>;
    explicit StreakCountdownFinalState(Value value) : value_(value) {}

    Value value_;
};

}  // namespace SharedModels
