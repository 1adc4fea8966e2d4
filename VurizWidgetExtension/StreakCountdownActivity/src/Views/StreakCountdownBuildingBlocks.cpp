/*
 * Builds the flame, streak row, title and subtitle of the countdown from one content state. A
 * final state, when there is one, decides both title and subtitle; without it the title is a
 * running timer and the scene picks the subtitle. The timer is drawn over a hidden text that holds
 * its room. The outer blocks pass their limits and width caps down to the fitting helpers, which
 * choose the text sizes.
 */
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"

#include <cmath>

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
// How far the timer may shrink to fit its room: a fifth holds the longest value it writes (hours held at
// 2,500,000,000,000) in the narrowest room either phone gives it.
constexpr double timerMinimumScale = 0.2;

Color white() { return VurizDesignTokens::VurizColor::lightFFFFFFDarkFFFFFFAlt11().color(); }

bool isLost(const ContentState& state) {
    const auto final = state.finalState();
    return final && final->isLost();
}

// Chooses the title by the kind of final state, one overload for each alternative `visit` can
// pass. `limits` is held by reference, so an object of this type must not outlive the `title` call
// that makes it.
struct TitleContent {
    const std::optional<StreakCountdownTextLimits>& limits;
    std::optional<CGFloat> maxWidth;

    View operator()(const StreakCountdownFinalState::Frozen&) const {
        // Zero seconds in this pattern reads "0:00", a stopped timer.
        return Text(durationTimeText(0, DurationTimePattern::minuteSecond));
    }
    View operator()(const StreakCountdownFinalState::Lost&) const {
        return detail::oneLineOrWrappedTitle(VurizLocalizationKey::streakCountdownStartStreak.localized(), limits,
                                             maxWidth);
    }
    View operator()(const StreakCountdownFinalState::Repair&) const {
        return detail::wrappedTitle(VurizLocalizationKey::streakCountdownSaveStreak.localized(), limits, maxWidth);
    }
};

// The running timer on one line in its reserved room, which ends within `maxWidth`. It shrinks only to fit that
// width: its height is that of its line, so the subtitle below keeps the height it had.
View timerTitle(const ContentState& state, std::optional<CGFloat> maxWidth) {
    const View timer = streakCountdownReservedTimerText(state, TextAlignment::leading)
                           .monospacedDigit()
                           .lineLimit(1)
                           .minimumScaleFactor(timerMinimumScale)
                           .fixedSize(FixedAxes{.horizontal = false, .vertical = true});
    // Without a cap no frame is added, and the timer takes the width its parent gives it.
    if (!maxWidth) return timer;
    return timer.frame(FlexibleFrame{.maxWidth = maxWidth, .alignment = Alignment::leading()});
}

View title(const ContentState& state, const std::optional<StreakCountdownTextLimits>& limits,
           std::optional<CGFloat> maxWidth) {
    const auto final = state.finalState();
    const View content = final ? final->visit(TitleContent{limits, maxWidth}) : timerTitle(state, maxWidth);
    // The font is set on the outside for the pieces that set none, the timer and the one-line
    // title. The wrapped title brings its own 26 points.
    return content.font(streakCountdownTitleFont(state)).tracking(titleTracking);
}

}  // namespace

// The closure holds its own copy of the state, so it does not depend on the caller's reference
// after this function returns.
View streakCountdownTimerText(const ContentState& state) {
    // The interval starts at the date the view is evaluated for, so a still picture shows the time
    // left at that date.
    return TimelineView(TimelineSchedule::periodic(Foundation::Date(), 1), [state](const TimelineContext& context) {
        const ClosedDateRange interval = state.countdownInterval(context.date);
        return TimerText(interval.lowerBound, interval.upperBound, {.countsDown = true, .showsHours = true});
    });
}

// The hidden text alone gives the view its size. The running timer is an overlay, so changing
// digits do not move the views around it.
View streakCountdownReservedTimerText(const ContentState& state, TextAlignment alignment) {
    // Evaluated once, for the date the view is built for: the reserve does not tick with the timer.
    return TimelineView(TimelineSchedule::explicitDates({}), [state, alignment](const TimelineContext& context) {
        const ClosedDateRange interval = state.countdownInterval(context.date);
        // Rounded up because `durationTimeText` rounds down: with 3599.4 seconds left the reserve
        // is written for 3600, "1:00:00", and not for "0:59:59".
        const double widest = std::ceil(interval.upperBound - interval.lowerBound);
        // The overlay sits on the same side as its text is aligned, so the timer stays at that
        // edge when it is narrower than the reserve. Anything but leading or trailing is centred.
        const Alignment side = alignment == TextAlignment::leading    ? Alignment::leading()
                               : alignment == TextAlignment::trailing ? Alignment::trailing()
                                                                      : Alignment::center();
        return Text(durationTimeText(widest, DurationTimePattern::hourMinuteSecond))
            .hidden()
            .overlay(streakCountdownTimerText(state).multilineTextAlignment(alignment), side);
    });
}

Font streakCountdownTitleFont(const ContentState& state) {
    return Font::system(isLost(state) ? 32 : 36, Font::Weight::heavy, Font::Design::rounded);
}

// A final state outranks the scene, which is read only when there is none. Repair is tested first
// because its text needs the number of lessons it carries.
VurizLocalizationKey streakCountdownSubtitleKey(const ContentState& state) {
    if (const auto final = state.finalState()) {
        if (const auto* repair = final->asRepair())
            return VurizLocalizationKey::streakCountdownSaveLessons(repair->lessons);
        // Repair has already returned, so whatever is not lost here gets the frozen text.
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
    // Only the height is fixed; the width follows from the picture's own proportions.
    return View(streakCountdownImage(name).resizable()).scaledToFit().frame(std::nullopt, 20);
}

View StreakCountdownStreakRow::body() const {
    const bool lost = isLost(state);
    const View number = contentTransition(Text(streakCountText(state.displayedStreakCount()))
                                              .font(Font::system(15, Font::Weight::heavy, Font::Design::rounded)),
                                          ContentTransition::numericText(NumericDirection::up));
    // A lost streak shows the plain flame with no gap before the number; otherwise the flame has
    // its badge and 4 points of space.
    return HStack({.alignment = VerticalAlignment::center, .spacing = lost ? 0.0 : 4.0},
                  {StreakCountdownFlame{!lost}, number})
        .foregroundColor(white());
}

// With limits the subtitle keeps to `limits->subtitle` and `subtitleMaxWidth` has no effect; that
// cap counts only without limits. The title differs: a wrapped or one-line title takes the smaller
// of its limit and `titleMaxWidth`.
View StreakCountdownTimeBlock::body() const {
    const View subtitle =
        detail::fittedSubtitle(streakCountdownSubtitleKey(state).localized(), limits, subtitleMaxWidth);
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                  {title(state, limits, titleMaxWidth), subtitle})
        .foregroundColor(white());
}

View StreakCountdownTextBlock::body() const {
    // No subtitle cap is passed on, so here only `limits` can narrow the subtitle, while the title
    // also keeps to `titleMaxWidth`.
    return VStack(
        {.alignment = HorizontalAlignment::leading, .spacing = 12},
        {StreakCountdownStreakRow{state}, StreakCountdownTimeBlock{state, limits, std::nullopt, titleMaxWidth}});
}

}  // namespace StreakCountdownActivity
