// ProgressBarColors: the four colour tokens of a progress bar (track, fill, and the finished and
// upcoming segments of a segmented bar), with the kit's standard preset.
//   ProgressBarColors colors(VurizColor::lightD1D8E4Dark363C4AAlt5(), VurizColor::light1C49FFDark5E7BFF());
#pragma once

#include <optional>

#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

struct ProgressBarColors {
    VurizDesignTokens::VurizColor track;
    VurizDesignTokens::VurizColor fill;
    VurizDesignTokens::VurizColor completedSegment;
    VurizDesignTokens::VurizColor upcomingSegment;

    // An absent completed colour takes `fill`, an absent upcoming colour takes `track`.
    ProgressBarColors(VurizDesignTokens::VurizColor track, VurizDesignTokens::VurizColor fill,
                      std::optional<VurizDesignTokens::VurizColor> completedSegment = std::nullopt,
                      std::optional<VurizDesignTokens::VurizColor> upcomingSegment = std::nullopt);

    // Track light D1D8E4 / dark 363C4A, fill light 1C49FF / dark 5E7BFF; built once, from any thread.
    static const ProgressBarColors& standard();
};

// The standard bar heights, in points.
namespace ProgressBarHeight {
inline constexpr double standard = 8;
inline constexpr double compact = 6;
}  // namespace ProgressBarHeight

// Returns `x` clamped to 0...1 for drawing: not finite or <= 0 gives 0, above 1 gives 1.
double clampProgress01(double x);

// Returns the value by which a change of `x` is noticed: NaN counts as equal to NaN (none), so a NaN
// progress does not look like a new value at every evaluation.
inline std::optional<double> progressChangeKey(double x) {
    if (x != x) return std::nullopt;
    return x;
}

}  // namespace VurizUI
