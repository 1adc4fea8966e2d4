/*
 * Works out how far an animation has come at a given moment, and keeps the transaction that state
 * changes run under. The methods that adjust an Animation return a changed copy, and progress maps
 * elapsed seconds to a fraction through delay, speed, repeats and curve. A spring has no set
 * length, so passDuration derives one from its decay, and both totalDuration and progress build on
 * that. withTransaction swaps the thread's current transaction around a body, and withAnimation
 * goes through it. The transition builders only fill in descriptions, which a view modifier then
 * carries.
 */
#include "DeclarativeUI/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DeclarativeUI {

namespace {
// One per thread, so work that a body hands to another thread does not see the body's transaction.
thread_local Transaction current;
}

namespace {

// A cubic Bézier easing from (0, 0) to (1, 1) through (x1, y1) and (x2, y2): the y at a given x.
double bezier(double x1, double y1, double x2, double y2, double x) {
    // One coordinate of the curve at parameter t. The end points are fixed at 0 and 1, so only the
    // two middle control values are passed in.
    auto at = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    // x is not the curve parameter, so t is first solved from at(x1, x2, t) = x by bisection, with
    // x as the first guess. This needs the x coordinate to rise with t, as it does when x1 and x2
    // lie between 0 and 1. For ease-in-out at x = 0.5 the first guess already fits and the result
    // is 0.5. The loop limit ends the search even if the tolerance is not met.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 60; ++i) {
        const double v = at(x1, x2, t);
        if (std::abs(v - x) < 1e-9) break;
        if (v < x)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return at(y1, y2, t);
}

// A damped spring released from 0 towards 1: angular frequency w0, damping ratio z, start velocity v0
// (in whole changes per second).
double springAt(double w0, double z, double v0, double t) {
    // springOf gives a frequency of 0 when the parameters describe no spring; the change then
    // counts as complete.
    if (w0 <= 0) return 1;
    // The strict comparison keeps z = 1 out of this branch, where wd would be 0 and the sine term
    // would divide by it.
    if (z < 1) {
        const double wd = w0 * std::sqrt(1 - z * z);
        return 1 - std::exp(-z * w0 * t) * (std::cos(wd * t) + ((z * w0 - v0) / wd) * std::sin(wd * t));
    }
    // Critically damped (over-damped springs are treated as critical).
    return 1 - std::exp(-w0 * t) * (1 + (w0 - v0) * t);
}

struct SpringParameters {
    double w0 = 0;
    double z = 1;
    double v0 = 0;
};

// Brings both ways of describing a spring to one form. Mass 1, stiffness 100 and damping 10 give
// w0 = 10 and z = 10 / (2 × 10) = 0.5; a response of 0.5 gives w0 = 2π / 0.5, about 12.57.
SpringParameters springOf(const Animation& a) {
    if (a.curve == Animation::Curve::spring) {
        return {a.response > 0 ? 2 * M_PI / a.response : 0, std::max(0.0, a.dampingFraction), 0};
    }
    if (a.mass <= 0 || a.stiffness <= 0) return {};
    return {std::sqrt(a.stiffness / a.mass), a.damping / (2 * std::sqrt(a.stiffness * a.mass)), a.initialVelocity};
}

}  // namespace

double Animation::passDuration() const {
    if (curve != Curve::spring && curve != Curve::interpolatingSpring) return std::max(0.0, duration);
    const SpringParameters p = springOf(*this);
    if (p.w0 <= 0) return 0;
    // Settled when the envelope is below one thousandth of the change.
    const double decay = std::max(std::min(p.z, 1.0) * p.w0, 1e-3);
    // Solves exp(-decay × t) = 1/1000 for t, about 6.91 / decay: w0 = 10 with z = 0.5 takes about
    // 1.38 seconds. The lower bound on decay keeps the length of an undamped spring finite.
    return std::log(1000.0) / decay;
}

double Animation::totalDuration() const {
    if (repeatsForever) return std::numeric_limits<double>::infinity();
    const double passes = repeatCount ? std::max(1, *repeatCount) : 1;
    // Speed shortens the passes but not the delay: a delay of 1, three passes of 0.5 and speed 2
    // give 1 + 1.5 / 2 = 1.75 seconds.
    return delay + passes * passDuration() / (speed > 0 ? speed : 1);
}

