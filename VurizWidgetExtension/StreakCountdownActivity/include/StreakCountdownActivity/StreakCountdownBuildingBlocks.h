// The pieces the streak-countdown presentations are built from: the flame, the streak row (flame
// and number), the time block (a large title and a subtitle), the text block (row over time block)
// and the text limits that cap the time block's widths on the lock screen.
//
// Titles follow the state: a running timer while counting down (a picture shows its value at the
// render date, in tabular digits over a hidden text of the widest value it shows, which may shrink to
// a fifth to fit its room), "0:00" when frozen, the start-streak text in `lost` (one line at 32 points
// when it fits its room, else the wrapped title) and the wrapped save-streak title in `repair`. The
// wrapped title is 26 points, two lines at most, shrinking to 65 %. The subtitle takes the room of its text
// at 16 points in two lines (within the subtitle limit; without limits in the lines the room it is
// offered holds) and shows the first of 16, 15 and 14 points that fits that room's height; the
// 14-point fallback may shrink to 85 %, then ends in an ellipsis. All text is white. The
// pieces are plain values that keep no state; build them on the main thread.
//   StreakCountdownTextBlock{state, {.oneLineTitle = 200, .wrappedTitle = 175, .subtitle = 179}}
#pragma once

#include <optional>

#include "DeclarativeUI/Environment.h"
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
    // The widest the title's room may be, within its limits (both presentations keep it off the scene's pictures).
    std::optional<DeclarativeUI::CGFloat> titleMaxWidth;
    DeclarativeUI::View body() const;
};

// The streak row over the time block, aligned leading, 12 points apart.
struct StreakCountdownTextBlock {
    StreakCountdownActivityAttributes::ContentState state;
    StreakCountdownTextLimits limits;
    // The time block's `titleMaxWidth`.
    std::optional<DeclarativeUI::CGFloat> titleMaxWidth;
    DeclarativeUI::View body() const;
};

// Returns the system timer text counting down the state's countdown interval with hours, from the
// date the view is evaluated for.
DeclarativeUI::View streakCountdownTimerText(const StreakCountdownActivityAttributes::ContentState& state);

// Returns the running timer over a hidden text of the widest it shows, which fixes its room: the countdown
// only ever gets shorter, so that is the time left when the view is built (at least the zero duration). In
// tabular digits (`monospacedDigit()`, set by the caller with the font) every later value fits that room, so
// the width stays steady while the digits change and the timer is never cut; the timer stands at
// `alignment`'s side of the room. A line limit and minimum scale factor set around it shrink both alike.
DeclarativeUI::View streakCountdownReservedTimerText(const StreakCountdownActivityAttributes::ContentState& state,
                                                     DeclarativeUI::TextAlignment alignment);

// Returns the key of the subtitle text for `state`.
VurizLocalization::VurizLocalizationKey streakCountdownSubtitleKey(
    const StreakCountdownActivityAttributes::ContentState& state);

// Returns the title font for `state`: 36 points, 32 in the final state `lost` (heavy, rounded).
DeclarativeUI::Font streakCountdownTitleFont(const StreakCountdownActivityAttributes::ContentState& state);

}  // namespace StreakCountdownActivity
