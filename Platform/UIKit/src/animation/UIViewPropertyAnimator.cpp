/*
 * Runs animation blocks as one animation that can be paused, scrubbed, stopped and resumed. The
 * blocks go through runViewAnimation, and the property changes they made are kept in changes_,
 * whose start and end values let pausing, scrubbing and resuming place the views without running
 * the blocks again. Progress comes from the clock while running and from fraction_ otherwise. A
 * natural end and a finish after a stop both go through complete(), which calls the completions.
 * The animator must be owned by a shared_ptr.
 */
#include "UIKit/UIViewPropertyAnimator.h"

#include <algorithm>
#include <cmath>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIView.h"
#include "animation/ViewAnimation.h"

namespace UIKit {

namespace {

// Sets an animatable property of a view from a layer key path and a value.
void apply(UIView& view, const std::string& keyPath, const AnimatableValue& value) {
    // A value of the wrong type for its key path, or an unknown key path, is ignored.
    if (keyPath == "opacity") {
        if (const auto* v = std::get_if<double>(&value)) view.setAlpha(*v);
    } else if (keyPath == "position") {
        if (const auto* v = std::get_if<CoreGraphics::CGPoint>(&value)) view.setCenter(*v);
    } else if (keyPath == "bounds") {
        if (const auto* v = std::get_if<CoreGraphics::CGRect>(&value)) {
            const auto c = view.center();
            // Bounds carry a size and no place, so the frame is rebuilt around the current center:
            // center (50, 50) with size 20 by 10 gives the origin (40, 45).
            view.setFrame(CGRect(c.x - v->size.width / 2, c.y - v->size.height / 2, v->size.width, v->size.height));
        }
    } else if (keyPath == "backgroundColor") {
        if (const auto* v = std::get_if<UIColor>(&value)) view.setBackgroundColor(*v);
    } else if (keyPath == "transform") {
        if (const auto* v = std::get_if<CoreGraphics::CGAffineTransform>(&value)) view.setTransform(*v);
    }
}

}  // namespace

UIViewPropertyAnimator::UIViewPropertyAnimator(double duration, UIViewAnimationCurve curve, Animations animations)
    : duration_(duration), curve_(timingFunction(curve)) {
    // Empty blocks are kept out of the list because run() calls each one without a check.
    if (animations) animations_.push_back(std::move(animations));
}

UIViewPropertyAnimator::UIViewPropertyAnimator(double duration, double dampingRatio, Animations animations)
    : duration_(duration),
      curve_(timingFunction(UIViewAnimationCurve::easeInOut)),
      spring_(UISpringParameters{dampingRatio, 0}) {
    if (animations) animations_.push_back(std::move(animations));
}

// The velocity vector is reduced to its length, so (3, 4) becomes 5 and the direction is dropped.
UIViewPropertyAnimator::UIViewPropertyAnimator(double duration, UISpringTimingParameters timing)
    : duration_(duration),
      curve_(timingFunction(UIViewAnimationCurve::easeInOut)),
      spring_(
          UISpringParameters{timing.dampingRatio, std::hypot(timing.initialVelocity.dx, timing.initialVelocity.dy)}) {}

UIViewPropertyAnimator::~UIViewPropertyAnimator() = default;

std::shared_ptr<UIViewPropertyAnimator> UIViewPropertyAnimator::runningPropertyAnimator(double duration, double delay,
                                                                                        UIViewAnimationOptions options,
                                                                                        Animations animations,
                                                                                        Completion completion) {
    auto animator = std::make_shared<UIViewPropertyAnimator>(duration, options.curve(), std::move(animations));
    if (completion) animator->addCompletion(std::move(completion));
    animator->startAnimation(delay);
    return animator;
}

void UIViewPropertyAnimator::addAnimations(Animations animations) {
    if (!animations) return;
    animations_.push_back(animations);
    // A block added midway ends together with the rest: at a fraction of 0.25 of 2 seconds it runs
    // over 1.5 seconds.
    if (running_) run(0, (1 - fractionComplete()) * duration_, {animations});
}

void UIViewPropertyAnimator::addCompletion(Completion completion) {
    if (completion) completions_.push_back(std::move(completion));
}

void UIViewPropertyAnimator::run(double delay, double remaining, const std::vector<Animations>& blocks) {
    detail::ViewAnimationSpec spec{.kind = UIViewAnimationRecord::Kind::propertyAnimator,
                                   .duration = remaining,
                                   .delay = delay,
                                   .curve = curve_,
                                   .spring = spring_};
    // Weak, so a running animation does not keep its animator alive; once the animator is gone,
    // the end is not reported.
    std::weak_ptr<UIViewPropertyAnimator> weak = weak_from_this();
    auto group = detail::runViewAnimation(
        spec,
        [&] {
            for (const auto& b : blocks) b();
        },
        [weak](bool finished) {
            if (auto self = weak.lock()) self->reached(finished);
        });
    // runViewAnimation adds its record after the blocks have run, so the last record is the one
    // just made, even if a block started animations of its own.
    const auto& record = UIView::recordedAnimations().back();
    for (const auto& c : record.changes) {
        // The first entry for a view and key path stays. A resume records the same properties
        // again, starting from the paused values, and must not replace the original start values.
        const bool known = std::any_of(changes_.begin(), changes_.end(), [&](const auto& k) {
            return k.view.lock() == c.view.lock() && k.keyPath == c.keyPath;
        });
        if (!known) changes_.push_back(c);
    }
    groups_.push_back(group);
}

void UIViewPropertyAnimator::startAnimation(double delay) {
    if (state_ == UIViewAnimatingState::stopped || running_) return;
    state_ = UIViewAnimatingState::active;
    running_ = true;
    runFrom_ = fraction_;
    // With a delay the start lies in the future, and the elapsed time is negative until then.
    runStart_ = CACurrentMediaTime() + std::max(0.0, delay);
    if (!started_) {
        started_ = true;
        run(delay, duration_, animations_);
        return;
    }
    // Resuming: from the values shown to the final ones, over the time left.
    for (auto& g : groups_) g->cancel();
    groups_.clear();
    const auto changes = changes_;
    // The recorded end values are set instead of running the blocks again. Paused at 0.75 of 4
    // seconds, the rest takes 1 second.
    run(delay, (1 - fraction_) * duration_, {[changes] {
            for (const auto& c : changes) {
                if (auto view = c.view.lock()) apply(*view, c.keyPath, c.to);
            }
        }});
}

void UIViewPropertyAnimator::pauseAnimation() {
    if (state_ == UIViewAnimatingState::stopped) return;
    if (state_ == UIViewAnimatingState::inactive) {
        // Pausing an inactive animator starts it paused at the beginning.
        state_ = UIViewAnimatingState::active;
        started_ = true;
        // The blocks have to run once to learn what they change. The groups are then cancelled,
        // which also silences their completion, and the views are put back to their start values.
        run(0, duration_, animations_);
        for (auto& g : groups_) g->cancel();
        groups_.clear();
        fraction_ = 0;
        applyAt(0);
        return;
    }
    if (!running_) return;
    // Read before running_ is cleared, because fractionComplete() returns the stored value once it
    // is false.
    fraction_ = fractionComplete();
    running_ = false;
    for (auto& g : groups_) g->cancel();
    groups_.clear();
    applyAt(fraction_);
}

void UIViewPropertyAnimator::stopAnimation(bool withoutFinishing) {
    if (state_ != UIViewAnimatingState::active) return;
    fraction_ = fractionComplete();
    // The views keep the values they show at the moment of the stop (on the animation's curve or
    // spring), read before the layer animations go.
    const double now = CACurrentMediaTime();
    std::vector<std::pair<std::shared_ptr<UIView>, UIViewAnimationRecord::Change>> shown;
    for (const auto& c : changes_) {
        auto view = c.view.lock();
        if (!view) continue;
        auto change = c;
        change.to = view->layer()->presentationValue(c.keyPath, now).value_or(interpolate(c.from, c.to, fraction_));
        // Holding the views strongly keeps them alive until their values are written below.
        shown.emplace_back(std::move(view), std::move(change));
    }
    running_ = false;
    for (auto& g : groups_) g->cancel();
    groups_.clear();
    // Written without animation, or these changes could be picked up as new ones by an enclosing
    // animation block.
    UIView::performWithoutAnimation([&] {
        for (const auto& [view, change] : shown) apply(*view, change.keyPath, change.to);
    });
    // Without finishing, the animator goes inactive and no completion is called. Otherwise it
    // waits in the stopped state for finishAnimation.
    state_ = withoutFinishing ? UIViewAnimatingState::inactive : UIViewAnimatingState::stopped;
}

void UIViewPropertyAnimator::finishAnimation(UIViewAnimatingPosition position) {
    if (state_ != UIViewAnimatingState::stopped) return;
    complete(position);
}

double UIViewPropertyAnimator::fractionComplete() const {
    // Also keeps a duration of zero out of the division below.
    if (!running_ || duration_ <= 0) return fraction_;
    const double elapsed = CACurrentMediaTime() - runStart_;
    // Resumed at 0.5 with a duration of 2 seconds, 0.5 seconds later gives 0.5 + 0.25 = 0.75.
    return std::clamp(runFrom_ + elapsed / duration_, 0.0, 1.0);
}

void UIViewPropertyAnimator::setFractionComplete(double fraction) {
    // Scrubbing works on a paused animator; while running, the clock decides the fraction.
    if (running_ || state_ != UIViewAnimatingState::active) return;
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    applyAt(fraction_);
}

void UIViewPropertyAnimator::applyAt(double fraction) {
    UIView::performWithoutAnimation([&] {
        for (const auto& c : changes_) {
            if (auto view = c.view.lock()) apply(*view, c.keyPath, interpolate(c.from, c.to, fraction));
        }
    });
}

void UIViewPropertyAnimator::reached(bool finished) {
    // An interrupted group does not complete the animator, nor does one that reports after a pause
    // or stop.
    if (!finished || !running_) return;
    fraction_ = 1;
    complete(UIViewAnimatingPosition::end);
}

// Places the views first, then resets the state, so a completion sees an inactive animator and
// final values.
void UIViewPropertyAnimator::complete(UIViewAnimatingPosition position) {
    if (position == UIViewAnimatingPosition::start) applyAt(0);
    if (position == UIViewAnimatingPosition::current) applyAt(fraction_);
    if (position == UIViewAnimatingPosition::end) applyAt(1);
    state_ = UIViewAnimatingState::inactive;
    running_ = false;
    groups_.clear();
    // A completion may release the last reference to the animator or add completions, hence the
    // extra owner and the copy of the list.
    auto keep = shared_from_this();
    const auto completions = completions_;
    for (const auto& c : completions) c(position);
}

}  // namespace UIKit
