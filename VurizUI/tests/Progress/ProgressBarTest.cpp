/*
 * Checks the arithmetic and the layout of the plain and the segmented progress bar. Pure functions
 * and per-segment values are tested directly, with tables that include non-finite and out-of-range
 * input. Layout and animation are tested by placing a bar in a view host, then reading the capsule
 * frames or the recorded animations. Both bars must fill from the left, even in a right-to-left
 * environment.
 */
#include "VurizUI/Progress/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/Progress/SegmentedProgressBar.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using VurizDesignTokens::VurizColor;
constexpr double kBarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBarInfinity = std::numeric_limits<double>::infinity();

// Finite values are clamped to 0…1, so 1.7 gives 1, but infinity counts as no value and gives 0
// rather than a full bar.
TEST(ProgressBar, ClampsForDrawingWithNonFiniteValuesEmpty) {
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {{-0.2, 0}, {0, 0},       {0.4, 0.4},        {1, 1},
                          {1.7, 1},  {kBarNaN, 0}, {kBarInfinity, 0}, {-kBarInfinity, 0}};
    for (const auto& c : cases) EXPECT_EQ(clampProgress01(c.in), c.out) << c.in;
}

// The minimum keeps the capsule's round ends whole: 0.01 of 300 is 3 points, raised to the height
// of 8. Zero progress stays at 0 instead of being raised, and the bar's width wins over the
// minimum, so a bar 5 wide is filled to 5. Unlike clampProgress01, positive infinity fills the
// whole bar here.
TEST(ProgressBarTrack, FillIsNeverNarrowerThanTheHeightNorWiderThanTheBar) {
    struct Case {
        double progress, width, height, fill;
    };
    const Case cases[] = {{0.01, 300, 8, 8},    {0.5, 300, 8, 150}, {1, 300, 8, 300},
                          {0, 300, 8, 0},       {2, 300, 8, 300},   {0.5, 5, 8, 5},
                          {kBarNaN, 300, 8, 0}, {-1, 300, 8, 0},    {kBarInfinity, 300, 8, 300},
                          {0.5, 0, 8, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressBarTrack::fillWidth(c.progress, c.width, c.height), c.fill)
            << c.progress << " on " << c.width;
    }
}

// Frames come in the order the view tree yields them, a track followed by its fill, and the tests
// index them on that basis. Each capsule must have been laid out, since its frame is dereferenced
// unchecked.
std::vector<CoreGraphics::CGRect> capsuleFrames(const DeclarativeUI::ViewHost& host) {
    std::vector<CoreGraphics::CGRect> frames;
    for (const auto& v : host.root().findAll("Capsule")) frames.push_back(*v.frame());
    return frames;
}

// Right-to-left layout would normally anchor the fill at the right edge; sharing the track's x
// proves that it does not. The fill is 0.3 × 300 = 90 wide, and of the 100 points of height
// offered the bar takes 8.
TEST(ProgressBar, FillsFromTheLeftInARightToLeftLayout) {
    Dispatch::MainQueueTestScope scope;
    DeclarativeUI::EnvironmentValues rtl;
    rtl.layoutDirection = DeclarativeUI::LayoutDirection::rightToLeft;
    DeclarativeUI::ViewHost host(ProgressBar(0.3, ProgressBarColors::standard(), ProgressBarHeight::standard),
                                 {.proposal = {300, 100}, .environment = rtl});
    EXPECT_EQ(host.size(), (CoreGraphics::CGSize{300, 8}));
    auto frames = capsuleFrames(host);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].origin.x, frames[0].origin.x);
    EXPECT_DOUBLE_EQ(frames[1].size.width, 90);
}

TEST(ProgressBarColors, SegmentColoursDefaultToFillAndTrack) {
    // Joins the light and the dark value into one string, so a single comparison covers both
    // appearances.
    auto resolved = [](const VurizColor& c) { return Testing::lightHex(c.color()) + Testing::darkHex(c.color()); };
    ProgressBarColors two(VurizColor::lightD1D8E4Dark363C4AAlt5(), VurizColor::light1C49FFDark5E7BFF());
    EXPECT_EQ(resolved(two.completedSegment), resolved(two.fill));
    EXPECT_EQ(resolved(two.upcomingSegment), resolved(two.track));
    ProgressBarColors four(VurizColor::lightD1D8E4Dark363C4AAlt5(), VurizColor::light1C49FFDark5E7BFF(),
                           VurizColor::light168A6ADark29C195(), VurizColor::lightBFF1E3Dark03392B());
    EXPECT_EQ(resolved(four.completedSegment), resolved(VurizColor::light168A6ADark29C195()));
    EXPECT_EQ(resolved(four.upcomingSegment), resolved(VurizColor::lightBFF1E3Dark03392B()));
}

