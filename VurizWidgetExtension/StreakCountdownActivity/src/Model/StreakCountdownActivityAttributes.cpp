/*
 * Derives, codes and hashes the content of a countdown activity. The stored fields stay raw; the
 * scene, final state, displayed count and countdown range are worked out from them on each call,
 * so they cannot go stale. Coding works field by field under fixed keys, and a new field has to be
 * added to decode, encode and the hash together.
 */
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"

#include <utility>

#include "CustomerMessaging/UnixSecondsDate.h"
#include "Foundation/Clock.h"
#include "Foundation/Coding.h"
#include "Foundation/Hashing.h"
#include "SharedModels/StreakCountdownWindow.hpp"

namespace StreakCountdownActivity {

using ContentState = StreakCountdownActivityAttributes::ContentState;
using SharedModels::StreakCountdownFinalState;
using SharedModels::StreakCountdownScene;

// Sets the five required fields and leaves the optional ones at their defaults. Designated
// initialisers must follow the order in which the fields are declared, here as in decode.
ContentState ContentState::make(Foundation::Date deadline, std::int64_t streakCount, std::int64_t artBucket,
                                std::string civilDay, std::int64_t revision) {
    return ContentState{.deadline = deadline,
                        .streakCount = streakCount,
                        .artBucket = artBucket,
                        .civilDay = std::move(civilDay),
                        .revision = revision};
}

StreakCountdownScene ContentState::scene() const {
    // An artBucket that maps to no scene gives scene1, so callers always get a scene.
    return SharedModels::streakCountdownScene(artBucket).value_or(StreakCountdownScene::scene1);
}

std::optional<StreakCountdownFinalState> ContentState::finalState() const {
    // An unset flag and false both differ from true, so both mean the countdown is not final.
    if (isFinal != true) return std::nullopt;
    return StreakCountdownFinalState(streakCount, repairLessons);
}

std::int64_t ContentState::displayedStreakCount() const {
    // The repair count is used only in a final state that also has repairLessons. With streakCount
    // 0, repairLessons 3 and repairStreakCount 12 the result is 12; without repairLessons it is 0.
    if (isFinal == true && repairLessons && repairStreakCount) return *repairStreakCount;
    return streakCount;
}

ClosedDateRange ContentState::countdownInterval(Foundation::Date now) const {
    // The upper bound never lies before the lower one: with now at 100 and a deadline of 90 the
    // range is 100 to 100, so a passed deadline gives an empty countdown instead of a reversed
    // range.
    return ClosedDateRange{.lowerBound = now, .upperBound = deadline >= now ? deadline : now};
}

ClosedDateRange ContentState::countdownInterval() const { return countdownInterval(Foundation::Clock::system().now()); }

bool ContentState::endedEarly(Foundation::Date date) const {
    // The optional flag is passed on as it is, so unset is not turned into false here;
    // resolvedFlag decides with the deadline and date.
    return SharedModels::StreakCountdownWindow::resolvedFlag(isEarlyEnd, deadline, date);
}

ContentState ContentState::decode(const Foundation::Decoder& decoder) {
    const auto c = decoder.container();
    // The last five fields may be absent from the data, and stay unset then.
    return ContentState{
        .deadline = c.decode<CustomerMessaging::UnixSecondsDate>("deadline").wrappedValue,
        .streakCount = c.decode<std::int64_t>("streakCount"),
        .artBucket = c.decode<std::int64_t>("artBucket"),
        .civilDay = c.decode<std::string>("civilDay"),
        .revision = c.decode<std::int64_t>("revision"),
        .isFinal = c.decodeIfPresent<bool>("isFinal"),
        .isEarlyEnd = c.decodeIfPresent<bool>("isEarlyEnd"),
        .repairLessons = c.decodeIfPresent<std::int64_t>("repairLessons"),
        .repairStreakCount = c.decodeIfPresent<std::int64_t>("repairStreakCount"),
        .cioMetadata = c.decodeIfPresent<CustomerMessaging::LiveActivityMetadata>("cioMetadata"),
    };
}

void ContentState::encode(Foundation::Encoder& encoder) const {
    auto c = encoder.container();
    // The deadline needs the same UnixSecondsDate wrapper that decode reads it with, or the two
    // sides could disagree on its format.
    c.encode("deadline", CustomerMessaging::UnixSecondsDate{deadline});
    c.encode("streakCount", streakCount);
    c.encode("artBucket", artBucket);
    c.encode("civilDay", civilDay);
    c.encode("revision", revision);
    c.encodeIfPresent("isFinal", isFinal);
    c.encodeIfPresent("isEarlyEnd", isEarlyEnd);
    c.encodeIfPresent("repairLessons", repairLessons);
    c.encodeIfPresent("repairStreakCount", repairStreakCount);
    c.encodeIfPresent("cioMetadata", cioMetadata);
}

StreakCountdownActivityAttributes StreakCountdownActivityAttributes::decode(const Foundation::Decoder& decoder) {
    const auto c = decoder.container();
    return StreakCountdownActivityAttributes{.cioInstanceId = c.decode<std::string>("cioInstanceId"),
                                             .userId = c.decodeIfPresent<std::string>("userId")};
}

void StreakCountdownActivityAttributes::encode(Foundation::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("cioInstanceId", cioInstanceId);
    c.encodeIfPresent("userId", userId);
}

// Mixes in the same ten fields that encode writes, in a fixed order. Equal states must hash
// equally, so a field that equality ignores must not be added here.
std::size_t hashValue(const ContentState& state) {
    std::size_t seed = std::hash<double>{}(state.deadline.timeIntervalSinceReferenceDate());
    Foundation::hashCombine(seed, std::hash<std::int64_t>{}(state.streakCount));
    Foundation::hashCombine(seed, std::hash<std::int64_t>{}(state.artBucket));
    Foundation::hashCombine(seed, std::hash<std::string>{}(state.civilDay));
    Foundation::hashCombine(seed, std::hash<std::int64_t>{}(state.revision));
    Foundation::hashCombine(seed, Foundation::hashOptional(state.isFinal));
    Foundation::hashCombine(seed, Foundation::hashOptional(state.isEarlyEnd));
    Foundation::hashCombine(seed, Foundation::hashOptional(state.repairLessons));
    Foundation::hashCombine(seed, Foundation::hashOptional(state.repairStreakCount));
    Foundation::hashCombine(seed, Foundation::hashOptional(state.cioMetadata));
    return seed;
}

}  // namespace StreakCountdownActivity
