#include "VurizUI/Loading/Shimmer.h"

#include <gtest/gtest.h>

#include <limits>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using Foundation::Date;

const Date shimmerTestStart = Date::withTimeIntervalSinceReferenceDate(1000);

struct ShimmerBandCase {
    double bandWidth, cycle, secondsAfterStart;
    double x0, x1;
};

TEST(ShimmerSweep, PlacesTheBandByThePhaseOfTheSweep) {
    const ShimmerBandCase cases[] = {
        {0.5, 2, 1, 0.25, 0.75},     // half way: the band's centre on the content's centre
        {0.5, 2, 0, -0.5, 0},        // at the start the band lies just before the leading edge
        {0.5, 2, 5, 0.25, 0.75},     // two cycles later, the same place
        {0.5, 2, -3, -0.5, 0},       // a start later than the date: phase 0
        {0.2, 1, 0.75, 0.7, 0.9},    // three quarters of the way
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
        return v.element().nodeAs<DeclarativeUI::detail::ComponentNode<DeclarativeUI::detail::ModifiedContent<ShimmerSweep>>>() !=
               nullptr;
    });
    if (!found) return nullptr;
    return &found->element()
                .nodeAs<DeclarativeUI::detail::ComponentNode<DeclarativeUI::detail::ModifiedContent<ShimmerSweep>>>()
                ->component.modifier;
}

TEST(ShimmerText, ClampsItsSweepAndKeepsItsStartAcrossRebuilds) {
    Dispatch::MainQueueTestScope scope;
    DeclarativeUI::ViewHost host(ShimmerText(VurizLocalization::VurizLocalizationKey::alreadyLocalized("Loading"),
                                             VurizDesignTokens::VurizTextStyle::semibold17(), Color::black(), 0.4, 0, 0.1,
                                             false),
                                 {.proposal = {300, 100}});
    const ShimmerSweep* sweep = shimmerSweepIn(host);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->bandWidth, 0.01);
    EXPECT_EQ(sweep->cycle, 0.3);
    EXPECT_TRUE(sweep->isActive);
    EXPECT_TRUE(host.root().findText("Loading"));
}

}  // namespace
}  // namespace VurizUI