// Builds the segmented bar the tests share. The third colour is the one upcoming segments use for
// their track.
SegmentedProgressBar bar(int total, int current, double progress) {
    return SegmentedProgressBar(total, current, progress,
                                {VurizColor::light1C49FFDark5E7BFF(), VurizColor::lightD1D8E4Dark363C4AAlt5(),
                                 VurizColor::lightFFFFFFDarkFFFFFFAlt7()});
}

// The phase follows from comparing the index with current: below is completed, equal is current,
// above is upcoming. So current == total completes all segments and −1 leaves them all upcoming;
// in both cases progress has no segment to apply to. For the current segment it is clamped, with
// NaN as 0 and 1.7 as 1.
TEST(SegmentedProgressBar, SegmentsBeforeTheCurrentAreFullAndLaterOnesEmpty) {
    using Phase = SegmentedProgressBar::Phase;
    struct Case {
        int total, current;
        double progress;
        std::vector<std::pair<Phase, double>> segments;
    };
    const Case cases[] = {
        {4, 1, 0.3, {{Phase::completed, 1}, {Phase::current, 0.3}, {Phase::upcoming, 0}, {Phase::upcoming, 0}}},
        {3, 3, 0.5, {{Phase::completed, 1}, {Phase::completed, 1}, {Phase::completed, 1}}},
        {2, -1, 0.5, {{Phase::upcoming, 0}, {Phase::upcoming, 0}}},
        {2, 0, kBarNaN, {{Phase::current, 0}, {Phase::upcoming, 0}}},
        {2, 0, -0.2, {{Phase::current, 0}, {Phase::upcoming, 0}}},
        {2, 0, 1.7, {{Phase::current, 1}, {Phase::upcoming, 0}}},
    };
    for (const auto& c : cases) {
        auto b = bar(c.total, c.current, c.progress);
        for (int i = 0; i < c.total; ++i) {
            auto s = b.segment(i);
            EXPECT_EQ(s.phase, c.segments[i].first) << c.current << "/" << i;
            EXPECT_EQ(s.fillFraction, c.segments[i].second) << c.current << "/" << i;
        }
    }
    auto upcoming = bar(2, -1, 0).segment(0);
    EXPECT_EQ(Testing::darkHex(upcoming.trackColor.color()),
              Testing::darkHex(VurizColor::lightFFFFFFDarkFFFFFFAlt7().color()));
}

// With current at 2, segments 0 and 1 are completed: 0 has its own entry and turns green, 1 has
// none and falls back to the shared red. The entries for 2, the current one, and 3, an upcoming
// one, are ignored.
TEST(SegmentedProgressBar, PerSegmentFillsApplyOnlyToCompletedSegments) {
    using DeclarativeUI::Color;
    auto b = bar(4, 2, 0.5);
    b.completedSegmentFill = Color::red();
    b.completedSegmentFills = {{0, Color::green()}, {2, Color::blue()}, {3, Color::blue()}};
    EXPECT_EQ(*b.segment(0).fillStyle, DeclarativeUI::ShapeStyle(Color::green()));
    EXPECT_EQ(*b.segment(1).fillStyle, DeclarativeUI::ShapeStyle(Color::red()));
    EXPECT_FALSE(b.segment(2).fillStyle.has_value());
    EXPECT_FALSE(b.segment(3).fillStyle.has_value());
}

// The value packs the style key above two low bits that tell whether the custom fills are set: key
// 1 gives 1 << 2 = 4, and with both fills 4 | 3 = 7. An upcoming segment gives 0 whatever the key,
// so changing the key does not restyle it.
TEST(SegmentedProgressBar, StyleValueIsDefinedForEveryKey) {
    auto b = bar(3, 1, 0.5);
    EXPECT_EQ(b.styleValue(0), 0u);
    b.styleKey = 1;
    EXPECT_EQ(b.styleValue(0), 4u);
    EXPECT_EQ(b.styleValue(1), 4u);
    EXPECT_EQ(b.styleValue(2), 0u);
    b.currentSegmentFill = DeclarativeUI::Color::red();
    b.completedSegmentFill = DeclarativeUI::Color::red();
    EXPECT_EQ(b.styleValue(1), 7u);
    b.styleKey = -1;  // wraps in unsigned arithmetic instead of overflowing
    EXPECT_EQ(b.styleValue(0), (~std::uint64_t{0} << 2) | 3u);
    b.styleKey = std::numeric_limits<std::int64_t>::max();
    // Shifting the largest key pushes its top bits out, so just the two fill bits are checked
    // here.
    EXPECT_EQ(b.styleValue(0) & 3u, 3u);
}

