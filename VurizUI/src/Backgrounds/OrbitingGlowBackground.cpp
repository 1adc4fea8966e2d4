/*
 * Draws two blurred, tilted ellipses that circle a common centre, or a single still spotlight. The
 * body keeps its start date in view state, and a timeline supplies the current date. orbitAngle
 * turns the elapsed time into an angle, from which glow1 and glow2 compute position, size, tilt
 * and opacity for drawing.
 */
#include "VurizUI/Backgrounds/OrbitingGlowBackground.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/TimelineView.h"
#include "DeclarativeUI/Views.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITraitCollection.h"

namespace VurizUI {

using namespace DeclarativeUI;
using CoreGraphics::CGPoint;

namespace {

bool orbitingGlowSnapshotTesting() { return std::getenv("SNAPSHOT_TESTING") != nullptr; }

// Rotates the offset (dx, dy) from the orbit's centre by theta (clockwise on screen).
CGPoint orbitingGlowOnOrbit(CoreGraphics::CGSize size, double dx, double dy, double theta) {
    // The centre lies slightly above the middle. With y pointing down, a quarter turn takes the
    // offset (10, 0) to (0, 10), directly below the centre.
    const double cx = 0.5 * size.width, cy = 0.48 * size.height;
    return {cx + dx * std::cos(theta) - dy * std::sin(theta), cy + dx * std::sin(theta) + dy * std::cos(theta)};
}

}  // namespace

double OrbitingGlowBackground::orbitAngle(double elapsed) {
    // A NaN or infinite time would otherwise spread through sine and cosine into the positions.
    if (!std::isfinite(elapsed)) return 0;
    // One full turn per orbitSeconds. The angle keeps growing past a turn, which is harmless
    // because sine and cosine repeat.
    return elapsed / orbitSeconds * 2 * std::numbers::pi;
}

OrbitingGlowBackground::Glow OrbitingGlowBackground::glow1(double theta) const {
    const double w = size.width, h = size.height;
    if (mode.isSpotlight()) {
        // A centred circle 24 points from each side: a width of 390 gives a diameter of 342, and
        // widths under 48 give 0. The angle plays no part here.
        const double d = std::max(w - 48, 0.0);
        return {{0.5 * w, 0.5 * h}, {d, d}, 15, 1};
    }
    return {orbitingGlowOnOrbit(size, -0.28 * w, 0.05 * h, theta), {0.74 * w, 0.39 * h}, 15, 1};
}

// In spotlight mode this glow is made fully transparent instead of being left out, so the body
// draws the same two layers in both modes.
OrbitingGlowBackground::Glow OrbitingGlowBackground::glow2(double theta) const {
    const double w = size.width, h = size.height;
    return {orbitingGlowOnOrbit(size, 0.29 * w, -0.08 * h, theta),
            {0.82 * w, 0.38 * h},
            75,
            mode.isSpotlight() ? 0.0 : 1.0};
}

bool OrbitingGlowBackground::isStill(bool reduceMotion) const {
    return mode.isSpotlight() || reduceMotion || orbitingGlowSnapshotTesting();
}

View OrbitingGlowBackground::body(Context& context) const {
    const bool reduceMotion = context.environment().accessibilityReduceMotion;
    // Started on the host's clock, the one the timeline's entries come from.
    State<Foundation::Date> startedAt = context.state(context.now());
    // The timeline's closure runs after this call has returned, so it captures a copy and not
    // this.
    const OrbitingGlowBackground self = *this;
    const Foundation::Date start = startedAt.get();
    const bool still = isStill(reduceMotion);
    // Asks for about 30 frames a second, and is paused when nothing moves.
    return TimelineView(TimelineSchedule::animation(1.0 / 30, still),
                        [self, start, reduceMotion](const TimelineContext& c) {
                            // Spotlight is not tested here although it pauses the timeline: its
                            // first glow ignores the angle and its second is invisible. Frozen
                            // glows stay at angle 0, the starting position.
                            const bool frozen = reduceMotion || orbitingGlowSnapshotTesting();
                            const double theta = orbitAngle(frozen ? 0 : c.date.timeIntervalSince(start));
                            const auto draw = [](const Glow& g, Color first, Color second) {
                                return Ellipse()
                                    .fill(ShapeStyle(LinearGradient{Gradient({first, second}), UnitPoint::leading(),
                                                                    UnitPoint::trailing()}))
                                    .frame(g.frame.width, g.frame.height)
                                    .rotationEffect(Angle::degrees(g.rotationDegrees))
                                    .position(g.centre.x, g.centre.y)
                                    .opacity(g.opacity);
                            };
                            const bool spot = self.mode.isSpotlight();
                            // Dereferencing spotlightColor relies on isSpotlight() being true only
                            // when a colour is set. Both gradient ends get that colour, so the
                            // spotlight is a flat fill.
                            const Color first1 = spot ? self.mode.spotlightColor->color()
                                                      : VurizDesignTokens::VurizColor::light29C195Dark168A6A().color();
                            const Color second1 = spot ? self.mode.spotlightColor->color()
                                                       : VurizDesignTokens::VurizColor::light8BE4CCDark29C195().color();
                            const Color blue(UIKit::UIColor(0.059, 0.478, 0.996, 1));
                            // In dark mode this equals the other stop, so the second glow is one
                            // even blue; only light mode shows a gradient.
                            const Color lightBlue(UIKit::UIColor::dynamic([](const UIKit::UITraitCollection& t) {
                                return t.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark
                                           ? UIKit::UIColor(0.059, 0.478, 0.996, 1)
                                           : UIKit::UIColor(0, 0.58, 1, 1);
                            }));
                            // The blur is applied to the whole stack, so the two glows melt into
                            // each other where they overlap.
                            return ZStack(Alignment::center(), {draw(self.glow1(theta), first1, second1),
                                                                draw(self.glow2(theta), blue, lightBlue)})
                                .blur(self.blurRadius());
                        })
        .allowsHitTesting(false);
}

}  // namespace VurizUI
