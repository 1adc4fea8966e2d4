/*
 * Builds a row of progress segments in which those before the current index are full, the current
 * one shows its own fraction and later ones are empty. For each index body takes the fill and
 * colours from segment and a change key from styleValue. Restyling and progress are animated
 * separately, the first by that key and the second by the fill fraction.
 */
#include "VurizUI/Progress/SegmentedProgressBar.h"

#include <algorithm>

#include "DeclarativeUI/Views.h"
#include "VurizUI/Progress/ProgressBar.h"

namespace VurizUI {

using namespace DeclarativeUI;

SegmentedProgressBar::SegmentedProgressBar(int totalSegments, int currentSegment, double currentSegmentProgress,
                                           ProgressBarColors colors, double height,
                                           std::optional<ShapeStyle> currentSegmentFill,
                                           std::optional<ShapeStyle> completedSegmentFill,
                                           std::map<int, ShapeStyle> completedSegmentFills,
                                           Animation currentSegmentAnimation, std::int64_t styleKey)
    : totalSegments(totalSegments),
      currentSegment(currentSegment),
      currentSegmentProgress(currentSegmentProgress),
      colors(std::move(colors)),
      height(height),
      currentSegmentFill(std::move(currentSegmentFill)),
      completedSegmentFill(std::move(completedSegmentFill)),
      completedSegmentFills(std::move(completedSegmentFills)),
      currentSegmentAnimation(currentSegmentAnimation),
      styleKey(styleKey) {}

// Completed segments share the fill colour of the current one here, and only upcoming ones use the
// unselected track colour. No custom fills are set, so styleValue is 0 for every segment.
SegmentedProgressBar::SegmentedProgressBar(int totalSegments, int currentSegment, double currentSegmentProgress,
                                           const Style& style)
    : SegmentedProgressBar(
          totalSegments, currentSegment, currentSegmentProgress,
          ProgressBarColors(style.activeTrackColor, style.fillColor, style.fillColor, style.unselectedTrackColor), 8,
          std::nullopt, std::nullopt, {}, Animation::easeInOut(1), 0) {}

// A current index outside the row is allowed: one equal to totalSegments makes every segment
// completed, a negative one makes every segment upcoming.
SegmentedProgressBar::Segment SegmentedProgressBar::segment(int index) const {
    if (index < currentSegment) {
        // A fill registered for this index wins over the shared completed fill; without either,
        // the segment has only its plain colour.
        auto entry = completedSegmentFills.find(index);
        return {Phase::completed, 1, colors.completedSegment, colors.track,
                entry != completedSegmentFills.end() ? std::optional<ShapeStyle>(entry->second) : completedSegmentFill};
    }
    if (index == currentSegment) {
        return {Phase::current, clampProgress01(currentSegmentProgress), colors.fill, colors.track, currentSegmentFill};
    }
    return {Phase::upcoming, 0, colors.fill, colors.upcomingSegment, std::nullopt};
}

std::uint64_t SegmentedProgressBar::styleValue(int index) const {
    if (index > currentSegment) return 0;
    // The shift leaves the two low bits for the flags: a styleKey of 3 with both fills gives 12 +
    // 1 + 2 = 15. Only the presence of a fill counts, so swapping one fill for another, or
    // changing the fills by index, needs a new styleKey to be noticed.
    std::uint64_t value = static_cast<std::uint64_t>(styleKey) << 2;
    if (currentSegmentFill) value |= 1;
    if (completedSegmentFill) value |= 2;
    return value;
}

double SegmentedProgressBar::segmentWidth(double width) const {
    const int n = std::max(totalSegments, 0);
    if (n == 0) return 0;
    // There is one gap fewer than segments, so 4 segments lose 3 gaps before the division. A width
    // smaller than the gaps gives 0, not a negative value.
    return std::max((width - spacing * (n - 1)) / n, 0.0);
}

View SegmentedProgressBar::body() const {
    std::vector<View> segments;
    const int n = std::max(totalSegments, 0);
    segments.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Segment s = segment(i);
        const bool isCurrent = s.phase == Phase::current;
        View track = ProgressBarTrack{s.fillFraction, s.trackColor, s.fillColor, height, s.fillStyle};
        // The fraction is animated on the current segment only; one that has just become completed
        // gets no animation here for its step to 1. The index as id keeps each segment's identity
        // between evaluations.
        segments.push_back(
            track.animation(Animation::easeInOut(restyleDuration), styleValue(i))
                .animation(isCurrent ? std::optional<Animation>(currentSegmentAnimation) : std::nullopt, s.fillFraction)
                .id(ViewID(i)));
    }
    // The direction is fixed, so in a right-to-left layout too the segments run and fill from the
    // left.
    return HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = spacing}, std::move(segments))
        .transformEnvironment([](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::leftToRight; });
}

}  // namespace VurizUI
