/*
 * Draws a column of placeholder bars that pulse one after another while a sheen slides across
 * them. A timeline calls bar() with the current date for each index, and body() turns the returned
 * opacities and offset into views. No state is kept between frames, since the wave depends on the
 * date alone.
 */
#include "VurizUI/Loading/SkeletonBarsView.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/Views.h"

namespace VurizUI {

using namespace DeclarativeUI;

SkeletonBarsView::SkeletonBarsView(int numberOfBars, double barHeight, double barSpacing, double barCornerRadius,
                                   Color barColor)
    : numberOfBars(numberOfBars),
      barHeight(barHeight),
      barSpacing(barSpacing),
      barCornerRadius(barCornerRadius),
      barColor(std::move(barColor)) {}

// The last bar starts (n - 1) staggers late and still needs a full pulse, so three bars take 2 *
// stagger + pulseDuration. Zero or negative counts are treated as one bar, which keeps the stagger
// part from going negative.
double SkeletonBarsView::period() const { return (std::max(numberOfBars, 1) - 1) * stagger + pulseDuration; }

SkeletonBarsView::Bar SkeletonBarsView::bar(int index, Foundation::Date date) const {
    const double t = date.timeIntervalSinceReferenceDate();
    Bar bar;
    if (!std::isfinite(t)) return bar;
    double m = std::fmod(t, period());
    if (m < 0) m += period();  // dates before the reference date keep the same wave
    const double d = m - index * stagger;
    // A bar waits at 0 before its turn and rests at 1 after it. Both ends give pulse opacity 0.5
    // and sheen opacity 0, so the cycle restarts without a jump.
    const double p = d < 0 ? 0 : std::min(d / pulseDuration, 1.0);
    bar.progress = p;
    if (p < 0.1)
        bar.pulseOpacity = 0.5 + 5 * p;
    else if (p < 0.9)
        bar.pulseOpacity = 1;
    else
        bar.pulseOpacity = 1 - 5 * (p - 0.9);
    if (p < 0.15)
        bar.sheenOpacity = p / 0.15;
    else if (p < 0.85)
        bar.sheenOpacity = 1;
    else
        bar.sheenOpacity = 1 - (p - 0.85) / 0.15;
    // Quadratic ease in and out; both halves meet at 0.5 when p is 0.5.
    const double eased = p < 0.5 ? 2 * p * p : -1 + (4 - 2 * p) * p;
    // The sheen travels from -300 to 600 points, passing 150 at the midpoint.
    bar.sheenOffset = 900 * eased - 300;
    return bar;
}

View SkeletonBarsView::body() const {
    const SkeletonBarsView self = *this;
    return TimelineView(TimelineSchedule::animation(0.016), [self](const TimelineContext& context) {
        std::vector<View> bars;
        for (int i = 0; i < self.numberOfBars; ++i) {
            const Bar b = self.bar(i, context.date);
            const RoundedRectangle shape(self.barCornerRadius, RoundedCornerStyle::continuous);
            View sheen = View(LinearGradient{Gradient({Color::clear(), self.barColor.opacity(0.3), Color::clear()}),
                                             UnitPoint::leading(), UnitPoint::trailing()})
                             .opacity(b.sheenOpacity)
                             .offset(b.sheenOffset, 0)
                             .mask(shape.fill(Color::black()));
            bars.push_back(shape.fill(self.barColor.opacity(0.1))
                               .frame(std::nullopt, self.barHeight)
                               .overlay(std::move(sheen))
                               .opacity(b.pulseOpacity)
                               .id(ViewID(i)));
        }
        return VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = self.barSpacing},
                      std::move(bars));
    });
}

}  // namespace VurizUI
