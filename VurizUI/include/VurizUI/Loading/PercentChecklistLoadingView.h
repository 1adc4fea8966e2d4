// PercentChecklistLoadingView: the full-screen loading view with a large percentage that climbs to
// 100 %, a subtitle, and a card held by the mascot listing what is being done, each line checking
// itself off when the percentage passes its threshold. Timing, progress and haptics come from its
// `PercentChecklistLoadingViewModel`, made once per view identity: each appearance starts a run,
// each disappearance cancels it. Only the external progress and the pause flag are followed while
// shown; other changes take effect at the next appearance.
//   PercentChecklistLoadingView screen(subtitle, {{step1, 30}, {step2, 70}},
//                                      PercentChecklistLoadingView::ProgressSource::external(0), false, done);
#pragma once

#include <functional>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Loading/PercentChecklistLoadingViewModel.h"

namespace VurizUI {

struct PercentChecklistLoadingView {
    using ProgressSource = PercentChecklistProgressSource;

    struct ChecklistItem {
        VurizLocalization::VurizLocalizationKey text;
        int checkAtPercent = 0;  // 0 or less: checked from the start; above 100: never
    };

    VurizLocalization::VurizLocalizationKey subtitle;
    std::vector<ChecklistItem> checklist;
    ProgressSource progressSource;
    bool isPaused = false;
    std::function<void()> onFinished;

    PercentChecklistLoadingView(VurizLocalization::VurizLocalizationKey subtitle, std::vector<ChecklistItem> checklist,
                                ProgressSource progressSource, bool isPaused,
                                std::function<void()> onFinished = nullptr)
        : subtitle(std::move(subtitle)),
          checklist(std::move(checklist)),
          progressSource(progressSource),
          isPaused(isPaused),
          onFinished(std::move(onFinished)) {}

    // The percentage's frame height, the card's travel while hidden and its turn.
    static constexpr double percentHeight = 80;
    static constexpr double hiddenCardOffset = 300;
    static constexpr double cardRotationDegrees = -2;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
