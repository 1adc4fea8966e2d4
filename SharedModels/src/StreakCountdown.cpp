/*
 * Picks the streak countdown scene for the time remaining and supplies the calendar helpers for
 * the deadline and the day's text form. The scene functions test their limits in ascending order,
 * so the first limit not exceeded wins. Scenes are coded as integers, and decoding checks the
 * range before casting.
 */
#include <cstdio>

#include "Foundation/Coding.h"
#include "SharedModels/StreakCountdownScene.hpp"
#include "SharedModels/StreakCountdownWindow.hpp"

namespace SharedModels {

// The bounds must follow the enumeration's raw values, since the cast itself checks nothing.
std::optional<StreakCountdownScene> streakCountdownScene(long long rawValue) {
    if (rawValue < 0 || rawValue > 7) return std::nullopt;
    return static_cast<StreakCountdownScene>(rawValue);
}

StreakCountdownScene scene(Foundation::TimeInterval remaining) {
    // Limits are inclusive: 5400 gives scene4 and 5401 gives scene3. A deadline already passed
    // gives a negative value and so scene5.
    if (remaining <= 2700) return StreakCountdownScene::scene5;
    if (remaining <= 5400) return StreakCountdownScene::scene4;
    if (remaining <= 10800) return StreakCountdownScene::scene3;
    if (remaining <= 12600) return StreakCountdownScene::scene2;
    return StreakCountdownScene::scene1;
}

StreakCountdownScene scene(Foundation::Date deadline, Foundation::Date now) { return scene(deadline - now); }

StreakCountdownScene frozenScene(Foundation::TimeInterval remaining) {
    if (remaining <= 5400) return StreakCountdownScene::frozenScene3;
    if (remaining <= 10800) return StreakCountdownScene::frozenScene2;
    return StreakCountdownScene::frozenScene1;
}

StreakCountdownScene decode(Foundation::DecodeTag<StreakCountdownScene>, const Foundation::Decoder& decoder) {
    const auto raw = decoder.decode<std::int64_t>();
    if (const auto scene = streakCountdownScene(raw)) return *scene;
    // An out-of-range number fails the decode; no scene is substituted.
    throw decoder.dataCorruptedError("Cannot initialize StreakCountdownScene from invalid Int value " +
                                     std::to_string(raw));
}

void encode(Foundation::Encoder& encoder, const StreakCountdownScene& scene) { encoder.encodeInteger(rawValue(scene)); }

namespace StreakCountdownWindow {

std::optional<Foundation::Date> deadline(Foundation::Date date, const Foundation::Calendar& calendar) {
    const auto day = calendar.dateIntervalOfDay(date);
    if (!day) return std::nullopt;
    // The deadline is the end of the calendar day containing the date, in the given calendar.
    return day->end();
}

std::string civilDay(Foundation::Date date, const Foundation::Calendar& calendar) {
    // Switches to Gregorian but keeps the caller's time zone, so the text names the same local day
    // whatever calendar is in use.
    const Foundation::Calendar gregorian(Foundation::Calendar::Identifier::gregorian, calendar.timeZone());
    const auto components = gregorian.dateComponents(date);
    if (!components) return "";
    // Years before the common era count as in ISO 8601: 1 BCE is year 0.
    const int year = components->era == 0 ? 1 - *components->year : *components->year;
    char text[32];
    // The sign is written separately so that the year keeps four digits: 2 BCE is year -1 and
    // prints as "-0001", where padding -1 directly would give "-001".
    std::snprintf(text, sizeof text, year < 0 ? "-%04d-%02d-%02d" : "%04d-%02d-%02d", year < 0 ? -year : year,
                  *components->month, *components->day);
    return text;
}

}  // namespace StreakCountdownWindow
}  // namespace SharedModels
