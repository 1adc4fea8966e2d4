/*
 * Draws a moving highlight over a view by masking it with a gradient whose position follows the
 * time. ShimmerSweep turns a date into a phase, the phase into a gradient, and redraws that
 * gradient as a mask on a timeline. RestartingShimmer and ShimmerText apply it with a start date
 * held in view state, clamping band width and cycle first, and reset that date when the flag turns
 * on or the text changes.
 */
#include "VurizUI/Loading/Shimmer.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TimelineView.h"

namespace VurizUI {

using namespace DeclarativeUI;

double ShimmerSweep::clampedBandWidth(double bandWidth) { return std::max(bandWidth, minimumBandWidth); }
double ShimmerSweep::clampedCycle(double cycle) { return std::max(cycle, minimumCycle); }

double ShimmerSweep::phase(Foundation::Date date) const {
    double elapsed = date.timeIntervalSince(sweepStartedAt);
    if (!(elapsed > 0)) elapsed = 0;  // a clock step back, or a start that is not finite
    // The negated comparison also rejects a NaN cycle, and fmod of an infinite time would give
    // NaN, so both end at phase 0.
    if (!(cycle > 0) || !std::isfinite(elapsed)) return 0;
    const double p = std::fmod(elapsed, cycle) / cycle;
    return std::isfinite(p) ? p : 0;
}

LinearGradient ShimmerSweep::maskGradient(Foundation::Date date, bool reduceMotion) const {
    // An even black mask shows the content at full opacity with no band.
    if (!isActive || reduceMotion) {
        return LinearGradient{Gradient({Color::black()}), UnitPoint::leading(), UnitPoint::trailing()};
    }
    // The band starts wholly left of the content and leaves wholly on the right, so the wrap to
    // phase 0 is not seen. With bandWidth 0.5, phase 0 spans -0.5 to 0, phase 0.5 spans 0.25 to
    // 0.75, and a phase near 1 nears 1 to 1.5.
    const double x0 = phase(date) * (bandWidth + 1) - bandWidth;
    const double x1 = x0 + bandWidth;
    const Color resting = Color::black().opacity(restingOpacity);
    return LinearGradient{Gradient({resting, Color::black(), resting}), UnitPoint{x0, 0.5}, UnitPoint{x1, 0.5}};
}

View ShimmerSweep::body(const View& content, Context& context) const {
    const bool reduceMotion = context.environment().accessibilityReduceMotion;
    const ShimmerSweep self = *this;
    return content.mask(
        TimelineView(
            TimelineSchedule::animation(minimumInterval, isPaused || !isActive || reduceMotion),
            [self, reduceMotion](const TimelineContext& c) { return View(self.maskGradient(c.date, reduceMotion)); }),
        Alignment::center());
}

View RestartingShimmer::body(const View& content, Context& context) const {
    // The host's date of this evaluation, which is when a change of the flag is seen.
    const Foundation::Date now = context.now();
    State<Foundation::Date> startedAt = context.state(now);
    return content
        .modifier(ShimmerSweep{isActive, false, startedAt.get(), restingOpacity,
                               ShimmerSweep::clampedBandWidth(bandWidth), ShimmerSweep::clampedCycle(cycle)})
        .onChange<bool>(isActive, [startedAt, now](const bool&, const bool& active) {
            // Turning the flag off keeps the old date; turning it on starts the sweep from phase
            // 0.
            if (active) startedAt.set(now);
        });
}

ShimmerText::ShimmerText(VurizLocalization::VurizLocalizationKey text, VurizDesignTokens::VurizTextStyle style,
                         Color color, double restingOpacity, double bandWidth, double cycle, bool isPaused)
    : text(std::move(text)),
      style(style),
      color(std::move(color)),
      restingOpacity(restingOpacity),
      bandWidth(bandWidth),
      cycle(cycle),
      isPaused(isPaused) {}

View ShimmerText::body(Context& context) const {
    const Foundation::Date now = context.now();
    State<Foundation::Date> startedAt = context.state(now);
    // With isActive fixed at true, pausing stops the schedule but keeps the gradient mask.
    return Text(text.localized())
        .font(style.font())
        .foregroundColor(color)
        .modifier(ShimmerSweep{true, isPaused, startedAt.get(), restingOpacity,
                               ShimmerSweep::clampedBandWidth(bandWidth), ShimmerSweep::clampedCycle(cycle)})
        .onChange<VurizLocalization::VurizLocalizationKey>(
            text, [startedAt, now](const VurizLocalization::VurizLocalizationKey&,
                                   const VurizLocalization::VurizLocalizationKey&) { startedAt.set(now); });
}

namespace ViewExt {

View shimmer(const View& view, bool isActive, double restingOpacity, double bandWidth, double cycle) {
    return view.modifier(RestartingShimmer{isActive, restingOpacity, bandWidth, cycle});
}

}  // namespace ViewExt

}  // namespace VurizUI
