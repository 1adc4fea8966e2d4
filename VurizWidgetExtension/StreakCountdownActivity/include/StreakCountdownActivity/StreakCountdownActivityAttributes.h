// StreakCountdownActivityAttributes: the data of one streak-countdown live activity.
//
// The attributes are fixed for the activity's life (the messaging service's instance id and the
// owning user); the nested `ContentState` is the activity's dynamic content, replaced by every
// update. Both arrive from outside (an activity start or a remote update), so their JSON form is a
// wire format: keys are the field names; the state's "deadline" is a whole number of seconds since
// 1970 (see CustomerMessaging::UnixSecondsDate); optional fields are left out when absent, read as
// absent when missing or null; unknown keys are ignored. Decoding throws Foundation::DecodingError;
// encoding a deadline that no 64-bit second count can hold throws Foundation::EncodingError.
// Plain values, safe to share between threads.
//
//   auto state = JSONDecoder().decode<StreakCountdownActivityAttributes::ContentState>(json);
//   state.scene();   // the art scene of `artBucket`, scene1 when out of range
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CustomerMessaging/LiveActivityMetadata.h"
#include "Foundation/Date.h"
#include "SharedModels/StreakCountdownFinalState.hpp"
#include "SharedModels/StreakCountdownScene.hpp"

namespace Foundation {
class Decoder;
class Encoder;
}  // namespace Foundation

namespace StreakCountdownActivity {

// The reverse-DNS name of the streak-countdown activity type (32 characters).
inline constexpr std::string_view activityTypeIdentifier = "com.vuriz.widget.streakcountdown";

// A closed interval of dates; `lowerBound` is never after `upperBound` where this module makes one.
struct ClosedDateRange {
    Foundation::Date lowerBound;
    Foundation::Date upperBound;

    // Returns whether `date` lies within the bounds (both included).
    constexpr bool contains(Foundation::Date date) const { return lowerBound <= date && date <= upperBound; }
    friend bool operator==(const ClosedDateRange&, const ClosedDateRange&) = default;
};

struct StreakCountdownActivityAttributes {
    struct ContentState {
        Foundation::Date deadline;                  // the moment by which the learner must practise
        std::int64_t streakCount = 0;               // the learner's streak length
        std::int64_t artBucket = 0;                 // the art scene's raw value (see `scene`)
        std::string civilDay;                       // the learner's calendar day of the countdown, carried unchanged
        std::int64_t revision = 0;                  // revision number of the content
        std::optional<bool> isFinal;                // true once the countdown reached its final state
        std::optional<bool> isEarlyEnd;             // whether the activity ended before its deadline
        std::optional<std::int64_t> repairLessons;  // lessons that repair the streak
        std::optional<std::int64_t> repairStreakCount;                       // streak count shown in the repair state
        std::optional<CustomerMessaging::LiveActivityMetadata> cioMetadata;  // the delivery's metadata

        // Makes a state with the five required fields; the optional ones are absent.
        static ContentState make(Foundation::Date deadline, std::int64_t streakCount, std::int64_t artBucket,
                                 std::string civilDay, std::int64_t revision);

        // Returns the scene whose raw value is `artBucket`; scene1 when it lies outside 0-7.
        SharedModels::StreakCountdownScene scene() const;
        // Returns no final state unless `isFinal` is true; then repair(repairLessons) when those are
        // given (0 included), else lost for a streak count of 0 and frozen otherwise.
        std::optional<SharedModels::StreakCountdownFinalState> finalState() const;
        // Returns `repairStreakCount` in a final state with repair lessons and a repair count;
        // `streakCount` otherwise.
        std::int64_t displayedStreakCount() const;
        // Returns the interval from `now` to the deadline, or to `now` when the deadline has passed.
        ClosedDateRange countdownInterval(Foundation::Date now) const;
        // As above, with the system clock's current date.
        ClosedDateRange countdownInterval() const;
        // Returns `isEarlyEnd` when present; otherwise whether the deadline lies strictly after `date`.
        bool endedEarly(Foundation::Date date) const;

        // JSON coding (see the file comment).
        static ContentState decode(const Foundation::Decoder& decoder);
        void encode(Foundation::Encoder& encoder) const;

        friend bool operator==(const ContentState&, const ContentState&) = default;
    };

    std::string cioInstanceId;          // the messaging service's id of this activity instance
    std::optional<std::string> userId;  // the user the activity belongs to

    // JSON coding: "cioInstanceId" is required, "userId" optional.
    static StreakCountdownActivityAttributes decode(const Foundation::Decoder& decoder);
    void encode(Foundation::Encoder& encoder) const;

    friend bool operator==(const StreakCountdownActivityAttributes&,
                           const StreakCountdownActivityAttributes&) = default;
};

// Returns a hash over all ten fields of `state`.
std::size_t hashValue(const StreakCountdownActivityAttributes::ContentState& state);

}  // namespace StreakCountdownActivity

template <>
struct std::hash<StreakCountdownActivity::StreakCountdownActivityAttributes::ContentState> {
    std::size_t operator()(
        const StreakCountdownActivity::StreakCountdownActivityAttributes::ContentState& state) const noexcept {
        return StreakCountdownActivity::hashValue(state);
    }
};
