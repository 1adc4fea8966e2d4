// SegmentedProgressBar: progress through a sequence of steps as a row of equal capsule segments:
// segments before the current one full, the current one filled by its own progress, later ones
// empty. Each segment is a `ProgressBarTrack`. The row runs left to right in every layout direction.
//   SegmentedProgressBar(4, 1, 0.3, {fill, activeTrack, unselectedTrack})
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Progress/ProgressBarColors.h"

namespace VurizUI {

struct SegmentedProgressBar {
    struct Style {
        VurizDesignTokens::VurizColor fillColor;
        VurizDesignTokens::VurizColor activeTrackColor;
        VurizDesignTokens::VurizColor unselectedTrackColor;
    };

    enum class Phase { completed, current, upcoming };

    // What one segment shows.
    struct Segment {
        Phase phase = Phase::upcoming;
        double fillFraction = 0;
        VurizDesignTokens::VurizColor fillColor;
        VurizDesignTokens::VurizColor trackColor;
        std::optional<DeclarativeUI::ShapeStyle> fillStyle;
    };

    int totalSegments = 0;
    int currentSegment = 0;
    double currentSegmentProgress = 0;
    ProgressBarColors colors = ProgressBarColors::standard();
    double height = 8;
    std::optional<DeclarativeUI::ShapeStyle> currentSegmentFill;
    std::optional<DeclarativeUI::ShapeStyle> completedSegmentFill;
    std::map<int, DeclarativeUI::ShapeStyle> completedSegmentFills;
    DeclarativeUI::Animation currentSegmentAnimation = DeclarativeUI::Animation::easeInOut(1);
    std::int64_t styleKey = 0;

    SegmentedProgressBar(int totalSegments, int currentSegment, double currentSegmentProgress, ProgressBarColors colors,
                         double height, std::optional<DeclarativeUI::ShapeStyle> currentSegmentFill,
                         std::optional<DeclarativeUI::ShapeStyle> completedSegmentFill,
                         std::map<int, DeclarativeUI::ShapeStyle> completedSegmentFills,
                         DeclarativeUI::Animation currentSegmentAnimation, std::int64_t styleKey);
    // Completed and current segments in `fillColor` on `activeTrackColor`, upcoming ones plain
    // `unselectedTrackColor`; height 8, ease-in-out over 1 s, style key 0.
    SegmentedProgressBar(int totalSegments, int currentSegment, double currentSegmentProgress, const Style& style);

    // Returns what segment `index` shows.
    Segment segment(int index) const;
    // Returns the number whose change fades a segment's restyling: 0 for upcoming segments, else
    // bit 0 = a current fill, bit 1 = a completed fill, and the style key shifted left by 2 (in
    // unsigned arithmetic, so any key is defined).
    std::uint64_t styleValue(int index) const;
    // Returns each segment's width when the row is `width` wide: (width − 4 × (n − 1)) / n, not below 0.
    double segmentWidth(double width) const;

    static constexpr double spacing = 4;
    static constexpr double restyleDuration = 0.35;

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
