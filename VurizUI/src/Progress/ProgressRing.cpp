/*
 * Draws a circular progress ring and, when animationDuration is positive, sweeps it from the given
 * progress up to full over that time. The view state holds a Run, the fraction and date the sweep
 * started from. Each timeline entry passes its date through displayedProgress, and ring turns the
 * result into a track arc and a fill arc. Appearing replaces the Run, as does a change of progress
 * or duration, so the sweep starts again.
 */
#include "VurizUI/Progress/ProgressRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/Views.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizUI/Progress/ProgressBarColors.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// A turn of the inset circle from 12 o'clock, clockwise over `fraction` of it.
class RingArc final : public ShapeBase<RingArc> {
public:
    RingArc(double fraction, double inset) : fraction_(fraction), inset_(inset) {}
    CoreGraphics::CGPath path(const CGRect& rect) const override {
        CoreGraphics::CGMutablePath path;
        // With an inset of half the line width the stroke stays inside the frame: a size of 40 and
        // a line width of 4 give a radius of 18, and the outer edge lies at 20.
        const double radius = std::min(rect.size.width, rect.size.height) / 2 - inset_;
        // Written as a negation so that a NaN radius also gives the empty path.
        if (!(radius > 0)) return path;
        const CGPoint centre{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
        path.addRelativeArc(centre, radius, -std::numbers::pi / 2, 2 * std::numbers::pi * fraction_);
        return path;
    }

private:
    double fraction_;
    double inset_;
};

double atLeastZero(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

ProgressRing::Run ProgressRing::restart(Foundation::Date now) const { return {clampProgress01(progress), now}; }

double ProgressRing::displayedProgress(Foundation::Date date, const Run& run) const {
    double v;
    if (animationDuration > 0) {
        double elapsed =
            date.timeIntervalSinceReferenceDate() - run.animationStartedAt.timeIntervalSinceReferenceDate();
        // A timeline entry dated before the run's start, or a NaN difference, counts as no time
        // elapsed.
        if (!(elapsed >= 0)) elapsed = 0;
        // The duration covers the remaining distance, whatever the start: from 0.4 with a duration
        // of 10, 5 seconds give 0.4 + 0.6 * 5 / 10 = 0.7.
        v = atLeastZero(run.startingProgress + (1 - run.startingProgress) * elapsed / animationDuration);
    } else {
        v = atLeastZero(progress);
    }
    return std::min(v, 1.0);
}

View ProgressRing::ring(double fraction) const {
    const StrokeStyle stroke{.lineWidth = lineWidth, .lineCap = CoreGraphics::CGLineCap::round};
    std::vector<View> layers;
    if (trackColor) layers.push_back(RingArc(1, lineWidth / 2).stroke(trackColor->color(), stroke));
    // A zero fraction is left out, since round caps could still paint a dot at 12 o'clock.
    if (fraction > 0) layers.push_back(RingArc(fraction, lineWidth / 2).stroke(color.color(), stroke));
    // Clockwise from 12 o'clock in every layout direction: a right-to-left layout would mirror the arcs.
    return ZStack(Alignment::center(), std::move(layers)).frame(size, size).flipsForRightToLeftLayoutDirection(true);
}

View ProgressRing::body(Context& context) const {
    if (VurizFoundation::UnitTestGuard::isRunningUnitTests()) return ring(clampProgress01(progress));
    // The host's date of this evaluation: the same clock the timeline's entries come from.
    const Foundation::Date now = context.now();
    State<Run> run = context.state(restart(now));
    // The closures run after this call has returned, so they hold a copy of the view and not
    // `this`.
    const ProgressRing self = *this;
    auto restartNow = [self, run, now] { run.set(self.restart(now)); };
    return TimelineView(
               TimelineSchedule::animation(),
               [self, run](const TimelineContext& c) { return self.ring(self.displayedProgress(c.date, run.get())); })
        .onAppear(restartNow)
        .onChange<std::optional<double>>(progressChangeKey(progress),
                                         [restartNow](const auto&, const auto&) { restartNow(); })
        .onChange<std::optional<double>>(progressChangeKey(animationDuration),
                                         [restartNow](const auto&, const auto&) { restartNow(); });
}

}  // namespace VurizUI
