// The context and coordinator of one running transition (a presentation, a dismissal, a push or a
// pop). The driver that starts the transition fills it in, hands it to the animator or interaction
// controller, and gets `onComplete(didComplete)` once when the transition ends; coordinator blocks
// run around that.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "UIKit/UIViewControllerTransitioning.h"

namespace UIKit::detail {

class TransitionContext final : public UIViewControllerContextTransitioning,
                                public UIViewControllerTransitionCoordinator,
                                public std::enable_shared_from_this<TransitionContext> {
public:
    std::shared_ptr<UIView> container;
    std::weak_ptr<UIViewController> from;
    std::weak_ptr<UIViewController> to;
    std::shared_ptr<UIView> fromView;
    std::shared_ptr<UIView> toView;
    std::map<const UIViewController*, CoreGraphics::CGRect> initialFrames;
    std::map<const UIViewController*, CoreGraphics::CGRect> finalFrames;
    bool animated = false;
    bool interactive = false;
    double duration = 0;
    // Runs the driver's end of the transition (appearance, links, views) with whether it completed.
    std::function<void(bool)> onComplete;
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;

    // Marks the transition started and runs the alongside animations queued so far.
    void start();
    bool hasEnded() const { return ended_; }

    // UIViewControllerContextTransitioning
    std::shared_ptr<UIView> containerView() const override { return container; }
    std::shared_ptr<UIViewController> viewControllerForKey(UITransitionContextKey key) const override;
    std::shared_ptr<UIView> viewForKey(UITransitionContextKey key) const override;
    CoreGraphics::CGRect initialFrame(const std::shared_ptr<UIViewController>& controller) const override;
    CoreGraphics::CGRect finalFrame(const std::shared_ptr<UIViewController>& controller) const override;
    bool isAnimated() const override { return animated; }
    bool isInteractive() const override { return interactive; }
    bool transitionWasCancelled() const override { return cancelled_; }
    void completeTransition(bool didComplete) override;
    void updateInteractiveTransition(double percentComplete) override;
    void finishInteractiveTransition() override;
    void cancelInteractiveTransition() override;
    double percentComplete() const override { return percent_; }

    // UIViewControllerTransitionCoordinator
    bool isCancelled() const override { return cancelled_; }
    double transitionDuration() const override { return duration; }
    bool animateAlongsideTransition(Block animation, Block completion) override;
    void notifyWhenInteractionChanges(Block handler) override;

private:
    void interactionEnded();
    bool started_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
    double percent_ = 0;
    std::vector<Block> alongside_;
    std::vector<Block> completions_;
    std::vector<Block> interactionHandlers_;
};

}  // namespace UIKit::detail
