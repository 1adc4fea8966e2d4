// StreakCountdownLockScreenView: the lock-screen banner of the streak-countdown live activity.
//
// The text block (streak row, title, subtitle) sits at the top-leading corner, padded 25 from the
// leading and 17 from the top edge, in a 160-point-high area that it keeps 12 points above the
// bottom edge of; behind it the style's trailing
// pictures, and behind those its painted background. The text limits come from the width W the
// banner is given: one-line title W − 159, wrapped title W × 0.5 − 12, subtitle W × 0.5 − 8 —
// except while the countdown runs in frozenScene2 (art bucket 6), whose wide picture leaves the
// subtitle max(W − 242, 131). The subtitle ends at least `streakCountdownArtTextGap` before the
// style's pictures (their text clearance), which on a narrow banner is less; the title, whatever it
// shows, ends as far before them in its own rows (their title clearance). The system paints the style's tint behind the banner, and system
// buttons on it are white. A plain value; build it on the main thread.
//   ViewHost host(StreakCountdownLockScreenView{state}, {.proposal = {393, 160}});
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"

namespace StreakCountdownActivity {

// The least room between a subtitle and the scene's pictures.
inline constexpr DeclarativeUI::CGFloat streakCountdownArtTextGap = 6;
// What the texts keep clear of the presentation's bottom edge (the banner's, or the expanded island's):
// a title or subtitle that needs more room shrinks or ends in an ellipsis instead of running off it.
inline constexpr DeclarativeUI::CGFloat streakCountdownTextBottomInset = 12;

// Returns the text limits of the lock screen for a banner `width` points wide.
StreakCountdownTextLimits lockScreenTextLimits(const StreakCountdownActivityAttributes::ContentState& state,
                                               DeclarativeUI::CGFloat width);

struct StreakCountdownLockScreenView {
    StreakCountdownActivityAttributes::ContentState state;

    DeclarativeUI::View body() const;
    // Returns the colour the system paints behind the banner (the style's background tint).
    DeclarativeUI::Color activityBackgroundTint() const;
    // Returns the colour of system action buttons on the banner: white.
    static DeclarativeUI::Color activitySystemActionForegroundColor();
};

}  // namespace StreakCountdownActivity
