// The streak-countdown activity's lock screen and Dynamic Island.
#include "VurizWidgetExtension/LiveActivities/StreakCountdownLiveActivityWidget.h"

#include <algorithm>

#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"
#include "StreakCountdownActivity/StreakCountdownFormatting.h"
#include "StreakCountdownActivity/StreakCountdownLockScreenView.h"
#include "StreakCountdownActivity/StreakCountdownSceneStyle.h"
#include "StreakCountdownActivity/StreakCountdownTapLink.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizWidgetExtension {

using namespace DeclarativeUI;
using namespace StreakCountdownActivity;

namespace {

// Built once for the date the view is evaluated for: what the view reads of "now" does not tick.
View atBuildDate(std::function<View(Foundation::Date)> content) {
    // The explicit list of dates is empty, so the schedule brings no later update of its own;
    // `content` gets its date from the timeline context and does not read the clock.
    return TimelineView(
        TimelineSchedule::explicitDates({}),
        [content = std::move(content)](const TimelineContext& context) { return content(context.date); });
}

// Empties the compact trailing region when the system says the island is limited in width.
struct HiddenInLimitedWidthIsland {
    View body(View content, DeclarativeUI::Context& context) const {
        // The clear view with a zero frame keeps the region present but without width; in every
        // other case the content passes through untouched.
        if (context.environment().get<WidgetKit::IsDynamicIslandLimitedInWidthKey>()) {
            return View(Color::clear()).frame(0, 0);
        }
        return content;
    }
};

}  // namespace

// The cases are tried in order: a running countdown (no final state) has the badge, a lost streak
// has none, and any other ending has it unless the countdown ended early as of `now`. The loss is
// tested first, so `now` plays no part in it.
bool compactFlameHasAlertBadge(const StreakCountdownContentState& state, Foundation::Date now) {
    const auto final = state.finalState();
    if (!final) return true;
    if (final->isLost()) return false;
    return !state.endedEarly(now);
}

View StreakCountdownCompactFlame::body() const {
    // The state is captured by value because the closure may run after this view value is gone.
    return atBuildDate([state = state](Foundation::Date now) {
        return View(StreakCountdownFlame{compactFlameHasAlertBadge(state, now)}).frame(24, 24);
    });
}

View StreakCountdownCompactTimer::body() const {
    View content;
    // A running countdown uses the timer text, which stays outside `atBuildDate`; only the
    // finished states are drawn from a fixed date.
    if (!state.finalState()) {
        // The reserve keeps "10:00:00" whole and the width steady.
        content = streakCountdownReservedTimerText(state, TextAlignment::trailing);
    } else {
        // An early ending shows the streak count; every other ending shows a duration of zero in
        // minutes and seconds.
        content = atBuildDate([state = state](Foundation::Date now) -> View {
            if (state.endedEarly(now)) return Text(streakCountText(state.streakCount));
            return Text(durationTimeText(0, DurationTimePattern::minuteSecond));
        });
    }
    // The styling is applied after the branches, so the timer, the count and the zero time share
    // one font, and digits of equal width keep the text from shifting.
    content = content.font(Font::system(15, Font::Weight::medium))
                  .monospacedDigit()
                  .tracking(-0.3)
                  .foregroundColor(VurizDesignTokens::VurizColor::lightFFFFFFDarkFFFFFFAlt11().color());
    // The limited-width value is consulted from system 27 on only; earlier systems get the content
    // as it is.
    if (Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(27)) {
        return content.modifier(HiddenInLimitedWidthIsland{});
    }
    return content;
}

// The leading inset of 38 is the same as the countdown's below, so both regions start at one left
// edge; change the two together.
View StreakCountdownExpandedStreakRow::body() const {
    return View(StreakCountdownStreakRow{state}).padding(EdgeSet::leading(), 38).padding(EdgeSet::top(), 18);
}

