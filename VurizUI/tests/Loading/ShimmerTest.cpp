#include "VurizUI/Loading/Shimmer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using CoreGraphics::CGRect;
using DeclarativeUI::Color;
using Foundation::Date;

const Date shimmerTestStart = Date::withTimeIntervalSinceReferenceDate(1000);

struct ShimmerBandCase {
    double bandWidth, cycle, secondsAfterStart;
    double x0, x1;
};

TEST(ShimmerSweep, PlacesTheBandByThePhaseOfTheSweep) {
    const ShimmerBandCase cases[] = {
        {0.5, 2, 1, 0.25, 0.75},   // half way: the band's centre on the content's centre
        {0.5, 2, 0, -0.5, 0},      // at the start the band lies just before the leading edge
        {0.5, 2, 5, 0.25, 0.75},   // two cycles later, the same place
        {0.5, 2, -3, -0.5, 0},     // a start later than the date: phase 0
        {0.2, 1, 0.75, 0.7, 0.9},  // three quarters of the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bandWidth << " " << c.cycle << " " << c.secondsAfterStart);
        const ShimmerSweep sweep{true, false, shimmerTestStart, 0.4, c.bandWidth, c.cycle};
        const auto g = sweep.maskGradient(shimmerTestStart + c.secondsAfterStart, false);
        EXPECT_NEAR(g.startPoint.x, c.x0, 1e-9);
        EXPECT_NEAR(g.endPoint.x, c.x1, 1e-9);
        EXPECT_EQ(g.startPoint.y, 0.5);
        ASSERT_EQ(g.gradient.stops.size(), 3u);
        EXPECT_EQ(g.gradient.stops[0].color, Color::black().opacity(0.4));
        EXPECT_EQ(g.gradient.stops[1].color, Color::black());
        EXPECT_EQ(g.gradient.stops[2].color, Color::black().opacity(0.4));
    }
}

TEST(ShimmerSweep, ShowsTheContentPlainlyWhenInactiveOrUnderReduceMotion) {
    for (const auto& [active, reduceMotion] : {std::pair{false, false}, std::pair{true, true}}) {
        const ShimmerSweep sweep{active, false, shimmerTestStart, 0.4, 0.3, 1.5};
        const auto g = sweep.maskGradient(shimmerTestStart + 0.7, reduceMotion);
        ASSERT_EQ(g.gradient.stops.size(), 1u);
        EXPECT_EQ(g.gradient.stops[0].color, Color::black());
    }
}

TEST(ShimmerSweep, AClockThatIsNotFiniteGivesPhaseZero) {
    const ShimmerSweep sweep{true, false, shimmerTestStart, 0.4, 0.3, 1.5};
    EXPECT_EQ(sweep.phase(Date::withTimeIntervalSinceReferenceDate(std::numeric_limits<double>::quiet_NaN())), 0);
    EXPECT_EQ(sweep.phase(Date::withTimeIntervalSinceReferenceDate(std::numeric_limits<double>::infinity())), 0);
}

TEST(ShimmerSweep, CallersClampBandWidthAndCycle) {
    EXPECT_EQ(ShimmerSweep::clampedBandWidth(0), 0.01);
    EXPECT_EQ(ShimmerSweep::clampedBandWidth(0.4), 0.4);
    EXPECT_EQ(ShimmerSweep::clampedCycle(0.1), 0.3);
    EXPECT_EQ(ShimmerSweep::clampedCycle(2), 2);
}

const ShimmerSweep* shimmerSweepIn(DeclarativeUI::ViewHost& host) {
    auto found = host.root().find([](const DeclarativeUI::ViewRef& v) {
        return v.element()
                   .nodeAs<
                       DeclarativeUI::detail::ComponentNode<DeclarativeUI::detail::ModifiedContent<ShimmerSweep>>>() !=
               nullptr;
    });
    if (!found) return nullptr;
    return &found->element()
                .nodeAs<DeclarativeUI::detail::ComponentNode<DeclarativeUI::detail::ModifiedContent<ShimmerSweep>>>()
                ->component.modifier;
}

