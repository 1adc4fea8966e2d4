// Core Animation records: timing functions, basic and spring animations, groups, transitions, the
// transaction that batches them, and the media clock they run on.
//
// Animations never move model values: a layer keeps what was set, and an animation added to it
// describes how it got there (key path, from and to values, timing). Time is the main queue's
// scheduler, so a test with `Dispatch::MainQueueTestScope` moves it by hand: `CACurrentMediaTime()`
// reads it, an animation's `valueAt(t)` gives its in-flight value, and a finished animation is taken
// off its layer (unless it asked to stay) when the clock passes its end. `CATransaction` groups the
// animations added between `begin()` and `commit()`; its completion block runs on the main queue
// once the longest of them has ended (at the next turn when none was added). Main-thread only.
//   UIKit::CABasicAnimation spin("transform.rotation.z");
//   spin.setFromValue(0.0); spin.setToValue(2 * M_PI); spin.setDuration(1);
//   spin.setRepeatCount(INFINITY); layer->add(spin, "spin");
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGPath.h"
#include "UIKit/UIColor.h"

namespace UIKit {

// A value an animation moves between.
using AnimatableValue = std::variant<double, CoreGraphics::CGPoint, CoreGraphics::CGSize, CoreGraphics::CGRect, UIColor,
                                     CoreGraphics::CGAffineTransform>;

// Returns the value a fraction `t` of the way from `from` to `to` (t may leave 0...1, as springs
// overshoot). Values of different kinds jump at t = 1. Colours are mixed in the calling thread's
// current trait collection; transforms component-wise.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t);

// Returns the current media time: seconds on the main queue's scheduler.
double CACurrentMediaTime();

// A timing curve: a cubic bezier from (0, 0) to (1, 1) with two control points.
class CAMediaTimingFunction {
public:
    // The named curves.
    enum class Name {
        linear,         // constant speed
        easeIn,         // slow start
        easeOut,        // slow end
        easeInEaseOut,  // slow start and end
        defaultCurve,   // the system's default (a gentle ease in and out)
    };
    explicit CAMediaTimingFunction(Name name = Name::defaultCurve);
    CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y);

    // Returns the curve's progress (y) at time fraction `t` (x, clamped to 0...1).
    double evaluate(double t) const;
    // Returns the control points c1x, c1y, c2x, c2y.
    std::vector<double> controlPoints() const { return {c1x_, c1y_, c2x_, c2y_}; }
    // Returns the name the curve was made from, if any.
    std::optional<Name> name() const { return name_; }

    friend bool operator==(const CAMediaTimingFunction&, const CAMediaTimingFunction&) = default;

private:
    double c1x_, c1y_, c2x_, c2y_;
    std::optional<Name> name_;
};

// What an animation shows outside its active time.
enum class CAMediaTimingFillMode {
    removed,    // the model value
    forwards,   // the final value after the end
    backwards,  // the first value before the start
    both,       // both of the above
};

class CAAnimation {
public:
    virtual ~CAAnimation();
    // Returns a copy of this animation (layers keep copies).
    virtual std::unique_ptr<CAAnimation> copy() const = 0;
    // Returns the class name ("CABasicAnimation", ...).
    virtual std::string className() const = 0;

    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // The start in media time; 0 means "when added to a layer".
    double beginTime() const { return beginTime_; }
    void setBeginTime(double t) { beginTime_ = t; }
    // Number of repetitions; infinity repeats for ever.
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    const std::optional<CAMediaTimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::optional<CAMediaTimingFunction> f) { timingFunction_ = std::move(f); }
    // Whether the layer drops the animation when it ends (true by default).
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    CAMediaTimingFillMode fillMode() const { return fillMode_; }
    void setFillMode(CAMediaTimingFillMode mode) { fillMode_ = mode; }
    // Called on the main queue when the animation ends: `true` when it ran to its end, `false` when
    // it was removed first.
    void setDidStop(std::function<void(bool finished)> handler) { didStop_ = std::move(handler); }
    const std::function<void(bool)>& didStop() const { return didStop_; }

    // Returns the total active time: duration × repeat count (× 2 when autoreversing); infinity
    // for endless animations.
    double activeDuration() const;
    // Returns the eased progress 0...1 (or beyond, for springs) at `elapsed` seconds after the
    // begin time, following repeats and autoreversal; the end value once finished.
    virtual double progress(double elapsed) const;

private:
    double duration_ = 0.25;
    double beginTime_ = 0;
    double repeatCount_ = 1;
    bool autoreverses_ = false;
    std::optional<CAMediaTimingFunction> timingFunction_;
    bool removedOnCompletion_ = true;
    CAMediaTimingFillMode fillMode_ = CAMediaTimingFillMode::removed;
    std::function<void(bool)> didStop_;
};

// Animates one key path from one value to another.
class CABasicAnimation : public CAAnimation {
public:
    explicit CABasicAnimation(std::string keyPath = {}) : keyPath_(std::move(keyPath)) {}
    std::unique_ptr<CAAnimation> copy() const override { return std::make_unique<CABasicAnimation>(*this); }
    std::string className() const override { return "CABasicAnimation"; }

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    const std::optional<AnimatableValue>& fromValue() const { return from_; }
    void setFromValue(std::optional<AnimatableValue> v) { from_ = std::move(v); }
    const std::optional<AnimatableValue>& toValue() const { return to_; }
    void setToValue(std::optional<AnimatableValue> v) { to_ = std::move(v); }

    // Returns the in-flight value `elapsed` seconds after the begin time; none without both values.
    std::optional<AnimatableValue> valueAt(double elapsed) const;

private:
    std::string keyPath_;
    std::optional<AnimatableValue> from_;
    std::optional<AnimatableValue> to_;
};

