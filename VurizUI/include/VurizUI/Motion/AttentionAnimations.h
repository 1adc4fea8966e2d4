// Attention animations: run an action on the first appearance only, spin forever, pop in scale,
// wiggle when a value changes, and rock gently while something is unsettled.
//
// Each keeps its moving state in view state (per view identity). The pop and the wiggle run short
// timed sequences on the main queue (their delays follow the main queue's scheduler, so tests drive
// them with a manual one); a request that arrives while a sequence runs is dropped, not queued. The
// rocking motion is a timeline of animation frames, still under Reduce Motion or snapshot testing.
// Animations are recorded with their curves (see DeclarativeUI/Animation.h). Main thread only.
//   View badge = ViewExt::wiggle(ViewExt::scalePop(icon, isNew, 1.2), errorCount);
#pragma once

#include <functional>
#include <optional>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Clock.h"

namespace VurizUI {

// The wiggle's angles, in degrees, each held 0.07 s before the return to rest over 0.15 s.
inline constexpr double kWiggleAngles[] = {4, -4, 3, -3, 2, -2};

// Where a rocking view stands at one frame.
struct RockingTransform {
    double scale = 1;
    double angleDegrees = 0;
    friend bool operator==(const RockingTransform&, const RockingTransform&) = default;
};

// Returns the rocking pose `seconds` after the view was created: a 5 s swing of ±3° whose scale dips
// to 0.98 mid-swing; scale 1 and 0° when settled; scale 1 and a still −2° tilt when the view is still
// (Reduce Motion or snapshot testing) and not settled.
RockingTransform rockingTransform(double seconds, bool isSettled, bool isStill);

namespace detail {
// Starts the wiggle sequence unless one runs.
void startWiggle(const DeclarativeUI::State<DeclarativeUI::Angle>& rotation,
                 const DeclarativeUI::State<std::optional<DeclarativeUI::Animation>>& rotationAnimation,
                 const DeclarativeUI::State<bool>& isWiggling);
}  // namespace detail

// Rotates its content by `_rotation` with `_rotationAnimation`; every change of `trigger` starts a
// wiggle.
template <class Trigger>
struct WiggleModifier {
    Trigger trigger;

    DeclarativeUI::View body(const DeclarativeUI::View& content, DeclarativeUI::Context& context) const {
        using namespace DeclarativeUI;
        const State<Angle> rotation = context.state(Angle{});
        const State<std::optional<Animation>> rotationAnimation = context.state(std::optional<Animation>());
        const State<bool> isWiggling = context.state(false);
        return content.rotationEffect(rotation.get())
            .animation(rotationAnimation.get(), rotation.get())
            .template onChange<Trigger>(trigger,
                                        [rotation, rotationAnimation, isWiggling](const Trigger&, const Trigger&) {
                                            detail::startWiggle(rotation, rotationAnimation, isWiggling);
                                        });
    }
};

namespace ViewExt {

// Calls `perform` the first time the view appears; later appearances do nothing.
DeclarativeUI::View onFirstAppear(const DeclarativeUI::View& view, std::function<void()> perform);

// Turns the view about its centre once per `duration` seconds, linearly and without end, from its
// appearance.
DeclarativeUI::View rotateForever(const DeclarativeUI::View& view, double duration);

// Pops the view to `peakScale` and back (stiff spring up, 0.02 s, softer spring down, 0.45 s rest)
// on appearance when `isActive`, and whenever `isActive` turns true.
DeclarativeUI::View scalePop(const DeclarativeUI::View& view, bool isActive, DeclarativeUI::CGFloat peakScale);

// Wiggles the view (4°, −4°, 3°, −3°, 2°, −2°, 0.07 s each, then back to 0° over 0.15 s) whenever
// `trigger` changes.
template <class Trigger>
DeclarativeUI::View wiggle(const DeclarativeUI::View& view, const Trigger& trigger) {
    return view.modifier(WiggleModifier<Trigger>{trigger});
}

// Rocks the view (scaled, then rotated about its centre) unless `isSettled`; the swing is timed from
// the moment the view was created, on `clock`.
DeclarativeUI::View rockingMotion(const DeclarativeUI::View& view, bool isSettled,
                                  const Foundation::Clock& clock = Foundation::Clock::system());

}  // namespace ViewExt

}  // namespace VurizUI
