// The pieces the streak-countdown presentations are built from: the flame, the streak row (flame
// and number), the time block (a large title and a subtitle), the text block (row over time block)
// and the text limits that cap the time block's widths on the lock screen.
//
// Titles follow the state: a running timer while counting down (a picture shows its value at the
// render date), "0:00" when frozen, the start-streak text in `lost` (one line at 32 points when it
// fits its room, else the wrapped title) and the wrapped save-streak title in `repair`. The wrapped
// title is 26 points, two lines at most, shrinking to 65 %. The subtitle takes the room of its text
// at 16 points in two lines (within the subtitle limit; without limits in the lines the room it is
// offered holds) and shows the first of 16, 15 and 14 points that fits that room's height; the
// 14-point fallback may shrink to 85 %, then ends in an ellipsis. All text is white. The
// pieces are plain values that keep no state; build them on the main thread.
//   StreakCountdownTextBlock{state, {.oneLineTitle = 200, .wrappedTitle = 175, .subtitle = 179}}
#pragma once

#include <optional>

#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"

namespace VurizLocalization {
class VurizLocalizationKey;
}

namespace StreakCountdownActivity {

// The most width each text of the time block may take, in points.
struct StreakCountdownTextLimits {
    DeclarativeUI::CGFloat oneLineTitle = 0;
    DeclarativeUI::CGFloat wrappedTitle = 0;
    DeclarativeUI::CGFloat subtitle = 0;
    friend bool operator==(const StreakCountdownTextLimits&, const StreakCountdownTextLimits&) = default;
};

// The flame picture, 20 points high: with the alert badge or plain.
struct StreakCountdownFlame {
    bool hasAlertBadge = false;
    DeclarativeUI::View body() const;
};

// The flame (badged except when the streak is lost) beside the displayed streak count.
struct StreakCountdownStreakRow {
    StreakCountdownActivityAttributes::ContentState state;
    DeclarativeUI::View body() const;
};

// The title over the subtitle; `limits` absent means no caps (the Dynamic Island).
struct StreakCountdownTimeBlock {
    StreakCountdownActivityAttributes::ContentState state;
    std::optional<StreakCountdownTextLimits> limits;
    // Without limits, the widest the subtitle's room may be (the island keeps it off the scene's pictures).
    std::optional<DeclarativeUI::CGFloat> subtitleMaxWidth;
    DeclarativeUI::View body() const;
};

// The streak row over the time block, aligned leading, 12 points apart.
struct StreakCountdownTextBlock {
    StreakCountdownActivityAttributes::ContentState state;
    StreakCountdownTextLimits limits;
    DeclarativeUI::View body() const;
};

// Returns the system timer text counting down the state's countdown interval with hours, from the
// date the view is evaluated for.
DeclarativeUI::View streakCountdownTimerText(const StreakCountdownActivityAttributes::ContentState& state);

// Returns the key of the subtitle text for `state`.
VurizLocalization::VurizLocalizationKey streakCountdownSubtitleKey(
    const StreakCountdownActivityAttributes::ContentState& state);

// Returns the title font for `state`: 36 points, 32 in the final state `lost` (heavy, rounded).
DeclarativeUI::Font streakCountdownTitleFont(const StreakCountdownActivityAttributes::ContentState& state);

}  // namespace StreakCountdownActivity