// Animates one key path through keyframe values, or along a path (for point key paths).
class CAKeyframeAnimation : public CAAnimation {
public:
    explicit CAKeyframeAnimation(std::string keyPath = {}) : keyPath_(std::move(keyPath)) {}
    std::unique_ptr<CAAnimation> copy() const override { return std::make_unique<CAKeyframeAnimation>(*this); }
    std::string className() const override { return "CAKeyframeAnimation"; }

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    // The path a point moves along (recorded; `valueAt` follows the values).
    const std::optional<CoreGraphics::CGPath>& path() const { return path_; }
    void setPath(std::optional<CoreGraphics::CGPath> path) { path_ = std::move(path); }
    const std::vector<AnimatableValue>& values() const { return values_; }
    void setValues(std::vector<AnimatableValue> values) { values_ = std::move(values); }
    // The time fraction of each value (evenly spaced when none).
    const std::optional<std::vector<double>>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::optional<std::vector<double>> times) { keyTimes_ = std::move(times); }

    // Returns the in-flight value `elapsed` seconds after the begin time; none without values.
    std::optional<AnimatableValue> valueAt(double elapsed) const;

private:
    std::string keyPath_;
    std::optional<CoreGraphics::CGPath> path_;
    std::vector<AnimatableValue> values_;
    std::optional<std::vector<double>> keyTimes_;
};

// A basic animation whose progress follows a damped spring settling within the duration.
class CASpringAnimation : public CABasicAnimation {
public:
    explicit CASpringAnimation(std::string keyPath = {}) : CABasicAnimation(std::move(keyPath)) {}
    std::unique_ptr<CAAnimation> copy() const override { return std::make_unique<CASpringAnimation>(*this); }
    std::string className() const override { return "CASpringAnimation"; }

    // 1: no overshoot; below 1: oscillates.
    double dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(double ratio) { dampingRatio_ = ratio; }
    // The start velocity in units of the whole change per second.
    double initialVelocity() const { return initialVelocity_; }
    void setInitialVelocity(double v) { initialVelocity_ = v; }
    double progress(double elapsed) const override;

private:
    double dampingRatio_ = 1;
    double initialVelocity_ = 0;
};

// Several animations run together over the group's own duration.
class CAAnimationGroup : public CAAnimation {
public:
    std::unique_ptr<CAAnimation> copy() const override;
    std::string className() const override { return "CAAnimationGroup"; }
    CAAnimationGroup() = default;
    CAAnimationGroup(const CAAnimationGroup& other);
    CAAnimationGroup& operator=(const CAAnimationGroup&) = delete;

    const std::vector<std::shared_ptr<const CAAnimation>>& animations() const { return animations_; }
    // Keeps copies of the animations.
    void setAnimations(const std::vector<const CAAnimation*>& animations);

private:
    std::vector<std::shared_ptr<const CAAnimation>> animations_;
};

// A transition of the whole layer's content (a fade, a push, ...).
class CATransition : public CAAnimation {
public:
    std::unique_ptr<CAAnimation> copy() const override { return std::make_unique<CATransition>(*this); }
    std::string className() const override { return "CATransition"; }
    // "fade" (default), "moveIn", "push" or "reveal".
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    // "fromLeft", "fromRight", "fromTop", "fromBottom", or empty.
    const std::string& subtype() const { return subtype_; }
    void setSubtype(std::string subtype) { subtype_ = std::move(subtype); }

private:
    std::string type_ = "fade";
    std::string subtype_;
};

// Batches layer changes and animations; nestable. Outside begin/commit an implicit transaction is
// open for the current turn and its completion runs as the explicit one's does.
class CATransaction {
public:
    static void begin();
    // Closes the innermost transaction and arranges its completion block.
    static void commit();
    // Sets the completion of the innermost transaction (the implicit one when none is open).
    static void setCompletionBlock(std::function<void()> block);
    // Whether implicit property animations are off in this transaction.
    static bool disableActions();
    static void setDisableActions(bool disable);
    // The duration view animations inside the transaction default to (0.25 by default).
    static double animationDuration();
    static void setAnimationDuration(double seconds);

    // Tells the open transactions that an animation ending at media time `end` was added (layers
    // call this).
    static void noteAnimation(double end);
};

// A timer that fires in step with the display (60 times a second by default) on the main queue.
class CADisplayLink : public std::enable_shared_from_this<CADisplayLink> {
public:
    using Action = std::function<void(CADisplayLink&)>;
    // Makes a link that calls `action` on every frame once added to the run loop.
    static std::shared_ptr<CADisplayLink> create(Action action);

    // Starts firing (on the main queue's clock). Adding twice does nothing.
    void addToMainRunLoop();
    // Stops for good and releases the action.
    void invalidate();
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    // Frames per second asked for; 0 means the display's rate (60).
    int preferredFramesPerSecond() const { return preferredFramesPerSecond_; }
    void setPreferredFramesPerSecond(int fps) { preferredFramesPerSecond_ = fps; }
    // The media time of the frame being shown, the next frame's, and the interval between frames.
    double timestamp() const { return timestamp_; }
    double targetTimestamp() const { return timestamp_ + duration(); }
    double duration() const;
    bool isValid() const { return valid_; }

    explicit CADisplayLink(Action action) : action_(std::move(action)) {}

private:
    void scheduleNext();
    Action action_;
    bool paused_ = false;
    bool valid_ = true;
    bool added_ = false;
    int preferredFramesPerSecond_ = 0;
    double timestamp_ = 0;
};

}  // namespace UIKit
