// Animations and transitions, recorded (not interpolated).
//
// `withAnimation(animation, body)` runs `body` in a transaction carrying the animation; state
// changes made inside record it on the host (`ViewHost::transactions()`). `.animation(a, value)`
// records `a` whenever `value` changes between updates, and `.transition(t)` records `t` when the
// view is inserted or removed, with the animation of the change that did it.
//   withAnimation(Animation::easeInOut(0.25), [&] { expanded.set(true); });
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct Animation {
    enum class Curve {
        defaultCurve,  // the platform's default (a spring)
        linear,
        easeIn,
        easeOut,
        easeInOut,
        timingCurve,          // cubic Bézier with `controlPoints`
        spring,               // response, dampingFraction, blendDuration
        interpolatingSpring,  // mass, stiffness, damping, initialVelocity
    };
    Curve curve = Curve::defaultCurve;
    double duration = 0.35;
    double delay = 0;
    double speed = 1;
    bool repeatsForever = false;
    std::optional<int> repeatCount;
    bool autoreverses = true;
    std::array<double, 4> controlPoints{};
    double response = 0;
    double dampingFraction = 0;
    double blendDuration = 0;
    double mass = 0;
    double stiffness = 0;
    double damping = 0;
    double initialVelocity = 0;

    static Animation defaultAnimation() { return {}; }
    static Animation linear(double duration = 0.35) { return curveOf(Curve::linear, duration); }
    static Animation easeIn(double duration = 0.35) { return curveOf(Curve::easeIn, duration); }
    static Animation easeOut(double duration = 0.35) { return curveOf(Curve::easeOut, duration); }
    static Animation easeInOut(double duration = 0.35) { return curveOf(Curve::easeInOut, duration); }
    static Animation timingCurve(double c0x, double c0y, double c1x, double c1y, double duration = 0.35);
    static Animation spring(double response = 0.5, double dampingFraction = 0.825, double blendDuration = 0);
    static Animation interpolatingSpring(double mass, double stiffness, double damping, double initialVelocity = 0);

    Animation delayed(double seconds) const;
    Animation speedMultiplied(double factor) const;
    Animation repeatForever(bool autoreverses = true) const;
    Animation repeatCountTimes(int count, bool autoreverses = true) const;

    // Returns how far a change animated this way has come `elapsed` seconds after it started: 0
    // before it starts (delay included), 1 once it has ended; springs overshoot on the way. Speed
    // and repeats apply (a reversing repeat runs back from 1 to 0). The platform's default curve
    // resolves as ease-in-out over `duration`.
    double progress(double elapsed) const;
    // Returns the seconds from the start to the end, delay included (infinity when repeating forever).
    double totalDuration() const;
    // Returns the length of one pass (a spring's settling time).
    double passDuration() const;

    friend bool operator==(const Animation&, const Animation&) = default;

private:
    static Animation curveOf(Curve c, double duration) {
        Animation a;
        a.curve = c;
        a.duration = duration;
        return a;
    }
};

// The context of a state change.
struct Transaction {
    std::optional<Animation> animation;
    bool disablesAnimations = false;
    friend bool operator==(const Transaction&, const Transaction&) = default;
};

// Runs `body` with `animation` as the current transaction's animation; returns after `body`.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);
// Runs `body` in `transaction`.
void withTransaction(const Transaction& transaction, const std::function<void()>& body);
// Returns the transaction of the change being made on this thread (empty outside withAnimation).
const Transaction& currentTransaction();

struct Transition {
    enum class Kind {
        identity,
        opacity,
        scale,  // `scale` factor about `anchor`
        slide,
        move,        // from `edge`
        offset,      // by `offset`
        push,        // from `edge`
        combined,    // `parts` together
        asymmetric,  // `parts[0]` on insertion, `parts[1]` on removal
    };
    Kind kind = Kind::opacity;
    double scale = 1;
    UnitPoint anchor = UnitPoint::center();
    EdgeSet edge;
    CGPoint offset;
    std::vector<Transition> parts;
    std::optional<Animation> animation;

    static Transition identity() { return of(Kind::identity); }
    static Transition opacity() { return of(Kind::opacity); }
    static Transition slide() { return of(Kind::slide); }
    static Transition scaleBy(double factor, UnitPoint anchor = UnitPoint::center());
    static Transition move(EdgeSet edge);
    static Transition push(EdgeSet edge);
    static Transition offsetBy(CGPoint offset);
    static Transition asymmetric(Transition insertion, Transition removal);
    // Returns this transition together with `other`.
    Transition combined(Transition other) const;
    // Returns this transition with its own animation.
    Transition withAnimation(std::optional<Animation> a) const;

    friend bool operator==(const Transition&, const Transition&) = default;

private:
    static Transition of(Kind k) {
        Transition t;
        t.kind = k;
        return t;
    }
};

struct AnimationModifier final : Modifier {
    std::optional<Animation> animation;
    std::any value;
    detail::AnyEqual equal;
    AnimationModifier(std::optional<Animation> a, std::any v, detail::AnyEqual e)
        : animation(std::move(a)), value(std::move(v)), equal(e) {}
    std::string_view name() const override { return "animation"; }
};

struct TransitionModifier final : Modifier {
    Transition transition;
    explicit TransitionModifier(Transition t) : transition(std::move(t)) {}
    std::string_view name() const override { return "transition"; }
};

struct TransactionModifier final : Modifier {
    std::function<void(Transaction&)> transform;
    explicit TransactionModifier(std::function<void(Transaction&)> t) : transform(std::move(t)) {}
    std::string_view name() const override { return "transaction"; }
};

// What the host recorded for one update.
struct AnimationRecord {
    enum class Cause {
        stateChange,  // a state or observed value changed inside a transaction
        valueChange,  // an `.animation(_, value:)` value changed
        insertion,    // a view with a transition appeared
        removal,      // a view with a transition disappeared
    };
    Cause cause;
    std::string identity;
    std::optional<Animation> animation;
    std::optional<Transition> transition;
};

template <class T>
View View::animation(std::optional<Animation> animation, const T& value) const {
    return modified(
        std::make_shared<const AnimationModifier>(std::move(animation), std::any(value), &detail::anyEqual<T>));
}

}  // namespace DeclarativeUI