TEST(ShimmerText, ClampsItsSweepAndKeepsItsStartAcrossRebuilds) {
    Dispatch::MainQueueTestScope scope;
    DeclarativeUI::ViewHost host(
        ShimmerText(VurizLocalization::VurizLocalizationKey::alreadyLocalized("Loading"),
                    VurizDesignTokens::VurizTextStyle::semibold17(), Color::black(), 0.4, 0, 0.1, false),
        {.proposal = {300, 100}});
    const ShimmerSweep* sweep = shimmerSweepIn(host);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->bandWidth, 0.01);
    EXPECT_EQ(sweep->cycle, 0.3);
    EXPECT_TRUE(sweep->isActive);
    EXPECT_TRUE(host.root().findText("Loading"));
}

// A white 200 × 20 bar under a sweep, with a button below that flips a flag: on the main queue's
// manual time, with a host clock that moves with it.
class ShimmerClockTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<Foundation::Clock> clock =
        std::make_shared<DeclarativeUI::SchedulerClock>(scope.schedulerPointer(), shimmerTestStart);

    DeclarativeUI::ViewHost::Options options() const {
        return {.proposal = {200, 48},
                .textMeasurer = std::make_shared<const DeclarativeUI::FixedMetricTextMeasurer>(),
                .clock = clock};
    }
    void advance(double seconds) {
        scope.scheduler().advance(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        scope.queue().runUntilIdle();
    }
    void flip(DeclarativeUI::ViewHost& host) {
        ASSERT_TRUE(host.tap({100, 40}));
        scope.queue().runUntilIdle();
    }
    // The bar's alpha along its middle row, one value per point.
    static std::vector<int> alphas(const DeclarativeUI::ViewHost& host) {
        const auto pixels = DeclarativeUI::renderToPixels(host);
        std::vector<int> out;
        for (int x = 0; x < 200; ++x) out.push_back(pixels.colorAt(x, 10).alpha);
        return out;
    }
    // Where the band's brightest point lies, in points (none when the bar is even).
    static std::optional<int> bandCentre(const DeclarativeUI::ViewHost& host) {
        const auto a = alphas(host);
        const auto [low, high] = std::minmax_element(a.begin(), a.end());
        if (*high - *low < 8) return std::nullopt;
        return static_cast<int>(high - a.begin());
    }
    static int alphaAt(const DeclarativeUI::ViewHost& host, int x) { return alphas(host)[x]; }
};

DeclarativeUI::View shimmerFlipButton(DeclarativeUI::State<bool> flag) {
    return DeclarativeUI::Button([flag] { flag.set(!flag.get()); }, DeclarativeUI::Text("flip")).frame(200, 20);
}

// Resting 0.2, band 0.5, cycle 2 s: at phase p the band's centre lies at (1.5 p − 0.25) × 200 points.
// The mask shows the timeline's latest entry, at most 1/30 s old: 5 points of travel, plus rounding.
constexpr double kShimmerEntryPoints = 6;
struct RestartingShimmerSample {
    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        auto active = context.state(true);
        return DeclarativeUI::VStack(
            {ViewExt::shimmer(DeclarativeUI::View(Color::white()).frame(200, 20), active.get(), 0.2, 0.5, 2),
             shimmerFlipButton(active)});
    }
};

TEST_F(ShimmerClockTest, SwitchingOnRestartsTheBandAtTheLeadingEdgeAndOffShowsTheContentPlainly) {
    DeclarativeUI::ViewHost host(RestartingShimmerSample{}, options());
    scope.queue().runUntilIdle();
    advance(1);  // phase 0.5: the band's centre on the bar's centre
    EXPECT_NEAR(bandCentre(host).value_or(-1), 100, kShimmerEntryPoints);

    flip(host);  // off: plain at once
    EXPECT_EQ(bandCentre(host), std::nullopt);
    EXPECT_EQ(alphaAt(host, 100), 255);

    advance(0.8);
    flip(host);  // on again 1.8 s after the start: phase 0, all of the bar at the resting opacity
    EXPECT_EQ(bandCentre(host), std::nullopt);
    EXPECT_NEAR(alphaAt(host, 100), 51, 2);
    advance(0.5);  // phase 0.25 from the restart (from the first start it would be 0.15, off the bar)
    EXPECT_NEAR(bandCentre(host).value_or(-1), 25, kShimmerEntryPoints);
}