// One change of a bar (its `before` and `after` views) and the animation it must run.
struct BarAnimationCase {
    const char* name;
    // Called once with false for the first view and once with true for its replacement; the two
    // must differ in one property, so that one kind of change is tested.
    std::function<DeclarativeUI::View(bool after)> make;
    DeclarativeUI::Animation expected;
};

TEST(ProgressBars, AnimateTheirChangesWithTheirCurves) {
    using DeclarativeUI::Animation;
    const auto segmented = [](std::int64_t styleKey, double progress) {
        auto b = bar(3, 1, progress);
        // Set in both segmented cases, so the restyle case also proves that a key change keeps its
        // own 0.35 s curve instead of picking up this one.
        b.currentSegmentAnimation = Animation::linear(0.8);
        b.styleKey = styleKey;
        return DeclarativeUI::View(b);
    };
    const BarAnimationCase cases[] = {
        {"progress_bar_eases_in_and_out",
         [](bool after) {
             const double progress = after ? 0.7 : 0.3;
             return DeclarativeUI::View(
                 ProgressBar(progress, ProgressBarColors::standard(), ProgressBarHeight::standard));
         },
         Animation::easeInOut()},
        {"segments_restyle_over_035_seconds", [=](bool after) { return segmented(after ? 1 : 0, 0.5); },
         Animation::easeInOut(0.35)},
        {"current_segment_with_its_own_animation", [=](bool after) { return segmented(0, after ? 0.6 : 0.2); },
         Animation::linear(0.8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        DeclarativeUI::ViewHost host(c.make(false), {.proposal = {300, 50}});
        // Forgets what the first build recorded, leaving the records of the change alone.
        host.clearAnimations();
        host.setRootView(c.make(true));
        host.update();
        std::vector<Animation> ran;
        for (const auto& r : host.animations()) {
            const bool valueChange = r.cause == DeclarativeUI::AnimationRecord::Cause::valueChange;
            if (valueChange && r.animation) ran.push_back(*r.animation);
        }
        // Without this check a bar that stopped animating would pass, as the loop below would have
        // nothing to compare.
        ASSERT_FALSE(ran.empty());
        for (const auto& animation : ran) EXPECT_EQ(animation, c.expected);  // nothing animates otherwise
    }
}

// Three gaps of 4 leave 300 − 12 = 288, or 72 for each of four segments, and the second one starts
// at 72 + 4 = 76. Frames alternate between track and fill, so frames[2] is the second track and
// frames[3] its half-full fill, 36 wide. Empty segments still contribute a fill capsule, hence
// eight.
TEST(SegmentedProgressBar, LaysOutEqualSegmentsLeftToRight) {
    Dispatch::MainQueueTestScope scope;
    DeclarativeUI::EnvironmentValues rtl;
    rtl.layoutDirection = DeclarativeUI::LayoutDirection::rightToLeft;
    DeclarativeUI::ViewHost host(bar(4, 1, 0.5), {.proposal = {300, 50}, .environment = rtl});
    auto frames = capsuleFrames(host);
    ASSERT_EQ(frames.size(), 8u);  // a track and a fill per segment
    EXPECT_DOUBLE_EQ(bar(4, 1, 0.5).segmentWidth(300), 72);
    EXPECT_DOUBLE_EQ(frames[0].origin.x, 0);
    EXPECT_DOUBLE_EQ(frames[0].size.width, 72);
    EXPECT_DOUBLE_EQ(frames[2].origin.x, 76);
    EXPECT_DOUBLE_EQ(frames[3].size.width, 36);
    // With no segments there is nothing to divide by, and the width is 0; a negative total below
    // likewise draws nothing.
    EXPECT_EQ(bar(0, 0, 0).segmentWidth(300), 0);
    DeclarativeUI::ViewHost empty(bar(-3, 0, 0), {.proposal = {300, 50}});
    EXPECT_TRUE(capsuleFrames(empty).empty());
}

}  // namespace
}  // namespace VurizUI
