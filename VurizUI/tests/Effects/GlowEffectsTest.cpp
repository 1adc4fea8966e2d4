/*
 * Checks the numbers behind the glow, gradient and shimmer effects, mostly through static
 * functions that need no host. Two parts need more. The sweep hands its phases to a callback and
 * waits on the main queue's scheduler, so its test moves a test clock by hand and reads the
 * recorded steps. The clipping test draws a page and samples one pixel, since only the picture
 * shows what was cut.
 */
#include "VurizUI/Effects/GlowEffects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "support/ControlPictures.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;
using DeclarativeUI::Animation;
using Phase = GradientShimmerOverlayView::AnimationPhase;
using Testing::lightHex;

TEST(GlowEffects, FixedColoursAndNumbers) {
    std::vector<std::string> glow;
    for (const auto& c : AuroraGlowDefaults::colors()) glow.push_back(lightHex(c));
    EXPECT_EQ(glow, (std::vector<std::string>{"11FFE7", "0072FD", "0072FD", "B338FF", "11FFE7"}));
    std::vector<std::string> brand;
    for (const auto& c : aiGradientColors()) brand.push_back(lightHex(c));
    EXPECT_EQ(brand, (std::vector<std::string>{"8B61FD", "2848F5", "0094FF", "4FFFFF"}));
    // Compares addresses, not contents: both accessors must return a reference to the same list,
    // so a copy with equal colours would fail.
    EXPECT_EQ(&aiGradientColors(), &VurizAIGradientView::colors());  // one list, made once
    EXPECT_EQ(FrostedChromeMetrics::tintOpacity, 0.6);
    EXPECT_EQ(FrostedChromeMetrics::hairlineOpacity, 0.05);
    EXPECT_EQ(FrostedChromeMetrics::hairlineHeight, 0.67);
    EXPECT_EQ(VurizAIGradientView::innerGlow().opacity, 0.5);
    EXPECT_EQ(VurizAIGradientView::outerGlow().blurRadius, 200);
    EXPECT_EQ(VurizAIGradientView::core().blurRadius, 0);
}

TEST(AuroraGlow, GradientGeometry) {
    // The gradient is 2.4 times as wide as the glow. Over a full drift it moves left by the
    // surplus, 240 - 100 = 140, so at phase 1 it spans -140 to 100 and still covers the glow to
    // its trailing edge.
    EXPECT_EQ(AuroraGlow::gradientWidth(100), 240);
    EXPECT_EQ(AuroraGlow::gradientWidth(0), 1);  // a zero-width glow still draws 1 point
    EXPECT_EQ(AuroraGlow::gradientOffset(100, 0), 0);
    EXPECT_EQ(AuroraGlow::gradientOffset(100, 1), -140);
    EXPECT_EQ(AuroraGlow::gradientOffset(100, 0.5), -70);
}

TEST(AuroraGlow, DriftsOrStandsStillUnderReduceMotion) {
    using Change = AuroraGlow::PhaseChange;
    // Under reduce motion there is a second, unanimated step to the middle phase, and the duration
    // of 8 has no effect. Otherwise the phase is first set to 0 without animation, which gives the
    // endless linear run to 1 a fixed starting point.
    EXPECT_EQ(AuroraGlow::motion(true, 8), (std::vector<Change>{{0, std::nullopt}, {0.5, std::nullopt}}));
    EXPECT_EQ(AuroraGlow::motion(false, 3),
              (std::vector<Change>{{0, std::nullopt}, {1, Animation::linear(3).repeatForever(true)}}));
}

TEST(VurizAIGradientView, AngleGivesUnitPoints) {
    const auto g = VurizAIGradientView::gradient(DeclarativeUI::Angle::degrees(190));
    // The points lie opposite each other, half a unit from the centre. For 190 degrees the cosine
    // is about -0.985 and the sine about -0.174, which puts the start near (0.992, 0.587) and the
    // end's x near 0.008.
    const double c = std::cos(190 * M_PI / 180) / 2, s = std::sin(190 * M_PI / 180) / 2;
    EXPECT_NEAR(g.startPoint.x, 0.5 - c, 1e-9);  // near the trailing edge
    EXPECT_NEAR(g.startPoint.y, 0.5 - s, 1e-9);  // slightly below the centre line
    EXPECT_NEAR(g.endPoint.x, 0.5 + c, 1e-9);
    EXPECT_GT(g.startPoint.x, 0.99);
    EXPECT_GT(g.startPoint.y, 0.5);
    ASSERT_EQ(g.gradient.stops.size(), 4u);
    // The stops run against the order of aiGradientColors(): its last colour comes first here and
    // its first colour last.
    EXPECT_EQ(lightHex(g.gradient.stops.front().color), "4FFFFF");
    EXPECT_EQ(lightHex(g.gradient.stops.back().color), "8B61FD");
}

