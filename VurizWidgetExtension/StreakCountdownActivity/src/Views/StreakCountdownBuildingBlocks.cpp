#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"

#include "DeclarativeUI/ContentTransition.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/TimerText.h"
#include "DeclarativeUI/Views.h"
#include "StreakCountdownActivity/StreakCountdownFormatting.h"
#include "StreakCountdownActivity/StreakCountdownImages.h"
#include "Views/TextFitting.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace StreakCountdownActivity {

using namespace DeclarativeUI;
using SharedModels::StreakCountdownFinalState;
using SharedModels::StreakCountdownScene;
using VurizLocalization::VurizLocalizationKey;
using ContentState = StreakCountdownActivityAttributes::ContentState;

namespace {

constexpr CGFloat titleTracking = -0.25;

Color white() { return VurizDesignTokens::VurizColor::lightFFFFFFDarkFFFFFFAlt11().color(); }

bool isLost(const ContentState& state) {
    const auto final = state.finalState();
    return final && final->isLost();
}

struct TitleContent {
    const std::optional<StreakCountdownTextLimits>& limits;

    View operator()(const StreakCountdownFinalState::Frozen&) const {
        return Text(durationTimeText(0, DurationTimePattern::minuteSecond));
    }
    View operator()(const StreakCountdownFinalState::Lost&) const {
        return detail::oneLineOrWrappedTitle(VurizLocalizationKey::streakCountdownStartStreak.localized(), limits);
    }
    View operator()(const StreakCountdownFinalState::Repair&) const {
        return detail::wrappedTitle(VurizLocalizationKey::streakCountdownSaveStreak.localized(), limits);
    }
};

View title(const ContentState& state, const std::optional<StreakCountdownTextLimits>& limits) {
    const auto final = state.finalState();
    const View content = final ? final->visit(TitleContent{limits}) : streakCountdownTimerText(state);
    return content.font(streakCountdownTitleFont(state)).tracking(titleTracking);
}

}  // namespace

View streakCountdownTimerText(const ContentState& state) {
    // The interval starts at the date the view is evaluated for, so a still picture shows the time
    // left at that date.
    return TimelineView(TimelineSchedule::periodic(Foundation::Date(), 1), [state](const TimelineContext& context) {
        const ClosedDateRange interval = state.countdownInterval(context.date);
        return TimerText(interval.lowerBound, interval.upperBound, {.countsDown = true, .showsHours = true});
    });
}

Font streakCountdownTitleFont(const ContentState& state) {
    return Font::system(isLost(state) ? 32 : 36, Font::Weight::heavy, Font::Design::rounded);
}

VurizLocalizationKey streakCountdownSubtitleKey(const ContentState& state) {
    if (const auto final = state.finalState()) {
        if (const auto* repair = final->asRepair())
            return VurizLocalizationKey::streakCountdownSaveLessons(repair->lessons);
        return final->isLost() ? VurizLocalizationKey::streakCountdownStartStreakAffirmation
                               : VurizLocalizationKey::streakCountdownStreakFrozen;
    }
    switch (state.scene()) {
        case StreakCountdownScene::frozenScene1:
        case StreakCountdownScene::frozenScene2:
            return VurizLocalizationKey::streakCountdownUnfreezeStreak;
        case StreakCountdownScene::frozenScene3:
            return VurizLocalizationKey::streakCountdownDontGiveUp;
        default:
            return VurizLocalizationKey::streakCountdownLeftToSaveStreak;
    }
}

View StreakCountdownFlame::body() const {
    const char* name = hasAlertBadge ? "streak-countdown-flame" : "streak-countdown-flame-plain";
    return View(streakCountdownImage(name).resizable()).scaledToFit().frame(std::nullopt, 20);
}

View StreakCountdownStreakRow::body() const {
    const bool lost = isLost(state);
    const View number = contentTransition(Text(streakCountText(state.displayedStreakCount()))
                                              .font(Font::system(15, Font::Weight::heavy, Font::Design::rounded)),
                                          ContentTransition::numericText(NumericDirection::up));
    return HStack({.alignment = VerticalAlignment::center, .spacing = lost ? 0.0 : 4.0},
                  {StreakCountdownFlame{!lost}, number})
        .foregroundColor(white());
}

View StreakCountdownTimeBlock::body() const {
    const View subtitle =
        detail::fittedSubtitle(streakCountdownSubtitleKey(state).localized(), limits, subtitleMaxWidth);
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 4}, {title(state, limits), subtitle})
        .foregroundColor(white());
}

View StreakCountdownTextBlock::body() const {
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                  {StreakCountdownStreakRow{state}, StreakCountdownTimeBlock{state, limits}});
}

}  // namespace StreakCountdownActivity