TEST_F(ShimmerClockTest, UnderReduceMotionTheSweepStandsStillAndShowsTheContentPlainly) {
    DeclarativeUI::EnvironmentValues reduceMotion;
    reduceMotion.accessibilityReduceMotion = true;
    auto withReduceMotion = options();
    withReduceMotion.environment = reduceMotion;
    DeclarativeUI::ViewHost host(RestartingShimmerSample{}, withReduceMotion);
    scope.queue().runUntilIdle();
    for (double step : {0.0, 1.0, 0.5}) {
        advance(step);
        EXPECT_EQ(bandCentre(host), std::nullopt);
        EXPECT_EQ(alphaAt(host, 100), 255);
    }
}

// A sweep applied directly, started with the host, paused while the flag is on.
struct PausableShimmerSample {
    Foundation::Date startedAt;
    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        auto paused = context.state(false);
        return DeclarativeUI::VStack({DeclarativeUI::View(Color::white())
                                          .frame(200, 20)
                                          .modifier(ShimmerSweep{true, paused.get(), startedAt, 0.2, 0.5, 2}),
                                      shimmerFlipButton(paused)});
    }
};

TEST_F(ShimmerClockTest, APausedBandStandsStillAndResumesWhereTheElapsedTimePutsIt) {
    DeclarativeUI::ViewHost host(PausableShimmerSample{shimmerTestStart}, options());
    scope.queue().runUntilIdle();
    advance(0.5);  // phase 0.25
    EXPECT_NEAR(bandCentre(host).value_or(-1), 25, kShimmerEntryPoints);

    flip(host);  // paused: no more timeline entries, the band stays
    advance(0.5);
    EXPECT_NEAR(bandCentre(host).value_or(-1), 25, kShimmerEntryPoints);
    advance(0.3);
    EXPECT_NEAR(bandCentre(host).value_or(-1), 25, kShimmerEntryPoints);

    flip(host);  // resumed 1.3 s after the start: phase 0.65, not 0.25
    EXPECT_NEAR(bandCentre(host).value_or(-1), 145, kShimmerEntryPoints);
    advance(0.2);  // and moving again
    EXPECT_NEAR(bandCentre(host).value_or(-1), 175, kShimmerEntryPoints);
}

// Shimmer text whose key the button replaces with another, or with an equal one.
struct SwitchingShimmerText {
    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        auto second = context.state(false);
        auto rebuilds = context.state(0);
        const auto key = VurizLocalization::VurizLocalizationKey::alreadyLocalized(second.get() ? "Almost" : "Loading");
        return DeclarativeUI::VStack(
            {ShimmerText(key, VurizDesignTokens::VurizTextStyle::semibold17(), Color::black(), 0.4, 0.3, 1.5, false),
             DeclarativeUI::Button([second] { second.set(true); }, DeclarativeUI::Text("next")).frame(200, 20),
             DeclarativeUI::Button([rebuilds] { rebuilds.set(rebuilds.get() + 1); }, DeclarativeUI::Text("again"))
                 .frame(200, 20)});
    }
};

TEST_F(ShimmerClockTest, ShimmerTextRestartsOnANewKeyOnly) {
    DeclarativeUI::ViewHost host(SwitchingShimmerText{},
                                 {.proposal = {200, 100},
                                  .textMeasurer = std::make_shared<const DeclarativeUI::FixedMetricTextMeasurer>(),
                                  .clock = clock});
    scope.queue().runUntilIdle();
    const auto startOf = [&] { return shimmerSweepIn(host)->sweepStartedAt; };
    const auto tapButton = [&](const char* title) {
        const CGRect f = *host.root().findText(title)->frame();
        ASSERT_TRUE(host.tap({f.midX(), f.midY()}));
        scope.queue().runUntilIdle();
    };
    EXPECT_EQ(startOf(), shimmerTestStart);
    advance(0.7);
    tapButton("again");  // rebuilt with the same key: the sweep goes on
    EXPECT_EQ(startOf(), shimmerTestStart);
    tapButton("next");  // a new key: the sweep starts now
    EXPECT_NEAR(startOf().timeIntervalSince(shimmerTestStart), 0.7, 1e-6);
}

}  // namespace
}  // namespace VurizUI