// The result can leave the range 0 to 1 during a pass, because a spring with little damping
// overshoots its target.
double Animation::progress(double elapsed) const {
    double t = (elapsed - delay) * (speed > 0 ? speed : 1);
    if (t <= 0) return 0;
    const double pass = passDuration();
    if (pass <= 0) return 1;
    const double passes =
        repeatsForever ? std::numeric_limits<double>::infinity() : (repeatCount ? std::max(1, *repeatCount) : 1);
    // The end value is 1 whichever way the last pass ran, so an animation that reverses and has an
    // even count still finishes on its target.
    if (t >= pass * passes) return 1;
    const double index = std::floor(t / pass);
    double local = t - index * pass;
    // Passes count from 0 and the odd ones run backwards: with a pass of 0.5, t = 0.6 falls in
    // pass 1 at local time 0.1. Without a repeat setting autoreverses has no effect.
    const bool backwards = autoreverses && (repeatsForever || repeatCount) && std::fmod(index, 2) == 1;
    auto curveAt = [&](double time) {
        const double x = std::clamp(time / pass, 0.0, 1.0);
        switch (curve) {
            case Curve::linear:
                return x;
            case Curve::easeIn:
                return bezier(0.42, 0, 1, 1, x);
            case Curve::easeOut:
                return bezier(0, 0, 0.58, 1, x);
            case Curve::defaultCurve:
            case Curve::easeInOut:
                return bezier(0.42, 0, 0.58, 1, x);
            case Curve::timingCurve:
                return bezier(controlPoints[0], controlPoints[1], controlPoints[2], controlPoints[3], x);
            case Curve::spring:
            case Curve::interpolatingSpring: {
                const SpringParameters p = springOf(*this);
                // Springs take the local time and not the fraction x, since their frequency is
                // measured per second.
                return springAt(p.w0, p.z, p.v0, time);
            }
        }
        return x;
    };
    const double v = curveAt(local);
    return backwards ? 1 - v : v;
}

Animation Animation::timingCurve(double c0x, double c0y, double c1x, double c1y, double duration) {
    Animation a = curveOf(Curve::timingCurve, duration);
    a.controlPoints = {c0x, c0y, c1x, c1y};
    return a;
}

Animation Animation::spring(double response, double dampingFraction, double blendDuration) {
    Animation a;
    a.curve = Curve::spring;
    // passDuration does not use this value for a spring; the settling time comes from response and
    // damping.
    a.duration = response;
    a.response = response;
    a.dampingFraction = dampingFraction;
    a.blendDuration = blendDuration;
    return a;
}

Animation Animation::interpolatingSpring(double mass, double stiffness, double damping, double initialVelocity) {
    Animation a;
    a.curve = Curve::interpolatingSpring;
    a.mass = mass;
    a.stiffness = stiffness;
    a.damping = damping;
    a.initialVelocity = initialVelocity;
    return a;
}

// Replaces the delay and does not add to it: delayed(1).delayed(2) waits 2 seconds.
Animation Animation::delayed(double seconds) const {
    Animation a = *this;
    a.delay = seconds;
    return a;
}

Animation Animation::speedMultiplied(double factor) const {
    Animation a = *this;
    a.speed = factor;
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const {
    Animation a = *this;
    a.repeatsForever = true;
    a.autoreverses = autoreverses;
    return a;
}

// Leaves repeatsForever as it was, and that flag is tested first, so a count set after
// repeatForever has no effect.
Animation Animation::repeatCountTimes(int count, bool autoreverses) const {
    Animation a = *this;
    a.repeatCount = count;
    a.autoreverses = autoreverses;
    return a;
}

// Nested calls behave like a stack: each puts back the transaction it found once its body returns.
// The body runs at once on the calling thread and must not be empty.
void withTransaction(const Transaction& transaction, const std::function<void()>& body) {
    const Transaction saved = current;
    current = transaction;
    body();
    current = saved;
}

// Starts from a copy of the current transaction, so whatever an outer call set stays in force
// apart from the animation. Passing no animation clears it for the body.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    Transaction t = current;
    t.animation = std::move(animation);
    withTransaction(t, body);
}

// The reference is to the live object of this thread, so its contents change when a transaction is
// opened or closed; copy it to keep a value.
const Transaction& currentTransaction() { return current; }

Transition Transition::scaleBy(double factor, UnitPoint anchor) {
    Transition t = of(Kind::scale);
    t.scale = factor;
    t.anchor = anchor;
    return t;
}

Transition Transition::move(EdgeSet edge) {
    Transition t = of(Kind::move);
    t.edge = edge;
    return t;
}

Transition Transition::push(EdgeSet edge) {
    Transition t = of(Kind::push);
    t.edge = edge;
    return t;
}

Transition Transition::offsetBy(CGPoint offset) {
    Transition t = of(Kind::offset);
    t.offset = offset;
    return t;
}

Transition Transition::asymmetric(Transition insertion, Transition removal) {
    Transition t = of(Kind::asymmetric);
    // The order carries the meaning: insertion is part 0 and removal is part 1.
    t.parts = {std::move(insertion), std::move(removal)};
    return t;
}

Transition Transition::combined(Transition other) const {
    Transition t = of(Kind::combined);
    t.parts = {*this, std::move(other)};
    return t;
}

Transition Transition::withAnimation(std::optional<Animation> a) const {
    Transition t = *this;
    t.animation = std::move(a);
    return t;
}

View View::transition(const Transition& transition) const {
    return modified(std::make_shared<const TransitionModifier>(transition));
}

View View::transaction(std::function<void(Transaction&)> transform) const {
    return modified(std::make_shared<const TransactionModifier>(std::move(transform)));
}

}  // namespace DeclarativeUI
