// ProgressRing: a small circular progress indicator: an optional full-circle track and an arc from
// 12 o'clock clockwise. From the moment it appears, and again whenever its progress or duration
// changes, it fills linearly with wall-clock time from the given progress to a full circle over
// `animationDuration` seconds; with a duration of zero, less or NaN it shows the progress as given.
// Under a unit-test run it is drawn once for the clamped progress and never moves.
//   ProgressRing{.progress = 0.25, .animationDuration = 4, .size = 24, .lineWidth = 4,
//                .color = VurizColor::light1C49FFDark5E7BFF()}
#pragma once

#include <optional>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

struct ProgressRing {
    double progress = 0;
    double animationDuration = 0;
    double size = 24;
    double lineWidth = 4;
    VurizDesignTokens::VurizColor color;
    std::optional<VurizDesignTokens::VurizColor> trackColor;

    // The values a ring keeps while it is on screen; `restart` sets them.
    struct Run {
        double startingProgress = 0;
        Foundation::Date animationStartedAt;
    };
    // Returns the run started at `now`: the clamped progress, from `now`.
    Run restart(Foundation::Date now) const;
    // Returns the fill (0...1) shown at `date` for `run`.
    double displayedProgress(Foundation::Date date, const Run& run) const;

    // The arc for a fill: a circle inset by half the line width, from 12 o'clock clockwise over
    // `fraction` of a turn (nothing for a fill of 0).
    DeclarativeUI::View ring(double fraction) const;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
