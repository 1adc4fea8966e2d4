/*
 * Draws a row of capsule bars whose heights follow voice activity. A periodic timeline supplies a
 * date per tick; the date gives a seed for the bar weights and, with the stored pulse, the overall
 * level. A new activity id passes through activityChanged(), which updates that pulse, and the
 * pulse then rises and decays as a function of time alone. With reduced motion or in unit tests
 * the row is drawn from a fixed seed and the raw activity, without timeline or pulse.
 */
#include "VurizUI/Voice/AudioActivityVisualizerView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/Views.h"
#include "VurizFoundation/DeviceUtilities.h"

namespace VurizUI {

using namespace DeclarativeUI;
using Foundation::Date;

// Lasts one tick, so the bars reach one set of weights about when the next arrives.
const Animation& AudioActivityVisualizerView::segmentAnimation() {
    // Never destroyed: views built during exit may still read it.
    static const auto* animation = new Animation(Animation::timingCurve(0.5, 0, 0.5, 1, tickPeriod));
    return *animation;
}

std::vector<double> AudioActivityVisualizerView::segmentWeights(std::int64_t seed, int count) {
    std::vector<double> weights;
    if (count <= 0) return weights;
    weights.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Takes the fraction of a scaled sine as a repeatable pseudo-random number and maps it to
        // the range from 0.3 to 1. The same seed and count give the same weights, so a redraw
        // within a tick does not make the bars jump. Seed 0 at index 0 gives 0.3.
        const double x = std::sin(static_cast<double>(seed) * 12.9898 + static_cast<double>(i) * 78.233) * 43758.5453;
        weights.push_back((x - std::floor(x)) * 0.7 + 0.3);
    }
    return weights;
}

std::int64_t AudioActivityVisualizerView::seed(Date date) {
    const double ticks = std::trunc(date.timeIntervalSinceReferenceDate() / tickPeriod);
    // 2^63 is exactly representable; every double below it in magnitude converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range is undefined behaviour, so such dates, like NaN
    // and infinity, get seed 0. The lower limit itself is representable and passes.
    if (!std::isfinite(ticks) || ticks >= limit || ticks < -limit) return 0;
    return static_cast<std::int64_t>(ticks);
}

// Shapes the row so that the middle is tallest. With 5 bars, index 2 gives 1 and index 0 gives
// 0.2^1.5, about 0.09. An even count has no bar at the exact centre, so `k` scales the two middle
// ones up to 1: with 4 bars, index 1 gives 0.75 / 0.75. The clamp at 0 keeps pow from returning
// NaN for an index outside the row.
double AudioActivityVisualizerView::segmentProfile(int index, int count) {
    if (count <= 0) return 0;
    const double n = count;
    const double c = 0.5 - std::abs(0.5 - (index + 0.5) / n);
    const double k = (count < 2 || count % 2 != 0) ? 1 : 1 - 1 / n;
    return std::pow(std::max(2 * c, 0.0) / k, 1.5);
}

CoreGraphics::CGFloat AudioActivityVisualizerView::segmentWidth(CoreGraphics::CGFloat totalWidth) const {
    const double n = std::max(segmentCount, 0);
    // Without a set spacing the gaps are as wide as the bars, so n bars and n - 1 gaps share the
    // width: 90 for 5 bars gives 10. With a spacing of 5 it is (90 - 20) / 5 = 14. The lower
    // bounds prevent negative widths and division by zero.
    if (!segmentSpacing) return totalWidth / std::max(2 * n - 1, 1.0);
    return std::max(totalWidth - *segmentSpacing * (n - 1), 0.0) / std::max(n, 1.0);
}

double AudioActivityVisualizerView::pulseEnvelope(const std::optional<VoicePulse>& pulse, Date date) {
    if (!pulse) return 0;
    const double s = date - pulse->startedAt;
    // A timeline date can be earlier than the moment the pulse was stamped; the pulse then counts
    // at full value.
    if (s < 0) return pulse->value;
    // Rises linearly to the pulse value during `pulseAttack`, then decays exponentially, falling
    // to about 37% after one `decayTimeConstant`.
    return pulse->value * std::min(s / pulseAttack, 1.0) *
           std::exp(-std::max(s - pulseAttack, 0.0) / decayTimeConstant);
}

