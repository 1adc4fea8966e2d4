/*
 * Turns elapsed time into animated values, groups animations into per-thread transactions and
 * drives repeated frame callbacks. An animation maps elapsed seconds to progress through a timing
 * curve or a spring formula, and valueAt mixes its end values or keyframes by that progress.
 * Transactions form a stack: noteAnimation records end times in the innermost frame, and commit
 * passes them to the enclosing frame before queuing the completion block. The current time is read
 * from the main queue's scheduler, the same queue that runs completions and display link ticks.
 */
#include "UIKit/CAAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Dispatch/MainQueue.h"
#include "UIKit/UITraitCollection.h"

namespace UIKit {

namespace {

// t is not clamped, so a spring that overshoots extrapolates: mix(0, 10, 1.2) gives 12.
double mix(double a, double b, double t) { return a + (b - a) * t; }

// std::visit in interpolate needs an overload here for each type AnimatableValue can hold, so a
// new type there needs one here too.
struct Interpolator {
    double t;
    AnimatableValue operator()(double a, double b) const { return mix(a, b, t); }
    AnimatableValue operator()(CoreGraphics::CGPoint a, CoreGraphics::CGPoint b) const {
        return CoreGraphics::CGPoint{mix(a.x, b.x, t), mix(a.y, b.y, t)};
    }
    AnimatableValue operator()(CoreGraphics::CGSize a, CoreGraphics::CGSize b) const {
        return CoreGraphics::CGSize{mix(a.width, b.width, t), mix(a.height, b.height, t)};
    }
    AnimatableValue operator()(const CoreGraphics::CGRect& a, const CoreGraphics::CGRect& b) const {
        return CoreGraphics::CGRect(mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
                                    mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t));
    }
    // Both colors are resolved with the traits current at this call, so the result is a fixed RGBA
    // color even at t = 0 or 1.
    AnimatableValue operator()(const UIColor& a, const UIColor& b) const {
        const auto traits = UITraitCollection::current();
        const auto x = a.rgba(traits), y = b.rgba(traits);
        return UIColor(mix(x.red, y.red, t), mix(x.green, y.green, t), mix(x.blue, y.blue, t),
                       mix(x.alpha, y.alpha, t));
    }
    // The six entries are mixed one by one, without splitting out rotation or scale. Halfway from
    // the identity to a half turn, a and d are both 0.
    AnimatableValue operator()(const CoreGraphics::CGAffineTransform& a,
                               const CoreGraphics::CGAffineTransform& b) const {
        return CoreGraphics::CGAffineTransform{mix(a.a, b.a, t), mix(a.b, b.b, t),   mix(a.c, b.c, t),
                                               mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
    }
};

// One open transaction on this thread.
struct TransactionFrame {
    std::function<void()> completion;
    bool disableActions = false;
    double duration = 0.25;
    // Negative infinity means no finite end was noted: the first real end wins the max, and the
    // completion delay comes out as 0.
    double latestEnd = -std::numeric_limits<double>::infinity();
    // Set once an animation without end is noted; the completion block is then not scheduled at
    // all.
    bool endless = false;
    bool implicit = false;
    // For the implicit transaction: alive while the work that closes it is queued.
    std::weak_ptr<void> closer;
};

// The innermost frame is last. An implicit frame is opened only on an empty stack, so it can only
// be the first element.
thread_local std::vector<TransactionFrame> transactions;

// Queues the block for the latest end noted: with latestEnd 5.25 and the clock at 5.0 it waits
// 0.25 seconds. When nothing is left to wait for, the block still goes through the queue and does
// not run inside commit.
void scheduleCompletion(const TransactionFrame& frame) {
    if (!frame.completion || frame.endless) return;
    const double delay = std::max(0.0, frame.latestEnd - CACurrentMediaTime());
    if (delay > 0) {
        Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(delay), frame.completion);
    } else {
        Dispatch::MainQueue::shared()->async(frame.completion);
    }
}

// Drops an implicit transaction whose closing work was thrown away with the main queue's work (a
// test's queue reset), so it cannot swallow later transactions.
void dropStaleImplicit() {
    if (!transactions.empty() && transactions.front().implicit && transactions.front().closer.expired()) {
        transactions.erase(transactions.begin());
    }
}

// Returns the innermost frame, opening an implicit transaction (closed at the next turn) when none.
TransactionFrame& currentFrame() {
    dropStaleImplicit();
    if (transactions.empty()) {
        // After this function returns, the queued block holds the only strong reference to the
        // token, so closer expires once that block is destroyed, whether it ran or not.
        auto token = std::make_shared<int>(0);
        transactions.push_back({.implicit = true, .closer = token});
        Dispatch::MainQueue::shared()->async([token] {
            // Close the implicit transaction together with anything left open above it.
            while (!transactions.empty()) {
                // Read before commit, which pops the frame.
                const bool wasImplicit = transactions.back().implicit;
                CATransaction::commit();
                if (wasImplicit) break;
            }
        });
    }
    // The reference is good only until the next push or pop on the stack.
    return transactions.back();
}

}  // namespace

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t) {
    // Values of different types cannot be mixed, so the result stays at the start value and jumps
    // to the end value at t = 1. Past this check std::get<T> below cannot throw.
    if (from.index() != to.index()) return t >= 1 ? to : from;
    return std::visit(
        [&](const auto& a) -> AnimatableValue {
            using T = std::decay_t<decltype(a)>;
            return Interpolator{t}(a, std::get<T>(to));
        },
        from);
}

