/*
 * Checks the bar visualizer from its pure arithmetic up to rendered rows. Static functions give
 * the seed for an instant, random-looking weights per seed, a profile per bar and a pulse level
 * that rises and decays; a bar's height combines them. Incoming samples start, keep or clear a
 * pulse, and the level does not jump when one pulse replaces another. A host on a manual clock
 * then drives ticks and scripted samples through the same path. The remaining tests cover the
 * static row, the scripted source and the drawn colours.
 */
#include "VurizUI/Voice/AudioActivityVisualizerView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "Voice/VoicePictures.hpp"
#include "VurizUI/Voice/AudioLevelSource.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Foundation::Date;
using Visualizer = AudioActivityVisualizerView;

// Fixed instants given in seconds from the reference date, so the expected ticks can be worked out
// by hand.
Date visualizerAt(double seconds) { return Date::withTimeIntervalSinceReferenceDate(seconds); }

TEST(AudioActivityVisualizerView, WeightsComeFromTheSeedAlone) {
    // A count of zero or less gives no weights instead of failing.
    EXPECT_TRUE(Visualizer::segmentWeights(7, 0).empty());
    EXPECT_TRUE(Visualizer::segmentWeights(7, -3).empty());
    const auto weights = Visualizer::segmentWeights(3, 4);
    ASSERT_EQ(weights.size(), 4u);
    EXPECT_EQ(weights, Visualizer::segmentWeights(3, 4)) << "all bars change together, once per seed";
    EXPECT_NE(weights, Visualizer::segmentWeights(4, 4));
    for (int i = 0; i < 4; ++i) {
        // Repeats the formula to pin the exact values. The fractional part lies from 0 up to but
        // not including 1, so the weight lies from 0.3 up to but not including 1.
        const double x = std::sin(3 * 12.9898 + i * 78.233) * 43758.5453;
        EXPECT_DOUBLE_EQ(weights[i], (x - std::floor(x)) * 0.7 + 0.3);
    }
    // Negative seeds matter because they can make the sine product negative. Subtracting the floor
    // keeps the fraction at zero or above, where cutting towards zero would give negative
    // fractions.
    for (std::int64_t seed = -50; seed < 50; ++seed) {
        for (double w : Visualizer::segmentWeights(seed, 9)) {
            EXPECT_GE(w, 0.3);
            EXPECT_LT(w, 1.0);
        }
    }
}

TEST(AudioActivityVisualizerView, SeedCountsTicksSinceTheReferenceDate) {
    struct Case {
        double seconds;
        std::int64_t seed;
    };
    // Ticks are 0.2 s long and the quotient is cut towards zero: 0.19 gives 0, 1.0 gives 5, and
    // -0.3 gives -1.5 and so -1. At 3e20 s the tick number no longer fits in 64 bits, and that
    // case gives 0, as do values that are not finite.
    const Case cases[] = {{0, 0},     {0.19, 0}, {0.4, 2},          {1.0, 5},
                          {-0.3, -1}, {3e20, 0}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) EXPECT_EQ(Visualizer::seed(visualizerAt(c.seconds)), c.seed) << c.seconds;
}

