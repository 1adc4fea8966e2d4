/*
 * Checks where the two glows of the background sit, first by calling its geometry functions with
 * chosen angles and then through a host whose clock is moved by hand. In orbiting mode both glows
 * turn around a shared centre, and an elapsed time becomes an angle that gives each position.
 * Spotlight mode uses one centred disc and ignores the angle.
 */
#include "VurizUI/Backgrounds/OrbitingGlowBackground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"

namespace VurizUI {
namespace {

using Glow = OrbitingGlowBackground::Glow;

void expectOrbitingGlowAt(const Glow& glow, double x, double y) {
    EXPECT_NEAR(glow.centre.x, x, 1e-9);
    EXPECT_NEAR(glow.centre.y, y, 1e-9);
}

TEST(OrbitingGlowBackground, GlowsStartAtTheirPointsAndTurnAQuarterInFiveSeconds) {
    const OrbitingGlowBackground glow({300, 600}, OrbitingGlowBackground::Mode::orbiting());
    const double w = 300, h = 600;
    expectOrbitingGlowAt(glow.glow1(0), 0.22 * w, 0.53 * h);
    expectOrbitingGlowAt(glow.glow2(0), 0.79 * w, 0.40 * h);
    const double theta = OrbitingGlowBackground::orbitAngle(5);
    EXPECT_NEAR(theta, std::numbers::pi / 2, 1e-12);
    // The orbit's centre is (0.5w, 0.48h). The first glow starts at an offset of (-0.28w, 0.05h),
    // and a quarter turn maps (x, y) to (-y, x), giving (-0.05h, -0.28w). With y pointing down
    // this is clockwise on screen.
    expectOrbitingGlowAt(glow.glow1(theta), 0.5 * w - 0.05 * h, 0.48 * h - 0.28 * w);
    expectOrbitingGlowAt(glow.glow2(theta), 0.5 * w + 0.08 * h, 0.48 * h + 0.29 * w);
    EXPECT_EQ(glow.glow2(theta).opacity, 1);
    EXPECT_EQ(glow.blurRadius(), 120);
    // An angle that is not a number would spread into every coordinate, so it falls back to the
    // starting angle.
    EXPECT_EQ(OrbitingGlowBackground::orbitAngle(std::nan("")), 0);
}

TEST(OrbitingGlowBackground, SpotlightIsOneStillDiscInTheMiddle) {
    struct {
        // The diameter is the width less 48, never below zero: 300 - 48 = 252, while a width of 20
        // gives 0, not -28.
        double width, diameter;
    } const cases[] = {{300, 252}, {48, 0}, {20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const OrbitingGlowBackground glow({c.width, 600}, OrbitingGlowBackground::Mode::spotlight(
                                                              VurizDesignTokens::VurizColor::light1C49FFDark1C49FF()));
        EXPECT_EQ(glow.glow1(1.3).frame.width, c.diameter);
        EXPECT_EQ(glow.glow1(1.3).frame.height, c.diameter);
        expectOrbitingGlowAt(glow.glow1(1.3), c.width / 2, 300);
        EXPECT_EQ(glow.glow2(0).opacity, 0);
        EXPECT_EQ(glow.blurRadius(), 60);
        // The spotlight is still even when reduced motion is off.
        EXPECT_TRUE(glow.isStill(false));
    }
}

TEST(OrbitingGlowBackground, OrbitingStandsStillUnderReduceMotion) {
    const OrbitingGlowBackground glow({300, 600}, OrbitingGlowBackground::Mode::orbiting());
    EXPECT_TRUE(glow.isStill(true));
}

TEST(OrbitingGlowBackground, TurnsOnTheHostsClock) {
    Dispatch::MainQueueTestScope scope;
    // Clears the variable for the length of the test, so a value set in the runner's environment
    // cannot affect the animation.
    const Foundation::ScopedEnvironmentVariable notSnapshotting("SNAPSHOT_TESTING", std::nullopt);
    const auto at = [](double seconds) { return Foundation::Date::withTimeIntervalSinceReferenceDate(seconds); };
    DeclarativeUI::ViewHost host(OrbitingGlowBackground({300, 600}, OrbitingGlowBackground::Mode::orbiting()),
                                 {.proposal = {300, 600}, .date = at(1000)});
    scope.queue().runUntilIdle();
    // Where the lower glow (the first one drawn) is put.
    const auto firstGlowCentre = [&] {
        const auto placed = host.root().findAll(
            [](const DeclarativeUI::ViewRef& r) { return r.modifier<DeclarativeUI::PositionModifier>() != nullptr; });
        EXPECT_EQ(placed.size(), 2u);
        // The count is checked with EXPECT because ASSERT cannot return from a lambda that yields
        // a value. The impossible point keeps front() from being called on an empty list.
        if (placed.empty()) return CoreGraphics::CGPoint{-1, -1};
        const auto* position = placed.front().modifier<DeclarativeUI::PositionModifier>();
        return CoreGraphics::CGPoint{position->x, position->y};
    };
    EXPECT_NEAR(firstGlowCentre().x, 66, 0.5);
    EXPECT_NEAR(firstGlowCentre().y, 318, 0.5);
    host.setDate(at(1005));
    host.update();
    // Five seconds later the glow has made a quarter turn: 150 - 0.05 * 600 = 120 and 288 - 0.28 *
    // 300 = 204.
    EXPECT_NEAR(firstGlowCentre().x, 120, 0.5);
    EXPECT_NEAR(firstGlowCentre().y, 204, 0.5);
}

}  // namespace
}  // namespace VurizUI