double CACurrentMediaTime() {
    // Delays passed to asyncAfter are worked out from this clock, so begin and end times must be
    // expressed on it too.
    return Dispatch::toSeconds(Dispatch::MainQueue::shared()->scheduler()->now().time_since_epoch());
}

// ---- timing functions

CAMediaTimingFunction::CAMediaTimingFunction(Name name) : name_(name) {
    // Each name sets the two inner control points of a cubic Bezier running from (0, 0) to (1, 1).
    // For linear, x and y get the same control values, so y equals x.
    switch (name) {
        case Name::linear:
            c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
            break;
        case Name::easeIn:
            c1x_ = 0.42, c1y_ = 0, c2x_ = 1, c2y_ = 1;
            break;
        case Name::easeOut:
            c1x_ = 0, c1y_ = 0, c2x_ = 0.58, c2y_ = 1;
            break;
        case Name::easeInEaseOut:
            c1x_ = 0.42, c1y_ = 0, c2x_ = 0.58, c2y_ = 1;
            break;
        case Name::defaultCurve:
            c1x_ = 0.25, c1y_ = 0.1, c2x_ = 0.25, c2y_ = 1;
            break;
    }
}

// The x controls are clamped because the bisection in evaluate needs x(s) to keep rising. The y
// controls stay free, so a curve may leave the range 0 to 1.
CAMediaTimingFunction::CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : c1x_(std::clamp(c1x, 0.0, 1.0)), c1y_(c1y), c2x_(std::clamp(c2x, 0.0, 1.0)), c2y_(c2y) {}

double CAMediaTimingFunction::evaluate(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    auto bezier = [](double p1, double p2, double s) {
        const double u = 1 - s;
        // The end points are 0 and 1, so the term for the first one drops out.
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // x(s) is monotonic for control x in 0...1: bisect for the parameter whose x is t.
    double lo = 0, hi = 1, s = t;
    // Sixty halvings narrow the bracket to 2^-60. For easeInEaseOut at t = 0.5 the search settles
    // at s = 0.5, where y is also 0.5.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (bezier(c1x_, c2x_, s) < t) {
            lo = s;
        } else {
            hi = s;
        }
    }
    return bezier(c1y_, c2y_, s);
}

// ---- animations

CAAnimation::~CAAnimation() = default;

