// The audio activity visualizer: a row of rounded vertical bars that shows activity such as speech.
// It turns coarse activity samples into a lively, voice-like shape: every 0.2 s each bar gets a new
// pseudo-random height (all bars from one seed per tick), bars are tallest in the middle of the row,
// and the overall height follows a pulse that rises within 0.15 s when a sample says there is sound
// and then decays exponentially (time constant 0.6 s), never below the ambient level. The caller owns
// the samples (give each a fresh id); the view keeps only the running pulse. With reduced motion, and
// under the unit-test runner, it draws a static row instead. Main thread only.
//   AudioActivityVisualizerView{.segmentCount = 5, .baseColor = brand, .activity = {UUID(), 0.6}}
// "Now", when a sample arrives, is read from the clock in `AudioActivityVisualizerClockKey` (the
// system clock when none is set); give the host the same clock so pulses and ticks agree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/UUID.h"

namespace VurizUI {

// A running pulse of the visualizer: its peak level and when it started rising.
struct VoicePulse {
    double value = 0;
    Foundation::Date startedAt;

    friend bool operator==(const VoicePulse&, const VoicePulse&) = default;
};

// The environment key holding the clock the visualizer reads when a sample arrives (null: the
// system clock).
struct AudioActivityVisualizerClockKey {
    using Value = std::shared_ptr<const Foundation::Clock>;
    static Value defaultValue() { return nullptr; }
};

struct AudioActivityVisualizerView {
    // One activity sample; a new `id` makes it a new sample even when the value repeats.
    struct ActivityData {
        Foundation::UUID id;
        double activity = 0;

        friend bool operator==(const ActivityData&, const ActivityData&) = default;
    };

    // Seconds between two redraws (and new bar heights).
    static constexpr double tickPeriod = 0.2;
    // Seconds a pulse takes to rise to its peak.
    static constexpr double pulseAttack = 0.15;
    // Time constant of a pulse's decay after its peak, in seconds.
    static constexpr double decayTimeConstant = 0.6;
    // Samples at or below this level start no pulse.
    static constexpr double sampleThreshold = 0.02;
    // Bars taller than this fraction of the view's height take the base colour.
    static constexpr double colorThreshold = 0.15;
    // The bars' animation: a timing curve (0.5, 0), (0.5, 1) over one tick. Made once and shared.
    static const DeclarativeUI::Animation& segmentAnimation();

    // Number of bars (negative counts draw none).
    int segmentCount = 5;
    // Gap between bars; absent: gaps as wide as the bars.
    std::optional<CoreGraphics::CGFloat> segmentSpacing;
    // Floor of the displayed level (0 to 1).
    double ambientLevel = 0.32;
    // Colour of bars taller than 15 % of the view's height.
    DeclarativeUI::Color baseColor = DeclarativeUI::Color::primary();
    // Colour of the lower bars; absent: `baseColor`.
    std::optional<DeclarativeUI::Color> secondaryColor;
    // The latest sample.
    ActivityData activity;

    // Returns `count` weights in [0.3, 1) for a tick's seed: x = sin(seed × 12.9898 + i × 78.233) ×
    // 43758.5453, weight = frac(x) × 0.7 + 0.3. Equal seeds give equal weights; a count of 0 or less
    // gives none.
    static std::vector<double> segmentWeights(std::int64_t seed, int count);
    // Returns the seed of the tick at `date`: the seconds since the reference date divided by the tick
    // period, truncated toward zero (0 for a date whose quotient does not fit 64 bits).
    static std::int64_t seed(Foundation::Date date);
    // Returns the height profile of bar `index` of `count`: 0 at the row's ends, 1 in its middle (both
    // middle bars for an even count), raised to the power 1.5.
    static double segmentProfile(int index, int count);
    // Returns one bar's width in a row `totalWidth` wide.
    CoreGraphics::CGFloat segmentWidth(CoreGraphics::CGFloat totalWidth) const;

    // Returns the pulse's own level at `date` (0 without one): its value when `date` is before its
    // start, otherwise a linear rise over the attack then exponential decay.
    static double pulseEnvelope(const std::optional<VoicePulse>& pulse, Foundation::Date date);
    // Returns the displayed level at `date`: the envelope, at least the ambient level, at most 1.
    double pulseLevel(const std::optional<VoicePulse>& pulse, Foundation::Date date) const;
    // Returns the pulse after the sample `activity` arrived at `now`: none when both the ambient level
    // and the sample are 0; a pulse that goes on from the current level towards the sample (capped at
    // 1) without a dip when the sample is above the threshold; the current pulse otherwise.
    std::optional<VoicePulse> activityChanged(const std::optional<VoicePulse>& current, Foundation::Date now) const;

    // Returns the row of bars for a size, the tick's weights and a level.
    DeclarativeUI::View barRow(CoreGraphics::CGSize size, const std::vector<double>& weights, double level) const;
    // Returns bar `index`: a capsule `width` wide and weight × level × height × profile high (no lower
    // than its width, no taller than the view), centred vertically.
    DeclarativeUI::View bar(int index, const std::vector<double>& weights, CoreGraphics::CGSize size,
                            CoreGraphics::CGFloat width, double level) const;

    // Keeps the running pulse in view state.
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
