// The gradient stop lists of the streak-countdown scene styles.
//
// Sixteen constant lists, named as the styles use them. Each is built once, on first use, from the
// module's style table (data/scene_styles.json) and shared for the life of the process; the first
// use may come from any thread. A list that starts with another list's stops (`scene5Stops` and
// `scene5GlowStops` start with the four sky stops) holds those stops first. Colours are the
// palette's hexadecimal colours, fixed (no light or dark variant).
//   const auto& sky = stops(StreakCountdownStopList::scene5SkyStops);   // four stops
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Paint.h"

namespace StreakCountdownActivity {

enum class StreakCountdownStopList {
#include "StreakCountdownActivity/StreakCountdownStopListCases.inc"
};

// Returns every stop list, in table order.
const std::vector<StreakCountdownStopList>& allStopLists();
// Returns the stops of `list` (built on first use, then shared).
const std::vector<DeclarativeUI::Gradient::Stop>& stops(StreakCountdownStopList list);
// Returns the list's name as the styles spell it ("scene1Stops").
std::string_view stopListName(StreakCountdownStopList list);
// Returns how many stops the table writes out for `list` (a shared prefix is not counted).
std::size_t writtenStopCount(StreakCountdownStopList list);

}  // namespace StreakCountdownActivity