// A duration of 0.5 with repeatCount 3 and autoreverses lasts 3 seconds. A count of 0 or less
// plays once. Infinity is handled first, since multiplying it by a zero duration would give NaN.
double CAAnimation::activeDuration() const {
    if (std::isinf(repeatCount_)) return std::numeric_limits<double>::infinity();
    const double repeats = repeatCount_ > 0 ? repeatCount_ : 1;
    return std::max(0.0, duration_) * repeats * (autoreverses_ ? 2 : 1);
}

double CAAnimation::progress(double elapsed) const {
    const CAMediaTimingFunction curve =
        timingFunction_.value_or(CAMediaTimingFunction(CAMediaTimingFunction::Name::linear));
    // A zero or negative length counts as finished, which also keeps fmod and the division below
    // away from zero.
    if (duration_ <= 0) return 1;
    const double total = activeDuration();
    if (elapsed <= 0) return curve.evaluate(0);
    if (elapsed >= total) {
        // After the end: where the last cycle stopped.
        return autoreverses_ ? curve.evaluate(0) : curve.evaluate(1);
    }
    // With autoreverses one cycle is out and back. For duration 2 and elapsed 3, the cycle is 4
    // and local 3 folds back to 1, so the curve is read at 0.5.
    const double cycle = autoreverses_ ? 2 * duration_ : duration_;
    double local = std::fmod(elapsed, cycle);
    if (autoreverses_ && local > duration_) local = cycle - local;
    return curve.evaluate(local / duration_);
}

std::optional<AnimatableValue> CABasicAnimation::valueAt(double elapsed) const {
    // Without both ends there is nothing to mix; CALayer::presentationValue then goes on to an
    // older animation.
    if (!from_ || !to_) return std::nullopt;
    return interpolate(*from_, *to_, progress(elapsed));
}

std::optional<AnimatableValue> CAKeyframeAnimation::valueAt(double elapsed) const {
    if (values_.empty()) return std::nullopt;
    if (values_.size() == 1) return values_.front();
    const double t = progress(elapsed);
    const std::size_t n = values_.size();
    auto timeOf = [&](std::size_t i) {
        // Key times count only when there is one for each value. Otherwise the values are spread
        // evenly, so three fall at 0, 0.5 and 1; n is at least 2 here, so n - 1 is not zero.
        if (keyTimes_ && keyTimes_->size() == n) return (*keyTimes_)[i];
        return static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (t <= timeOf(0)) return values_.front();
    for (std::size_t i = 1; i < n; ++i) {
        const double a = timeOf(i - 1), b = timeOf(i);
        // With times 0, 0.5 and 1, t = 0.75 falls halfway through the second segment. The b > a
        // test prevents division by a segment of no width.
        if (t <= b) return interpolate(values_[i - 1], values_[i], b > a ? (t - a) / (b - a) : 1);
    }
    // Reached when progress lies past the last key time.
    return values_.back();
}

// Works from duration, damping ratio and initial velocity alone; the timing curve, repeat count
// and autoreverse setting are not read.
double CASpringAnimation::progress(double elapsed) const {
    if (duration() <= 0 || elapsed >= duration()) return 1;
    if (elapsed <= 0) return 0;
    // A unit step of a damped oscillator whose envelope has fallen to 0.1% at the duration.
    const double zeta = std::clamp(dampingRatio_, 0.01, 1.0);
    // Chosen so that exp(-zeta * omega * duration) is 1/1000. The lower clamp on zeta keeps this
    // finite.
    const double omega = std::log(1000.0) / (zeta * duration());
    // The formulas below follow the remaining distance, 1 - progress, which shrinks as progress
    // grows, hence the opposite sign.
    const double v0 = -initialVelocity_;
    const double t = elapsed;
    // Critical damping needs its own formula, because wd would be 0 and the last line divides by
    // it.
    if (zeta >= 1) { return 1 - std::exp(-omega * t) * (1 + (v0 + omega) * t); }
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * t);
    return 1 - envelope * (std::cos(wd * t) + ((zeta * omega + v0) / wd) * std::sin(wd * t));
}