TEST(GradientShimmerOverlayView, DiscPositionsPerPhase) {
    const DeclarativeUI::CGSize size{300, 200};
    // The disc enters from the lower left, lies centred in the middle phase and leaves at the
    // upper right. A non-square size is used so that a swap of width and height would show.
    EXPECT_EQ(GradientShimmerOverlayView::offset(Phase::start, size), (DeclarativeUI::CGPoint{-352, 200}));
    EXPECT_EQ(GradientShimmerOverlayView::offset(Phase::middle, size), (DeclarativeUI::CGPoint{0, 0}));
    EXPECT_EQ(GradientShimmerOverlayView::offset(Phase::end, size), (DeclarativeUI::CGPoint{300, -352}));
    EXPECT_EQ(GradientShimmerOverlayView::scale(Phase::middle), 2);
    EXPECT_EQ(GradientShimmerOverlayView::scale(Phase::end), 1);
}

struct ShimmerStep {
    Phase phase;
    std::optional<Animation> animation;
    // Lets whole step lists be compared, so an unexpected animation fails as surely as a wrong
    // phase.
    friend bool operator==(const ShimmerStep&, const ShimmerStep&) = default;
};

TEST(GradientShimmerOverlayView, SweepPlaysHalvesAndARetriggerCancelsTheRunningOne) {
    Dispatch::MainQueueTestScope scope;
    std::vector<ShimmerStep> steps;
    const auto record = [&](Phase p, std::optional<Animation> a) { steps.push_back({p, a}); };
    GradientShimmerOverlayView::Sweep sweep;
    // A sweep of 2 seconds is two halves of 1 second each. The jump to the start and the animated
    // move to the middle are both recorded before start() returns.
    sweep.start(2, record);
    EXPECT_EQ(steps, (std::vector<ShimmerStep>{{Phase::start, std::nullopt}, {Phase::middle, Animation::linear(1)}}));
    scope.scheduler().advance(999ms);
    EXPECT_EQ(steps.size(), 2u);
    scope.scheduler().advance(1ms);  // the middle is reached after 1 s; the disc leaves in the next
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2], (ShimmerStep{Phase::end, Animation::linear(1)}));
    // Nothing stays scheduled after the end step, so a finished sweep leaves no timer behind.
    EXPECT_FALSE(scope.scheduler().pendingCount());

    // A new trigger half-way through a sweep restarts from the start; the first sweep's end step
    // never cuts the second short.
    steps.clear();
    sweep.start(2, record);
    scope.scheduler().advance(500ms);
    sweep.start(2, record);
    // Now 1400 ms after the first start and 900 ms after the second. The first sweep's end step
    // was due at 1000 ms; had it survived, there would be five steps here and not four.
    scope.scheduler().advance(900ms);
    EXPECT_EQ(steps.size(), 4u);
    // Completes the second sweep's own first half, which brings the one end step.
    scope.scheduler().advance(100ms);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[4].phase, Phase::end);
    sweep.cancel();
    EXPECT_FALSE(sweep.isRunning());
}

TEST(GradientShimmerOverlay, ClippingCutsTheOverlayButNotTheView) {
    using namespace DeclarativeUI;
    Dispatch::MainQueueTestScope scope;
    // A red square drawn 30 points right of its own 20-point frame, under a waiting shimmer.
    const View square = View(Color(1, 0, 0)).frame(20, 20).offset(30, 0);
    for (bool clipped : {true, false}) {
        SCOPED_TRACE(clipped);
        const View page =
            View(ViewExt::gradientShimmerOverlay(square, false, 2, clipped)).frame(100, 100, Alignment::topLeading());
        auto host = Testing::pictureHost(page, Testing::PictureLook::light, ProposedViewSize{100, 100});
        const auto px = Testing::controlPicture(*host, "shimmer-clip", Testing::PictureLook::light);
        // (40, 10) is the centre of the drawn square. If clipping were applied to the view as well
        // as the overlay, the red would be gone here in the clipped pass.
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(40, 10), 0xFF0000));
    }
}

}  // namespace
}  // namespace VurizUI
