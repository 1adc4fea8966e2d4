/*
 * Tracks one transition from start to end and runs the blocks registered around it. Animations
 * queued before the start run when it begins, interaction handlers when the gesture finishes or
 * cancels, and completions after the driver's own ending. Finishing or cancelling the interaction
 * doesn't end the transition; completeTransition does. The percent-driven controller starts its
 * animator and forwards progress to a context it holds weakly.
 */
#include "transition/TransitionContext.h"

#include <algorithm>

#include "UIKit/UIViewController.h"

namespace UIKit::detail {

void TransitionContext::start() {
    if (started_) return;
    started_ = true;
    // The flag is already set and the queue moved out, so a block that registers another animation
    // gets it run at once instead of growing the list being iterated.
    auto blocks = std::move(alongside_);
    alongside_.clear();
    for (auto& block : blocks) {
        if (block) block(*this);
    }
}

// Gives null once the controller is gone, since the context holds both ends weakly.
std::shared_ptr<UIViewController> TransitionContext::viewControllerForKey(UITransitionContextKey key) const {
    return key == UITransitionContextKey::from ? from.lock() : to.lock();
}

std::shared_ptr<UIView> TransitionContext::viewForKey(UITransitionContextKey key) const {
    return key == UITransitionContextKey::from ? fromView : toView;
}

CoreGraphics::CGRect TransitionContext::initialFrame(const std::shared_ptr<UIViewController>& controller) const {
    auto it = initialFrames.find(controller.get());
    return it == initialFrames.end() ? CoreGraphics::CGRect{} : it->second;
}

CoreGraphics::CGRect TransitionContext::finalFrame(const std::shared_ptr<UIViewController>& controller) const {
    auto it = finalFrames.find(controller.get());
    return it == finalFrames.end() ? CoreGraphics::CGRect{} : it->second;
}

// The first call decides the outcome and later ones do nothing. The driver's ending runs before
// the coordinator completions, so these see its work done.
void TransitionContext::completeTransition(bool didComplete) {
    if (ended_) return;
    ended_ = true;
    if (!didComplete) cancelled_ = true;
    // A callback may drop the last outside reference, so this one keeps the context alive until
    // the members are cleared below.
    auto keep = shared_from_this();
    // Handlers already run by a finish or cancel were removed then, so they don't run twice.
    if (interactive) interactionEnded();
    if (onComplete) onComplete(didComplete);
    auto blocks = std::move(completions_);
    completions_.clear();
    for (auto& block : blocks) {
        if (block) block(*this);
    }
    if (animator) animator->animationEnded(didComplete);
    onComplete = nullptr;
    animator = nullptr;
}

void TransitionContext::updateInteractiveTransition(double percentComplete) {
    if (ended_) return;
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
}

void TransitionContext::finishInteractiveTransition() {
    if (ended_) return;
    percent_ = 1;
    interactionEnded();
}

void TransitionContext::cancelInteractiveTransition() {
    if (ended_) return;
    cancelled_ = true;
    interactionEnded();
}

// Moving the list out makes each handler run at most once.
void TransitionContext::interactionEnded() {
    auto handlers = std::move(interactionHandlers_);
    interactionHandlers_.clear();
    for (auto& handler : handlers) {
        if (handler) handler(*this);
    }
}

bool TransitionContext::animateAlongsideTransition(Block animation, Block completion) {
    if (ended_) return false;
    if (animation) {
        if (started_) {
            animation(*this);
        } else {
            alongside_.push_back(std::move(animation));
        }
    }
    if (completion) completions_.push_back(std::move(completion));
    return true;
}

void TransitionContext::notifyWhenInteractionChanges(Block handler) {
    if (!ended_ && handler) interactionHandlers_.push_back(std::move(handler));
}

}  // namespace UIKit::detail

namespace UIKit {

void UIPercentDrivenInteractiveTransition::startInteractiveTransition(const ContextPtr& context) {
    context_ = context;
    percent_ = 0;
    if (animator_) animator_->animateTransition(context);
}

void UIPercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
    // Progress is held within 0 to 1, so 1.3 becomes 1.
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
    if (auto context = context_.lock()) context->updateInteractiveTransition(percent_);
}

void UIPercentDrivenInteractiveTransition::finishInteractiveTransition() {
    if (auto context = context_.lock()) context->finishInteractiveTransition();
}

void UIPercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    if (auto context = context_.lock()) context->cancelInteractiveTransition();
}

}  // namespace UIKit
