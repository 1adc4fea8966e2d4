// StreakCountdownLockScreenView: the lock-screen banner of the streak-countdown live activity.
//
// The text block (streak row, title, subtitle) sits at the top-leading corner, padded 25 from the
// leading and 17 from the top edge, in a 160-point-high area; behind it the style's trailing
// pictures, and behind those its painted background. The text limits come from the width W the
// banner is given: one-line title W − 159, wrapped title W × 0.5 − 12, subtitle W × 0.5 − 8 —
// except while the countdown runs in frozenScene2 (art bucket 6), whose wide picture leaves the
// subtitle max(W − 242, 131). The system paints the style's tint behind the banner, and system
// buttons on it are white. A plain value; build it on the main thread.
//   ViewHost host(StreakCountdownLockScreenView{state}, {.proposal = {393, 160}});
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "StreakCountdownActivity/StreakCountdownBuildingBlocks.h"

namespace StreakCountdownActivity {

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
