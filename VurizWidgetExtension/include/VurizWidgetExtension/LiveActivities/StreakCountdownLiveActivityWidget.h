// StreakCountdownLiveActivityWidget: the streak-countdown live activity as the bundle declares it —
// the lock-screen banner and the Dynamic Island.
//
// Compact: the flame (badged while counting down; plain once the streak is lost; in the repair and
// frozen final states badged unless the activity ended early) and, on the trailing side, the
// running timer over a hidden text of the widest value it shows, which keeps the width steady; in a final state the streak
// count when the activity ended early, else "0:00". From system 27 on, the trailing side is empty
// when the system says the Dynamic Island is limited in width. Minimal: the badged flame, always.
// Expanded (no content margins): the streak row at the top leading corner, and below it the time
// block beside the style's trailing pictures. Every presentation opens the activity's tap link.
// "Ended early" and the timer read the date the view is evaluated for. Plain values; build them
// on the main thread.
//   WidgetKit::DynamicIsland island = StreakCountdownLiveActivityWidget::dynamicIsland(context);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "WidgetKit/ActivityConfiguration.h"

namespace VurizWidgetExtension {

using StreakCountdownContentState = StreakCountdownActivity::StreakCountdownActivityAttributes::ContentState;

// Returns whether the compact flame carries its alert badge for `state` at `now`.
bool compactFlameHasAlertBadge(const StreakCountdownContentState& state, Foundation::Date now);

// Compact leading: the flame in a 24-point square.
struct StreakCountdownCompactFlame {
    StreakCountdownContentState state;
    DeclarativeUI::View body() const;
};

// Compact trailing: the timer, the streak count or "0:00" (see the file comment).
struct StreakCountdownCompactTimer {
    StreakCountdownContentState state;
    DeclarativeUI::View body() const;
};

// Expanded leading: the streak row, 38 points from the leading and 18 from the top edge.
struct StreakCountdownExpandedStreakRow {
    StreakCountdownContentState state;
    DeclarativeUI::View body() const;
};

// Expanded bottom: the time block in the leading half, over the style's pictures anchored at the
// region's bottom (they reach above it); its title and subtitle end before the pictures.
struct StreakCountdownExpandedCountdown {
    StreakCountdownContentState state;
    DeclarativeUI::View body() const;
};

struct StreakCountdownLiveActivityWidget {
    using Attributes = StreakCountdownActivity::StreakCountdownActivityAttributes;
    using ViewContext = WidgetKit::ActivityViewContext<Attributes>;

    // The kind the widget host finds the activity by.
    static constexpr std::string_view kind = "streakCountdown";

    WidgetKit::ActivityConfiguration body() const;

    // Returns the lock-screen content: the banner with the tap link, its tint and white system buttons.
    static DeclarativeUI::View lockScreen(const ViewContext& context);
    // Returns the Dynamic Island.
    static WidgetKit::DynamicIsland dynamicIsland(const ViewContext& context);
    // Returns the tap link of the activity as text, or none.
    static std::optional<std::string> widgetURL(const ViewContext& context);
};

}  // namespace VurizWidgetExtension
