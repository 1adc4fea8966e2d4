// StreakCountdownScene: the artwork of the streak countdown, chosen by the seconds left until the
// deadline. Coded as its integer raw value 0-7; any other integer fails decoding.
//
// Thresholds are "at most": exactly 2700 s left is still `scene5`. Plain scenes over the four-hour
// window: scene1 until 12600 s left, scene2 until 10800, scene3 until 5400, scene4 until 2700,
// then scene5; frozen scenes: frozenScene1 above 10800, frozenScene2 above 5400, then frozenScene3.
//
//   scene(2701.0) == StreakCountdownScene::scene4
#pragma once

#include <optional>

#include "Foundation/Date.h"

namespace Foundation {
class Decoder;
class Encoder;
template <typename T>
struct DecodeTag;
}  // namespace Foundation

namespace SharedModels {

enum class StreakCountdownScene {
    scene1 = 0,        // more than 3.5 hours left
    scene2 = 1,        // 3 to 3.5 hours left
    scene3 = 2,        // 1.5 to 3 hours left
    scene4 = 3,        // 45 to 90 minutes left
    scene5 = 4,        // 45 minutes or less left, or past the deadline
    frozenScene1 = 5,  // frozen streak, more than 3 hours left
    frozenScene2 = 6,  // frozen streak, 1.5 to 3 hours left
    frozenScene3 = 7,  // frozen streak, 1.5 hours or less left
};

// Returns the scene of raw value `rawValue` (0-7); none otherwise.
std::optional<StreakCountdownScene> streakCountdownScene(long long rawValue);
// Returns the raw value of `scene`.
constexpr int rawValue(StreakCountdownScene scene) { return static_cast<int>(scene); }

// Returns the plain scene (scene1-scene5) for `remaining` seconds left.
StreakCountdownScene scene(Foundation::TimeInterval remaining);
// Returns the plain scene for the time from `now` to `deadline`.
StreakCountdownScene scene(Foundation::Date deadline, Foundation::Date now);
// Returns the frozen scene (frozenScene1-frozenScene3) for `remaining` seconds left.
StreakCountdownScene frozenScene(Foundation::TimeInterval remaining);

// Coding as the integer raw value. Throws DecodingError (dataCorrupted) for an integer outside 0-7.
StreakCountdownScene decode(Foundation::DecodeTag<StreakCountdownScene>, const Foundation::Decoder& decoder);
void encode(Foundation::Encoder& encoder, const StreakCountdownScene& scene);

}  // namespace SharedModels
