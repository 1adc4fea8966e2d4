/*
 * Draws a horizontal capsule bar whose filled part grows from the left, in right-to-left layouts
 * too. ProgressBar clamps the value and animates its changes, while the track measures the
 * available width and draws both capsules.
 */
#include "VurizUI/Progress/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"

namespace VurizUI {

using namespace DeclarativeUI;

double ProgressBarTrack::fillWidth(double progress, double width, double height) {
    // Written as negated comparisons so that NaN also gives an empty bar.
    if (!(progress > 0) || !(width > 0)) return 0;
    // The fill is at least as wide as the bar is high, which keeps its ends round. At width 200
    // and height 8, a progress of 0.01 gives 8 instead of 2.
    const double w = std::min(std::max(height, width * progress), width);
    return std::isfinite(w) ? w : width;
}

View ProgressBarTrack::body() const {
    const double p = progress;
    const double h = height;
    const ShapeStyle fillPaint = fillStyle ? *fillStyle : ShapeStyle(fill.color());
    const Color trackColor = track.color();
    return GeometryReader([p, h, fillPaint, trackColor](const GeometryProxy& geometry) {
               return ZStack(Alignment::leading(), {Capsule(RoundedCornerStyle::continuous).fill(trackColor),
                                                    Capsule(RoundedCornerStyle::continuous)
                                                        .fill(fillPaint)
                                                        .frame(fillWidth(p, geometry.size().width, h), std::nullopt)});
           })
        .frame(std::nullopt, h)
        .transformEnvironment([](EnvironmentValues& e) { e.layoutDirection = LayoutDirection::leftToRight; });
}

View ProgressBar::body() const {
    return View(ProgressBarTrack{clampProgress01(progress), colors.track, colors.fill, height, std::nullopt})
        .animation(Animation::easeInOut(), progressChangeKey(progress));
}

}  // namespace VurizUI