TEST(AudioActivityVisualizerView, ProfilePeaksInTheMiddle) {
    struct Case {
        int count;
        std::vector<double> profile;
    };
    // Odd counts have one full bar in the middle and even counts have two, with the sides
    // mirrored.
    const Case cases[] = {
        {5, {0.0894, 0.4648, 1, 0.4648, 0.0894}},
        {4, {0.1925, 1, 1, 0.1925}},
        {1, {1}},
        {2, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The table is rounded to four decimals, hence the wide tolerance.
        for (int i = 0; i < c.count; ++i) EXPECT_NEAR(Visualizer::segmentProfile(i, c.count), c.profile[i], 5e-4) << i;
    }
    // No bars gives 0 instead of a division by the count.
    EXPECT_EQ(Visualizer::segmentProfile(0, 0), 0);
}

TEST(AudioActivityVisualizerView, BarWidthsFillTheRow) {
    struct Case {
        const char* name;
        int count;
        std::optional<CGFloat> spacing;
        CGFloat total;
        CGFloat width;
    };
    // Without a spacing, gaps are as wide as bars: 5 bars and 4 gaps share 90, so 10 each. With a
    // spacing of 4, (90 - 16) / 5 is 14.8. Counts below one are treated as one bar, and gaps
    // totalling 120 leave a width of 0, never a negative one.
    const Case cases[] = {
        {"gapsAsWideAsBars", 5, std::nullopt, 90, 10}, {"fixedSpacing", 5, 4, 90, 14.8},
        {"oneBar", 1, std::nullopt, 90, 90},           {"noBars", 0, std::nullopt, 90, 90},
        {"negativeCount", -4, std::nullopt, 90, 90},   {"spacingLeavesNothing", 5, 30, 90, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_NEAR((Visualizer{.segmentCount = c.count, .segmentSpacing = c.spacing}.segmentWidth(c.total)), c.width,
                    1e-9);
    }
}

TEST(AudioActivityVisualizerView, PulseRisesThenDecaysAboveTheAmbientFloor) {
    const Visualizer view{.activity = {Foundation::UUID(), 0.8}};
    const Date now = visualizerAt(50);
    EXPECT_DOUBLE_EQ(view.pulseLevel(std::nullopt, now), 0.32) << "no samples yet: the ambient level";
    const auto pulse = view.activityChanged(std::nullopt, now);
    ASSERT_TRUE(pulse);
    EXPECT_EQ(*pulse, (VoicePulse{0.8, now}));
    struct Point {
        double after;
        double envelope;
        double level;
    };
    // The pulse rises linearly for 0.15 s, then decays with a time constant of 0.6 s. At 0.075 s
    // it is halfway up, 0.4; at 0.75 s it is 0.6 s past the peak, about 0.294, so the ambient 0.32
    // wins. An instant before the start gives the full value, which covers a timeline entry older
    // than the sample.
    const Point points[] = {{-1, 0.8, 0.8},
                            {0, 0, 0.32},
                            {0.075, 0.4, 0.4},
                            {0.15, 0.8, 0.8},
                            {0.75, 0.8 * std::exp(-1.0), 0.32},
                            {0.45, 0.8 * std::exp(-0.5), 0.8 * std::exp(-0.5)}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.after);
        // The envelope is the bare pulse; pulseLevel below is the larger of that and the ambient
        // level.
        EXPECT_NEAR(Visualizer::pulseEnvelope(pulse, now + p.after), p.envelope, 1e-12);
        EXPECT_NEAR(view.pulseLevel(pulse, now + p.after), p.level, 1e-12);
    }
}

TEST(AudioActivityVisualizerView, SamplesStartKeepOrClearThePulse) {
    const Date start = visualizerAt(10);
    const VoicePulse running{0.6, start - 0.15};  // at its peak of 0.6 at `start`
    struct Case {
        const char* name;
        double ambient;
        double sample;
        std::optional<VoicePulse> current;
        std::optional<VoicePulse> expected;
    };
    // A higher sample is backdated so that its rise passes through the present level. From 0.6
    // towards 0.9 that is 0.6 / 0.9 of 0.15 s, or 0.1 s, so the start is 0.1 s ago. A lower sample
    // keeps 0.6 as its value, which avoids a dip. Values up to and including 0.02 leave the pulse
    // alone, except that silence with no ambient level clears it.
    const Case cases[] = {
        {"lowerSampleKeepsTheLevelWithoutADip", 0.32, 0.3, running, VoicePulse{0.6, start - 0.15}},
        {"higherSampleRisesFromTheCurrentLevel", 0.32, 0.9, running, VoicePulse{0.9, start - 0.1}},
        {"firstSampleRisesFromSilence", 0.32, 0.5, std::nullopt, VoicePulse{0.5, start}},
        {"sampleAboveOneCountsAsOne", 0.32, 4, std::nullopt, VoicePulse{1, start}},
        {"belowTheThresholdIsIgnored", 0.32, 0.01, running, running},
        {"atTheThresholdIsIgnored", 0.32, 0.02, std::nullopt, std::nullopt},
        {"silenceWithoutAmbientClears", 0, 0, running, std::nullopt},
        {"silenceWithAmbientKeeps", 0.32, 0, running, running},
        {"notANumberIsIgnored", 0.32, std::nan(""), running, running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Visualizer view{.ambientLevel = c.ambient, .activity = {Foundation::UUID(), c.sample}};
        const auto next = view.activityChanged(c.current, start);
        ASSERT_EQ(next.has_value(), c.expected.has_value());
        // A cleared or absent pulse has nothing further to compare. Clearing does let the level
        // drop, so the continuity check below must not run for it.
        if (!next) continue;
        EXPECT_NEAR(next->value, c.expected->value, 1e-12);
        EXPECT_NEAR(next->startedAt - c.expected->startedAt, 0, 1e-9);
        EXPECT_NEAR(Visualizer::pulseEnvelope(next, start), Visualizer::pulseEnvelope(c.current, start), 1e-9)
            << "the level goes on from where it was";
    }
}

// A visualizer host on the manual clock: the timeline ticks and samples arrive as the test advances.
struct VisualizerHost {
    // Declared before the clock, which takes its scheduler from here during construction.
    Dispatch::MainQueueTestScope scope;
    Foundation::ScopedEnvironmentVariable runner;
    std::shared_ptr<SchedulerClock> clock;
    std::optional<ViewHost> host;

    // The environment variable is in place before a host is built. The clock starts at 100 s, a
    // whole number of 0.2 s ticks, so the first row on screen belongs to exactly that instant.
    explicit VisualizerHost(std::optional<std::string> runnerVariable = std::nullopt)
        : runner("XCTestConfigurationFilePath", std::move(runnerVariable)),
          clock(std::make_shared<SchedulerClock>(scope.schedulerPointer(), visualizerAt(100))) {}

    void show(View view, EnvironmentValues environment = {}) {
        ViewHost::Options options;
        // A width of 90 gives five bars of 10 with gaps of 10, and 200 is the full height that
        // levels are scaled to.
        options.proposal = {90, 200};
        options.clock = clock;
        options.environment = environment;
        // The same clock goes into the view's environment and the host options, so pulse start
        // times and timeline ticks share one time. With two clocks the expected levels would not
        // match.
        host.emplace(view.environment<AudioActivityVisualizerClockKey>(clock), options);
        scope.queue().runUntilIdle();
    }
    void advance(double seconds) {
        // Due timers fire as the clock moves; the queue is then drained so that the bars read next
        // are up to date.
        scope.scheduler().advance(Dispatch::fromSeconds(seconds));
        scope.queue().runUntilIdle();
    }
    std::vector<CGRect> bars() const {
        std::vector<CGRect> out;
        // The capsule inside its own frame (the outer frame spans the row's height).
        for (const auto& bar : host->root().findAll("Capsule")) out.push_back(*bar.frame(1));
        return out;
    }
    // The level the middle bar of five shows, given the weights of the tick on screen.
    double middleLevel() const {
        // An entry such as 100.4 + 0.2 = 100.60000000000001 shows once the clock reads 100.6.
        const Date entry = TimelineSchedule::periodic(Date(), 0.2).entryDate(clock->now() + 1e-9);
        // The middle bar of five has a profile of 1, so its height is weight times level times
        // 200. Dividing by weight times 200 gives the level back.
        const double weight = Visualizer::segmentWeights(Visualizer::seed(entry), 5)[2];
        return bars().at(2).size.height / (weight * 200);
    }
};

TEST(AudioActivityVisualizerView, RowMovesEveryTickAtTheAmbientLevelWithoutSamples) {
    VisualizerHost h;
    h.show(Visualizer{.segmentCount = 5, .baseColor = Color::blue()});
    auto bars = h.bars();
    ASSERT_EQ(bars.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(bars[i].size.width, 10);
        EXPECT_DOUBLE_EQ(bars[i].origin.x, 20 * i);
        EXPECT_DOUBLE_EQ(bars[i].origin.y + bars[i].size.height / 2, 100) << "centred vertically";
    }
    // The end bar's profile is about 0.089, so at level 0.32 it could reach at most 0.089 * 0.32 *
    // 200, under 6 points. It is raised to the bar width of 10.
    EXPECT_DOUBLE_EQ(bars[0].size.height, 10) << "a low bar is a dot as wide as the bar";
    EXPECT_NEAR(h.middleLevel(), 0.32, 1e-9);
    const auto before = h.bars();
    // One full tick, which changes the seed and with it the weights, while the level stays at the
    // floor.
    h.advance(0.2);
    EXPECT_NE(h.bars()[2].size.height, before[2].size.height) << "a new tick, new heights";
    EXPECT_NEAR(h.middleLevel(), 0.32, 1e-9);
}

TEST(AudioActivityVisualizerView, ScriptedSamplesDrivePulsesOnTheManualClock) {
    VisualizerHost h;
    // Samples arrive 0.3 s apart, at 100.3, 100.6 and 100.9.
    auto source = ScriptedAudioLevelSource::make({0.8, 0.01, 0.9}, 0.3, ScriptedAudioLevelSource::Repeat::once);
    h.show(AudioActivityVisualizerFeed{source, Visualizer{.segmentCount = 5, .baseColor = Color::blue()}});
    EXPECT_NEAR(h.middleLevel(), 0.32, 1e-9);
    h.advance(0.3);  // 100.3: 0.8 arrives; the tick on screen (100.2) is before the pulse: its peak
    EXPECT_NEAR(h.middleLevel(), 0.8, 1e-9);
    h.advance(0.1);  // 100.4: 0.1 s into the rise
    EXPECT_NEAR(h.middleLevel(), 0.8 * 0.1 / 0.15, 1e-6);
    h.advance(0.2);  // 100.6: 0.01 arrived and was ignored; 0.15 s of decay
    EXPECT_NEAR(h.middleLevel(), 0.8 * std::exp(-0.15 / 0.6), 1e-6);
    h.advance(0.3);  // 100.9: 0.9 arrives at the decayed level and rises from it
    // The first pulse started at 100.3 and peaked at 100.45, so by 100.9 it has decayed for 0.45
    // s, to about 0.378.
    const double decayed = 0.8 * std::exp(-0.45 / 0.6);
    h.advance(0.1);                                   // 101.0: 0.1 s later
    // Reaching 0.378 on the way to 0.9 takes about 0.063 s of rise, so 0.1 s later the new pulse
    // is about 0.163 s old.
    const double risen = decayed / 0.9 * 0.15 + 0.1;  // the new pulse started part-way up its rise
    // The decay formula below holds just after the 0.15 s rise, so the test makes sure that point
    // has passed.
    ASSERT_GT(risen, 0.15);
    const double fromDecayed = 0.9 * std::exp(-(risen - 0.15) / 0.6);
    EXPECT_NEAR(h.middleLevel(), fromDecayed, 1e-6);
    h.advance(2);  // long decayed: the ambient floor
    EXPECT_NEAR(h.middleLevel(), 0.32, 1e-9);
}

TEST(AudioActivityVisualizerView, StaticRowUnderTheTestRunnerOrReducedMotion) {
    struct Case {
        const char* name;
        std::optional<std::string> runner;
        bool reduceMotion;
    };
    // Each case switches on one of the two conditions, so either has to be enough to stop the
    // movement.
    const Case cases[] = {{"underTheTestRunner", "", false}, {"reducedMotion", std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisualizerHost h(c.runner);
        EnvironmentValues environment;
        environment.accessibilityReduceMotion = c.reduceMotion;
        auto source = ScriptedAudioLevelSource::make({0.1, 0.7}, 0.3, ScriptedAudioLevelSource::Repeat::once);
        h.show(AudioActivityVisualizerFeed{source, Visualizer{.segmentCount = 5, .baseColor = Color::blue()}},
               environment);
        // The still row keeps seed 0 whatever the clock reads, so one weight serves for all the
        // checks.
        const double weight = Visualizer::segmentWeights(0, 5)[2];
        EXPECT_NEAR(h.bars()[2].size.height, weight * 0.32 * 200, 1e-9) << "seed 0 at the ambient level";
        h.advance(0.3);
        EXPECT_NEAR(h.bars()[2].size.height, weight * 0.32 * 200, 1e-9) << "a quiet sample stays under the floor";
        // The second sample, 0.7, arrives here and is above the floor, so the level becomes 0.7
        // directly.
        h.advance(0.3);
        EXPECT_NEAR(h.bars()[2].size.height, weight * 0.7 * 200, 1e-9) << "the sample itself, no pulse";
        h.advance(1);
        EXPECT_NEAR(h.bars()[2].size.height, weight * 0.7 * 200, 1e-9) << "nothing decays";
    }
}

TEST(ScriptedAudioLevelSource, PlaysItsLevelsUntilReleased) {
    Dispatch::MainQueueTestScope scope;
    std::vector<double> heard;
    auto once = ScriptedAudioLevelSource::make({0.2, 0.4}, 0.5, ScriptedAudioLevelSource::Repeat::once);
    auto subscription = once->subscribe([&](double level) { heard.push_back(level); });
    // Just short of one interval: the first level comes after a full interval and not on
    // subscribing.
    scope.scheduler().advance(Dispatch::fromSeconds(0.49));
    EXPECT_TRUE(heard.empty());
    // The clock is now at 2.49 s, enough for four deliveries, so stopping at two shows that the
    // source does not repeat.
    scope.scheduler().advance(Dispatch::fromSeconds(2));
    EXPECT_EQ(heard, (std::vector<double>{0.2, 0.4}));

    heard.clear();
    auto looping = ScriptedAudioLevelSource::make({0.2, 0.4}, 0.5, ScriptedAudioLevelSource::Repeat::forever);
    subscription = looping->subscribe([&](double level) { heard.push_back(level); });
    scope.scheduler().advance(Dispatch::fromSeconds(1.5));
    // Deliveries at 0.5, 1.0 and 1.5 s; the third starts again from the first level.
    EXPECT_EQ(heard, (std::vector<double>{0.2, 0.4, 0.2}));
    // Dropping the subscription is what stops a looping source.
    subscription.reset();
    scope.scheduler().advance(Dispatch::fromSeconds(5));
    EXPECT_EQ(heard.size(), 3u) << "released: nothing more";

    for (double interval : {0.0, -1.0, std::nan("")}) {
        auto broken = ScriptedAudioLevelSource::make({0.5}, interval, ScriptedAudioLevelSource::Repeat::forever);
        // The subscription is held while the clock moves, so the silence comes from the interval
        // and not from a release. The list still holds the three earlier values, which is why the
        // final count is 3.
        auto kept = broken->subscribe([&](double level) { heard.push_back(level); });
        scope.scheduler().advance(Dispatch::fromSeconds(5));
    }
    EXPECT_EQ(heard.size(), 3u) << "an interval that is not positive delivers nothing";
}

TEST(AudioActivityVisualizerViewPictures, TallBarsTakeTheBaseColourAndLowOnesTheSecondary) {
    Dispatch::MainQueueTestScope scope;
    // Selects the static row, so the picture does not depend on ticks or pulses.
    const Foundation::ScopedEnvironmentVariable runner("XCTestConfigurationFilePath", "");
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const Visualizer view{.segmentCount = 5,
                              .ambientLevel = 1,
                              .baseColor = Color(1, 0, 0),
                              .secondaryColor = Color(0, 0.8, 0),
                              .activity = {Foundation::UUID(), 0}};
        const auto px = Testing::voicePicture(view, {90, 100}, scheme, "visualizer-static");
        // The middle bar covers x from 40 to 50. With level 1 and a weight of at least 0.3 it is
        // at least 30 of 100 points tall, so it takes the base colour.
        EXPECT_TRUE(Testing::voiceNearColor(px.colorAt(45, 50), 0xFF0000)) << "middle bar: taller than 15 %";
        // The first bar's profile of about 0.089 allows at most 9 points of 100, so it becomes a
        // 10 point dot from y = 45 to 55. The secondary green of 0.8 is 204, or 0xCC.
        EXPECT_TRUE(Testing::voiceNearColor(px.colorAt(5, 50), 0x00CC00)) << "end bar: a dot";
        // At y = 40 the point is above the dot, so the bar colour must be absent.
        EXPECT_FALSE(Testing::voiceNearColor(px.colorAt(5, 40), 0x00CC00)) << "the dot is only as tall as it is wide";
    }
    // Without a secondary colour every bar takes the base colour.
    const auto px = Testing::voicePicture(Visualizer{.segmentCount = 5, .ambientLevel = 1, .baseColor = Color(1, 0, 0)},
                                          {90, 100}, ColorScheme::light, "visualizer-one-colour");
    // The same low end bar as before, now without a secondary colour to switch to.
    EXPECT_TRUE(Testing::voiceNearColor(px.colorAt(5, 50), 0xFF0000));
}

}  // namespace
}  // namespace VurizUI
