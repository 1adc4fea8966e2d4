/*
 * Supplies the colours of a progress bar, taking a missing completed colour from the fill and a
 * missing upcoming one from the track, and limits progress values to 0...1 for the drawing code.
 */
#include "VurizUI/Progress/ProgressBarColors.h"

#include <cmath>

namespace VurizUI {

using VurizDesignTokens::VurizColor;

ProgressBarColors::ProgressBarColors(VurizColor track, VurizColor fill, std::optional<VurizColor> completedSegment,
                                     std::optional<VurizColor> upcomingSegment)
    : track(track),
      fill(fill),
      completedSegment(completedSegment ? std::move(*completedSegment) : fill),
      upcomingSegment(upcomingSegment ? std::move(*upcomingSegment) : track) {}

const ProgressBarColors& ProgressBarColors::standard() {
    static const ProgressBarColors colors(VurizColor::lightD1D8E4Dark363C4AAlt5(), VurizColor::light1C49FFDark5E7BFF());
    return colors;
}

double clampProgress01(double x) {
    // NaN and both infinities give 0, so +infinity reads as no progress and not as full; 1.7 gives
    // 1.
    if (!std::isfinite(x) || x <= 0) return 0;
    return x > 1 ? 1 : x;
}

}  // namespace VurizUI
