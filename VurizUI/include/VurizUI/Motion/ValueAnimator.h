// ValueAnimator: moves one number from where it is to a target over a duration, in step with the
// display, and hands every intermediate value to a callback that applies it.
//
// A reference object made with `make`; main-thread only. Time is the media clock (the clock the
// display link runs on: the main queue's scheduler, the manual one in tests). All running animators
// share one display link, which exists exactly while at least one of them runs; the list of running
// animators holds them strongly, so an animator keeps running after its owner lets go of it, until it
// finishes or is stopped (callbacks that outlive their owner should capture it weakly). A running
// animator is listed once: starting it again retargets it.
//   auto animator = VurizUI::ValueAnimator::make(0);
//   animator->animate(100, 0.3, VurizUI::ValueAnimator::Interpolation::easeOut(),
//                     [weakView](CGFloat value, bool finished) { ... });
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CoreGraphics/CGGeometry.h"

namespace UIKit {
class CADisplayLink;
}

namespace VurizUI {

class ValueAnimator : public std::enable_shared_from_this<ValueAnimator> {
    struct Passkey {};

public:
    using CGFloat = CoreGraphics::CGFloat;
    // Receives a value and whether it is the last one of the animation.
    using Callback = std::function<void(CGFloat value, bool finished)>;

    // How elapsed time (t from 0 to 1) becomes progress.
    class Interpolation {
    public:
        // Progress is t raised to the power `value`.
        static Interpolation exponential(CGFloat value) { return Interpolation(Kind::exponential, value); }
        // Progress is t.
        static Interpolation linear() { return Interpolation(Kind::linear, 1); }
        // Progress is t raised to the power 1.2: a slow start.
        static Interpolation easeIn() { return Interpolation(Kind::easeIn, 1.2); }
        // Progress is t raised to the power 1/1.2: a slow end.
        static Interpolation easeOut() { return Interpolation(Kind::easeOut, 1 / 1.2); }

        bool isExponential() const { return kind_ == Kind::exponential; }
        bool isLinear() const { return kind_ == Kind::linear; }
        bool isEaseIn() const { return kind_ == Kind::easeIn; }
        bool isEaseOut() const { return kind_ == Kind::easeOut; }
        // Returns the exponent applied to t.
        CGFloat exponent() const { return exponent_; }
        // Returns the shaped progress at `t`.
        CGFloat apply(CGFloat t) const;

        friend bool operator==(const Interpolation&, const Interpolation&) = default;

    private:
        enum class Kind { exponential, linear, easeIn, easeOut };
        Interpolation(Kind kind, CGFloat exponent) : kind_(kind), exponent_(exponent) {}
        Kind kind_;
        CGFloat exponent_;
    };

    // Makes an idle animator standing at `value`.
    static std::shared_ptr<ValueAnimator> make(CGFloat value);
    ValueAnimator(Passkey, CGFloat value);

    // When the current animation began and ends, in media-clock seconds.
    double startDate() const { return startDate_; }
    double endDate() const { return endDate_; }
    CGFloat startValue() const { return startValue_; }
    CGFloat endValue() const { return endValue_; }
    const Interpolation& interpolation() const { return interpolation_; }
    bool hasCallback() const { return static_cast<bool>(callbackBlock_); }

    // Returns the value at this moment. An animation of 0.01 s or less (and an idle animator) is at
    // its target; reading after the end also settles the start value on the target.
    CGFloat currentValue();
    // Starts (or retargets) an animation from the current value to `target` over `duration` seconds.
    // The previous callback is dropped without a last call.
    void animate(CGFloat target, double duration, Interpolation interpolation, Callback callback);
    // Ends the animation at once, without a callback, and settles on the target, which it returns.
    CGFloat stop();

    // The running animators, in the order their animations started.
    static const std::vector<std::shared_ptr<ValueAnimator>>& animators();
    // The shared display link, or null while nothing runs.
    static const std::shared_ptr<UIKit::CADisplayLink>& displayLink();
    // Runs one frame: every running animator gets its value; a finished one leaves the list first.
    static void onDisplayLink();
    // Stops every animator and the display link (tests: nothing carries over to the next test).
    static void resetForTesting();

private:
    // Takes the animator off the running list and drops its callback.
    void detach();
    static void updateDisplayLink();

    double startDate_;
    double endDate_;
    CGFloat startValue_;
    CGFloat endValue_;
    Interpolation interpolation_ = Interpolation::linear();
    Callback callbackBlock_;
};

}  // namespace VurizUI
