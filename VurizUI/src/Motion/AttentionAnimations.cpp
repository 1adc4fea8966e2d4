/*
 * Motions that draw attention to a view: endless rotation, a scale pop, a wiggle and a slow
 * rocking, plus a hook that runs work on first appearance. Most keep their progress in view state
 * and move on by setting it, with main queue delays chaining the steps of the pop and the wiggle.
 * Rocking instead computes its pose from the time elapsed at each timeline frame. Busy flags keep
 * a pop or a wiggle from starting again before it has ended.
 */
#include "VurizUI/Motion/AttentionAnimations.h"

#include <cmath>
#include <numbers>

#include "DeclarativeUI/TimelineView.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Runs `work` on the main queue `seconds` from now.
void after(double seconds, std::function<void()> work) {
    Dispatch::mainQueue()->asyncAfter(Dispatch::fromSeconds(seconds), std::move(work));
}

struct FirstAppearViewModifier {
    std::function<void()> perform;
    View body(const View& content, Context& context) const {
        const State<bool> hasAppeared = context.state(false);
        return content.onAppear([hasAppeared, perform = perform] {
            if (hasAppeared.get()) return;
            // Set before the work runs, so that an appearance caused by the work does not run it
            // again.
            hasAppeared.set(true);
            if (perform) perform();
        });
    }
};

struct RotateForeverViewModifier {
    double duration;
    View body(const View& content, Context& context) const {
        const State<bool> isAnimating = context.state(false);
        // Without autoreverse each turn restarts at 0, which looks the same as the full turn it
        // just ended, so the loop shows no seam.
        return content.rotationEffect(Angle{isAnimating.get() ? 2 * std::numbers::pi : 0})
            .animation(Animation::linear(duration).repeatForever(false), isAnimating.get())
            .onAppear([isAnimating] { isAnimating.set(true); });
    }
};

struct ScalePopModifier {
    bool isActive;
    CGFloat peakScale;

    View body(const View& content, Context& context) const {
        const State<CGFloat> scale = context.state(CGFloat(1));
        const State<bool> isPopping = context.state(false);
        auto pop = [scale, isPopping, peak = peakScale] {
            // Triggers during a pop are dropped, not queued. The flag clears 0.47 seconds after
            // the start: 0.02 until the return begins and 0.45 for it to settle.
            if (isPopping.get()) return;
            isPopping.set(true);
            withAnimation(Animation::interpolatingSpring(1, 900, 33, 0), [&] { scale.set(peak); });
            after(0.02, [scale, isPopping] {
                // Lower damping than on the way up, 18 against 33, makes the return overshoot more
                // and gives the pop its bounce.
                withAnimation(Animation::interpolatingSpring(1, 750, 18, 0), [&] { scale.set(1); });
                after(0.45, [isPopping] { isPopping.set(false); });
            });
        };
        return content.scaleEffect(scale.get())
            .onAppear([pop, active = isActive] {
                // Covers a view that is active from the start, for which there is no change to
                // observe.
                if (active) pop();
            })
            .onChange<bool>(isActive, [pop](const bool&, const bool& now) {
                if (now) pop();
            });
    }
};

// Sets the next wiggle angle, or returns to rest and ends the wiggle.
void wiggleStep(std::size_t step, const State<Angle>& rotation,
                const State<std::optional<Animation>>& rotationAnimation, const State<bool>& isWiggling) {
    constexpr std::size_t count = std::size(kWiggleAngles);
    if (step < count) {
        rotationAnimation.set(Animation::easeInOut(0.07));
        rotation.set(Angle::degrees(kWiggleAngles[step]));
        // The state handles are captured by copy, since the references passed in may be gone when
        // the delay ends. The delay equals the step's animation time, so each angle is reached
        // before the next is set.
        after(0.07, [=] { wiggleStep(step + 1, rotation, rotationAnimation, isWiggling); });
        return;
    }
    rotationAnimation.set(Animation::easeOut(0.15));
    rotation.set(Angle{});
    // The flag drops only once the view is back at rest. A whole wiggle thus takes 0.07 seconds
    // per angle plus 0.15.
    after(0.15, [isWiggling] { isWiggling.set(false); });
}

struct RockingMotionView {
    bool isSettled;
    View content;
    // Not owned: the clock given to rockingMotion must outlive the views made from it.
    const Foundation::Clock* clock;

    View body(Context& context) const {
        // Kept in state so that rebuilding the body does not restart the motion.
        const State<Foundation::Date> startedAt = context.state(clock->now());
        const bool still = context.environment().accessibilityReduceMotion || isSnapshotTesting();
        return TimelineView(
            TimelineSchedule::animation(1.0 / 30, isSettled || still),
            [content = content, settled = isSettled, still, start = startedAt.get()](const TimelineContext& frame) {
                const double t = still ? 0 : frame.date.timeIntervalSince(start);
                const RockingTransform pose = rockingTransform(t, settled, still);
                return content.scaleEffect(pose.scale).rotationEffect(Angle::degrees(pose.angleDegrees));
            });
    }
};

}  // namespace

// One swing takes 5 seconds. The scale follows the squared sine and so peaks twice per swing: at
// 1.25 seconds the pose is scale 1 and 3 degrees, at 2.5 it is 0.98 and 0 degrees, at 3.75 it is 1
// and -3 degrees. Settled wins over still for the angle, giving 0 rather than the fixed tilt of
// -2.
RockingTransform rockingTransform(double seconds, bool isSettled, bool isStill) {
    const double t = isStill ? 0 : seconds;
    const double s = std::sin(2 * std::numbers::pi * t / 5);
    const double scale = isSettled || isStill ? 1 : 0.98 + (1 - 0.98) * s * s;
    const double angle = isSettled ? 0 : (isStill ? -2 : 3 * s);
    return {scale, angle};
}

namespace detail {

void startWiggle(const State<Angle>& rotation, const State<std::optional<Animation>>& rotationAnimation,
                 const State<bool>& isWiggling) {
    // A call during a wiggle is ignored, as two chains would set the same angle in turn.
    if (isWiggling.get()) return;
    isWiggling.set(true);
    wiggleStep(0, rotation, rotationAnimation, isWiggling);
}

}  // namespace detail

namespace ViewExt {

View onFirstAppear(const View& view, std::function<void()> perform) {
    return view.modifier(FirstAppearViewModifier{std::move(perform)});
}

View rotateForever(const View& view, double duration) { return view.modifier(RotateForeverViewModifier{duration}); }

View scalePop(const View& view, bool isActive, CGFloat peakScale) {
    return view.modifier(ScalePopModifier{isActive, peakScale});
}

View rockingMotion(const View& view, bool isSettled, const Foundation::Clock& clock) {
    return RockingMotionView{isSettled, view, &clock};
}

}  // namespace ViewExt

}  // namespace VurizUI
