// The kit's linear progress bar: `ProgressBarTrack` draws one capsule track with its fill from the
// left edge (in every layout direction); `ProgressBar` sanitises a progress value and draws one
// track, animating fill changes with the default ease-in-out curve.
//   ProgressBar(0.4, ProgressBarColors::standard(), ProgressBarHeight::standard)
#pragma once

#include <optional>

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Progress/ProgressBarColors.h"

namespace VurizUI {

struct ProgressBarTrack {
    double progress = 0;
    VurizDesignTokens::VurizColor track;
    VurizDesignTokens::VurizColor fill;
    double height = ProgressBarHeight::standard;
    // Paints the fill instead of `fill` when present.
    std::optional<DeclarativeUI::ShapeStyle> fillStyle;

    // Returns the fill width for a bar `width` wide: 0 for a progress <= 0 or NaN, otherwise
    // min(max(height, width × progress), width).
    static double fillWidth(double progress, double width, double height);

    DeclarativeUI::View body() const;
};

struct ProgressBar {
    // Stored as given; sanitised when drawn.
    double progress = 0;
    ProgressBarColors colors = ProgressBarColors::standard();
    double height = ProgressBarHeight::standard;

    ProgressBar(double progress, ProgressBarColors colors, double height)
        : progress(progress), colors(std::move(colors)), height(height) {}
    // Colours from a fill and a track token (the segment colours follow them).
    ProgressBar(double progress, VurizDesignTokens::VurizColor fill, VurizDesignTokens::VurizColor track, double height)
        : progress(progress), colors(std::move(track), std::move(fill)), height(height) {}

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
