#include "VurizUI/Motion/ValueAnimator.h"

#include <algorithm>
#include <cmath>

#include "UIKit/CAAnimation.h"

namespace VurizUI {
namespace {

// Animations this short jump straight to their target. The duration is the difference of two clock
// readings, so a hundredth of a second may come back a few ulps longer: allow for it.
constexpr double valueAnimatorShortestDuration = 0.01 + 1e-9;

struct ValueAnimatorShared {
    std::vector<std::shared_ptr<ValueAnimator>> animators;
    std::shared_ptr<UIKit::CADisplayLink> displayLink;
};

// Never destroyed, so that nothing at exit depends on the order of static destruction.
ValueAnimatorShared& valueAnimatorShared() {
    static auto* shared = new ValueAnimatorShared();
    return *shared;
}

}  // namespace

ValueAnimator::CGFloat ValueAnimator::Interpolation::apply(CGFloat t) const {
    return kind_ == Kind::linear ? t : std::pow(t, exponent_);
}

std::shared_ptr<ValueAnimator> ValueAnimator::make(CGFloat value) {
    return std::make_shared<ValueAnimator>(Passkey{}, value);
}

ValueAnimator::ValueAnimator(Passkey, CGFloat value)
    : startDate_(UIKit::CACurrentMediaTime()), endDate_(startDate_), startValue_(value), endValue_(value) {}

ValueAnimator::CGFloat ValueAnimator::currentValue() {
    const double duration = endDate_ - startDate_;
    if (!(duration > valueAnimatorShortestDuration)) return endValue_;
    const double t = interpolation_.apply((UIKit::CACurrentMediaTime() - startDate_) / duration);
    if (t >= 1) {
        startValue_ = endValue_;
        return endValue_;
    }
    return startValue_ + t * (endValue_ - startValue_);
}

void ValueAnimator::animate(CGFloat target, double duration, Interpolation interpolation, Callback callback) {
    callbackBlock_ = std::move(callback);
    // The value reached so far is read with the previous curve and timing: read with the new curve it
    // would be a value the animation never showed, and a retarget onto another curve would jump.
    const CGFloat from = currentValue();
    interpolation_ = interpolation;
    startValue_ = from;
    endValue_ = target;
    startDate_ = UIKit::CACurrentMediaTime();
    endDate_ = startDate_ + duration;
    // A restart keeps one entry, moved to the end: the list is in the order animations started.
    auto& list = valueAnimatorShared().animators;
    std::erase_if(list, [this](const auto& animator) { return animator.get() == this; });
    list.push_back(shared_from_this());
    updateDisplayLink();
}

ValueAnimator::CGFloat ValueAnimator::stop() {
    detach();
    callbackBlock_ = nullptr;
    startDate_ = UIKit::CACurrentMediaTime();
    endDate_ = UIKit::CACurrentMediaTime();
    const CGFloat value = currentValue();
    startValue_ = value;
    endValue_ = value;
    return value;
}

void ValueAnimator::detach() {
    callbackBlock_ = nullptr;
    // Keeps the animator alive until this call returns, even when the list held the last reference.
    auto self = weak_from_this().lock();
    std::erase_if(valueAnimatorShared().animators, [this](const auto& animator) { return animator.get() == this; });
    updateDisplayLink();
}

const std::vector<std::shared_ptr<ValueAnimator>>& ValueAnimator::animators() {
    return valueAnimatorShared().animators;
}

const std::shared_ptr<UIKit::CADisplayLink>& ValueAnimator::displayLink() { return valueAnimatorShared().displayLink; }

void ValueAnimator::updateDisplayLink() {
    auto& shared = valueAnimatorShared();
    if (!shared.animators.empty()) {
        if (!shared.displayLink) {
            shared.displayLink =
                UIKit::CADisplayLink::create([](UIKit::CADisplayLink&) { ValueAnimator::onDisplayLink(); });
            shared.displayLink->addToMainRunLoop();
        }
        return;
    }
    if (shared.displayLink) {
        shared.displayLink->invalidate();
        shared.displayLink = nullptr;
    }
}

void ValueAnimator::onDisplayLink() {
    // Animators started by a callback wait for the next frame.
    const auto snapshot = valueAnimatorShared().animators;
    for (const auto& animator : snapshot) {
        const bool finished = animator->endDate_ <= UIKit::CACurrentMediaTime();
        const CGFloat value = animator->currentValue();
        const Callback callback = animator->callbackBlock_;
        if (finished) animator->detach();
        if (callback) callback(value, finished);
    }
}

void ValueAnimator::resetForTesting() {
    auto& shared = valueAnimatorShared();
    const auto running = shared.animators;
    for (const auto& animator : running) animator->callbackBlock_ = nullptr;
    shared.animators.clear();
    updateDisplayLink();
}

}  // namespace VurizUI