double AudioActivityVisualizerView::pulseLevel(const std::optional<VoicePulse>& pulse, Date date) const {
    return std::min(std::max(pulseEnvelope(pulse, date), ambientLevel), 1.0);
}

std::optional<VoicePulse> AudioActivityVisualizerView::activityChanged(const std::optional<VoicePulse>& current,
                                                                       Date now) const {
    const double a = activity.activity;
    // With no ambient level and no activity the pulse is dropped at once instead of decaying. The
    // negated comparisons also treat NaN as no activity.
    if (!(ambientLevel > 0) && !(a > 0)) return std::nullopt;
    // A sample at or below the threshold leaves the running pulse to decay.
    if (!(a > sampleThreshold)) return current;
    const double h = pulseEnvelope(current, now);
    const double v = std::max(h, std::min(a, 1.0));
    // Backdates the start so that the new envelope begins at the current height `h`. With h = 0.4
    // and v = 0.8 the pulse starts half an attack ago, where the envelope is 0.8 * 0.5 = 0.4, so
    // the bars do not jump. If `h` is already the larger, the attack counts as finished and the
    // decay starts from `h`.
    return VoicePulse{.value = v, .startedAt = now - std::min(h / v, 1.0) * pulseAttack};
}

View AudioActivityVisualizerView::bar(int index, const std::vector<double>& weights, CoreGraphics::CGSize size,
                                      CoreGraphics::CGFloat width, double level) const {
    const std::size_t count = std::max<std::size_t>(weights.size(), 1);
    const double weight = weights.empty() ? 0 : weights[static_cast<std::size_t>(index) % count];
    const double height = weight * level * size.height * segmentProfile(index, segmentCount);
    const Color& color = height > colorThreshold * size.height ? baseColor : secondaryColor.value_or(baseColor);
    return Capsule(RoundedCornerStyle::continuous)
        .fill(color)
        .frame(width, std::max(width, std::min(size.height, height)))
        .frame(FlexibleFrame{.maxHeight = std::numeric_limits<CoreGraphics::CGFloat>::infinity()});
}

View AudioActivityVisualizerView::barRow(CoreGraphics::CGSize size, const std::vector<double>& weights,
                                         double level) const {
    const CoreGraphics::CGFloat width = segmentWidth(size.width);
    const AudioActivityVisualizerView self = *this;
    // The default spacing equals the bar width, which segmentWidth() assumes when it divides by 2n
    // - 1.
    return HStack(
               HStackOptions{.alignment = VerticalAlignment::center, .spacing = segmentSpacing.value_or(width)},
               {ForEach(0, std::max(segmentCount, 0), [&](int i) { return self.bar(i, weights, size, width, level); })})
        .animation(segmentAnimation(), weights)
        .animation(segmentAnimation(), level);
}

View AudioActivityVisualizerView::body(Context& context) const {
    const AudioActivityVisualizerView self = *this;
    if (VurizFoundation::UnitTestGuard::isRunningUnitTests() || context.environment().accessibilityReduceMotion) {
        const double level = std::max(ambientLevel, activity.activity);
        return GeometryReader([self, level](const GeometryProxy& proxy) {
            return self.barRow(proxy.size(), segmentWeights(0, self.segmentCount), level);
        });
    }
    const State<std::optional<VoicePulse>> pulse = context.state(std::optional<VoicePulse>());
    const auto clock = context.environment().get<AudioActivityVisualizerClockKey>();
    return TimelineView(TimelineSchedule::periodic(Date(), tickPeriod),
                        [self, pulse](const TimelineContext& timeline) {
                            const auto weights = segmentWeights(seed(timeline.date), self.segmentCount);
                            const double level = self.pulseLevel(pulse.get(), timeline.date);
                            return GeometryReader([self, weights, level](const GeometryProxy& proxy) {
                                return self.barRow(proxy.size(), weights, level);
                            });
                        })
        .onChange<Foundation::UUID>(activity.id,
                                    [self, pulse, clock](const Foundation::UUID&, const Foundation::UUID&) {
                                        // The change is keyed on the id, so a sample with the same
                                        // level as the last one still counts. A clock from the
                                        // environment takes precedence over the system clock.
                                        const Date now = clock ? clock->now() : Foundation::Clock::system().now();
                                        pulse.set(self.activityChanged(pulse.get(), now));
                                    });
}

}  // namespace VurizUI