// The content is held to a height of 113 while the artwork behind it is 160 high and aligned to
// the bottom, so the artwork reaches 47 points above the content's frame.
View StreakCountdownExpandedCountdown::body() const {
    const auto contentState = state;
    return GeometryReader([contentState](const GeometryProxy& proxy) -> View {
               // Half the region less 21 points: a width of 360 gives 159. Below 42 the result
               // would be negative, so it is held at 0.
               const CGFloat width = std::max<CGFloat>(proxy.size().width * 0.5 - 21, 0);
               // The subtitle and the title end before the scene's pictures where a narrow island brings them
               // closer (the title's rows may hold pictures that reach further than the subtitle's).
               const auto style = StreakCountdownSceneStyle::of(contentState);
               // What is left after the 38-point leading inset, the pictures' clearance and the
               // gap. With a width of 360, a clearance of 120 and a gap of 8, for instance, the
               // text may take 194 points.
               const CGFloat clearOfArt = proxy.size().width - 38 - style.textClearance() - streakCountdownArtTextGap;
               const CGFloat titleClearOfArt =
                   proxy.size().width - 38 - style.titleClearance() - streakCountdownArtTextGap;
               // Both limits can turn negative on a narrow region and are held at 0 before they
               // reach the time block.
               return View(StreakCountdownTimeBlock{contentState, std::nullopt, std::max<CGFloat>(clearOfArt, 0),
                                                    std::max<CGFloat>(titleClearOfArt, 0)})
                   .frame(width, std::nullopt, Alignment::leading())
                   .padding(EdgeSet::leading(), 38)
                   .padding(EdgeSet::top(), 3)
                   .padding(EdgeSet::bottom(), streakCountdownTextBottomInset);
           })
        .frame(std::nullopt, 113, Alignment::top())
        .background(StreakCountdownSceneStyle::of(state).trailingArtwork().frame(std::nullopt, 160),
                    Alignment::bottom());
}

// Shared by the lock screen and the island, so a tap on either leads to the same place; none when
// the tap link yields no URL.
std::optional<std::string> StreakCountdownLiveActivityWidget::widgetURL(const ViewContext& context) {
    const auto url = StreakCountdownTapLink::widgetURL(context.state, context.attributes);
    if (!url) return std::nullopt;
    return url->absoluteString();
}

View StreakCountdownLiveActivityWidget::lockScreen(const ViewContext& context) {
    // Kept in a variable because the same value supplies both the view and its background tint.
    const StreakCountdownLockScreenView banner{context.state};
    View view = View(banner).widgetURL(widgetURL(context));
    view = WidgetKit::activityBackgroundTint(view, banner.activityBackgroundTint());
    return WidgetKit::activitySystemActionForegroundColor(
        view, StreakCountdownLockScreenView::activitySystemActionForegroundColor());
}

WidgetKit::DynamicIsland StreakCountdownLiveActivityWidget::dynamicIsland(const ViewContext& context) {
    using Position = WidgetKit::DynamicIslandExpandedRegionPosition;
    const auto& state = context.state;
    // The last flame has its badge set outright, without asking `compactFlameHasAlertBadge`. The
    // expanded margins are zero because the two expanded views bring their own paddings; system
    // margins would add to the 38 points.
    return WidgetKit::DynamicIsland({{Position::leading, 0, StreakCountdownExpandedStreakRow{state}},
                                     {Position::bottom, 0, StreakCountdownExpandedCountdown{state}}},
                                    StreakCountdownCompactFlame{state}, StreakCountdownCompactTimer{state},
                                    StreakCountdownFlame{true})
        .contentMargins(EdgeSet::all(), 0, WidgetKit::DynamicIslandMode::expanded)
        .widgetURL(widgetURL(context));
}

WidgetKit::ActivityConfiguration StreakCountdownLiveActivityWidget::body() const {
    // The banner paints its own background to the edges and sets its own paddings: it takes the
    // whole banner, without the system's content margins.
    return WidgetKit::ActivityConfiguration::of<Attributes>(std::string(kind), &lockScreen, &dynamicIsland)
        .contentMarginsDisabled();
}

}  // namespace VurizWidgetExtension
