// StreakCountdownAnalyticsCard: what a streak-countdown activity shows, in analytics terms: the
// scene name, the civil day and the displayed streak count. The controller attaches it to its
// reports and the tap link carries it as query items.
//
// Scene names: "scene_1".."scene_5" and "frozen_1".."frozen_3" for the art scenes, "final_repair",
// "final_frozen" and "final_lost" for the final states. A state's card takes the final state's name
// when the state has one, else its scene's name. Plain values; pure functions.
//
//   StreakCountdownAnalyticsCard card(state);   // {"scene_2", "2024-05-01", 7}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "SharedModels/StreakCountdownFinalState.hpp"
#include "SharedModels/StreakCountdownScene.hpp"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"

namespace StreakCountdownActivity {

namespace StreakCountdownSceneExt {
// Returns the analytics name of `scene` ("scene_1", …, "frozen_3").
std::string_view analyticsSceneName(SharedModels::StreakCountdownScene scene);
}  // namespace StreakCountdownSceneExt

namespace StreakCountdownFinalStateExt {
// Returns the analytics name of `state` ("final_repair" for any lesson count, "final_frozen", "final_lost").
std::string_view analyticsSceneName(const SharedModels::StreakCountdownFinalState& state);
}  // namespace StreakCountdownFinalStateExt

struct StreakCountdownAnalyticsCard {
    std::string sceneName;         // one of the scene names above
    std::string civilDay;          // the content state's civil day
    std::int64_t streakCount = 0;  // the content state's displayed streak count

    StreakCountdownAnalyticsCard() = default;
    StreakCountdownAnalyticsCard(std::string sceneName, std::string civilDay, std::int64_t streakCount)
        : sceneName(std::move(sceneName)), civilDay(std::move(civilDay)), streakCount(streakCount) {}
    // Makes the card of a content state.
    explicit StreakCountdownAnalyticsCard(const StreakCountdownActivityAttributes::ContentState& state);

    friend bool operator==(const StreakCountdownAnalyticsCard&, const StreakCountdownAnalyticsCard&) = default;
};

}  // namespace StreakCountdownActivity
