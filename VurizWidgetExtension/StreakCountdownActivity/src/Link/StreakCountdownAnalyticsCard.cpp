/*
 * Turns a countdown state into the flat values reported with analytics: a scene name, the civil
 * day and a streak count. The constructor asks for the final state first and falls back to the
 * scene, so a finished countdown is reported under one of the final names. The name functions
 * return views of string literals, which stay valid for the life of the program.
 */
#include "StreakCountdownActivity/StreakCountdownAnalyticsCard.h"

namespace StreakCountdownActivity {

using SharedModels::StreakCountdownScene;

std::string_view StreakCountdownSceneExt::analyticsSceneName(StreakCountdownScene scene) {
    switch (scene) {
        case StreakCountdownScene::scene1:
            return "scene_1";
        case StreakCountdownScene::scene2:
            return "scene_2";
        case StreakCountdownScene::scene3:
            return "scene_3";
        case StreakCountdownScene::scene4:
            return "scene_4";
        case StreakCountdownScene::scene5:
            return "scene_5";
        case StreakCountdownScene::frozenScene1:
            return "frozen_1";
        case StreakCountdownScene::frozenScene2:
            return "frozen_2";
        case StreakCountdownScene::frozenScene3:
            return "frozen_3";
    }
    return "scene_1";  // unreachable for a valid scene
}

std::string_view StreakCountdownFinalStateExt::analyticsSceneName(
    const SharedModels::StreakCountdownFinalState& state) {
    // Repair is tested before frozen, and whatever is neither counts as lost.
    if (state.isRepair()) return "final_repair";
    if (state.isFrozen()) return "final_frozen";
    return "final_lost";
}

// The count is the displayed one, so a repair state that carries its own count reports that
// instead of streakCount.
StreakCountdownAnalyticsCard::StreakCountdownAnalyticsCard(const StreakCountdownActivityAttributes::ContentState& state)
    : civilDay(state.civilDay), streakCount(state.displayedStreakCount()) {
    const auto finalState = state.finalState();
    sceneName = finalState ? StreakCountdownFinalStateExt::analyticsSceneName(*finalState)
                           : StreakCountdownSceneExt::analyticsSceneName(state.scene());
}

}  // namespace StreakCountdownActivity