// The child list is copied as it is, without calling copy() on each child as setAnimations does.
CAAnimationGroup::CAAnimationGroup(const CAAnimationGroup& other)
    : CAAnimation(other), animations_(other.animations_) {}

std::unique_ptr<CAAnimation> CAAnimationGroup::copy() const { return std::make_unique<CAAnimationGroup>(*this); }

// Stores copies, so later changes to the caller's animations do not reach the group. Null entries
// are skipped. The old children go first, so the arguments must not point to children that only
// this group keeps alive.
void CAAnimationGroup::setAnimations(const std::vector<const CAAnimation*>& animations) {
    animations_.clear();
    for (const CAAnimation* a : animations) {
        if (a) animations_.push_back(a->copy());
    }
}

// ---- transactions

void CATransaction::begin() {
    dropStaleImplicit();
    // A nested transaction takes over the enclosing duration, but disableActions starts as false
    // again.
    const double duration = transactions.empty() ? 0.25 : transactions.back().duration;
    transactions.push_back({.duration = duration});
}

// Without an open transaction this does nothing. The frame is popped first, so transactions.back()
// below is the enclosing one.
void CATransaction::commit() {
    if (transactions.empty()) return;
    TransactionFrame frame = std::move(transactions.back());
    transactions.pop_back();
    if (!transactions.empty()) {
        // An enclosing transaction waits for what this one started too.
        auto& outer = transactions.back();
        outer.latestEnd = std::max(outer.latestEnd, frame.latestEnd);
        outer.endless = outer.endless || frame.endless;
    }
    scheduleCompletion(frame);
}

void CATransaction::setCompletionBlock(std::function<void()> block) { currentFrame().completion = std::move(block); }

// The getters do not open an implicit transaction, while the setters and noteAnimation do so
// through currentFrame.
bool CATransaction::disableActions() { return !transactions.empty() && transactions.back().disableActions; }

void CATransaction::setDisableActions(bool disable) { currentFrame().disableActions = disable; }

double CATransaction::animationDuration() { return transactions.empty() ? 0.25 : transactions.back().duration; }

void CATransaction::setAnimationDuration(double seconds) { currentFrame().duration = seconds; }

// end is a point in time on the CACurrentMediaTime clock, not a length.
void CATransaction::noteAnimation(double end) {
    TransactionFrame& frame = currentFrame();
    if (std::isinf(end)) {
        frame.endless = true;
    } else {
        frame.latestEnd = std::max(frame.latestEnd, end);
    }
}

// ---- display link

std::shared_ptr<CADisplayLink> CADisplayLink::create(Action action) {
    return std::make_shared<CADisplayLink>(std::move(action));
}

double CADisplayLink::duration() const {
    // Rates of 0 or less mean 60, and higher rates are capped at 60.
    const int fps = preferredFramesPerSecond_ > 0 ? std::min(preferredFramesPerSecond_, 60) : 60;
    return 1.0 / fps;
}

void CADisplayLink::addToMainRunLoop() {
    if (added_ || !valid_) return;
    added_ = true;
    timestamp_ = CACurrentMediaTime();
    scheduleNext();
}

// Dropping the action also frees whatever it captured, possibly the link itself. A tick already
// queued still runs, but returns at its valid_ check.
void CADisplayLink::invalidate() {
    valid_ = false;
    action_ = nullptr;
}

void CADisplayLink::scheduleNext() {
    // The run loop keeps the link alive until it is invalidated.
    Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(duration()), [self = shared_from_this()] {
        if (!self->valid_) return;
        // The timestamp moves on while the link is paused; only the action is skipped.
        self->timestamp_ = CACurrentMediaTime();
        if (!self->paused_ && self->action_) {
            auto action = self->action_;  // the action may invalidate the link
            action(*self);
        }
        // Checked again because the action may have invalidated the link. The next delay is
        // counted from here, after the action has returned.
        if (self->valid_) self->scheduleNext();
    });
}

}  // namespace UIKit
