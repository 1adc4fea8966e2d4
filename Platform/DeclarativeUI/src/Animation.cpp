#include "DeclarativeUI/Animation.h"

namespace DeclarativeUI {

namespace {
thread_local Transaction current;
}

Animation Animation::timingCurve(double c0x, double c0y, double c1x, double c1y, double duration) {
    Animation a = curveOf(Curve::timingCurve, duration);
    a.controlPoints = {c0x, c0y, c1x, c1y};
    return a;
}

Animation Animation::spring(double response, double dampingFraction, double blendDuration) {
    Animation a;
    a.curve = Curve::spring;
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

Animation Animation::repeatCountTimes(int count, bool autoreverses) const {
    Animation a = *this;
    a.repeatCount = count;
    a.autoreverses = autoreverses;
    return a;
}

void withTransaction(const Transaction& transaction, const std::function<void()>& body) {
    const Transaction saved = current;
    current = transaction;
    body();
    current = saved;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    Transaction t = current;
    t.animation = std::move(animation);
    withTransaction(t, body);
}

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
