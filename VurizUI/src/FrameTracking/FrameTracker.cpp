/*
 * Moves a container view to each frame it is given, choosing between a plain animation, a jump and
 * a motion along a path. A caller requests a path or a jump beforehand, and the next apply() uses
 * up that request. Every change of frame goes through setFrame(), which also passes the new bounds
 * to the attached host.
 */
#include "VurizUI/FrameTracking/FrameTracker.h"

#include <utility>

#include "UIKit/CALayer.h"
#include "UIKit/UIColor.h"
#include "VurizFoundation/DeviceUtilities.h"

namespace VurizUI {

using CoreGraphics::CGRect;

FrameTracker::FrameTracker() : containerView(std::make_shared<UIKit::UIView>()) {
    containerView->setBackgroundColor(UIKit::UIColor::clear());
    // Stays hidden until the first frame arrives, as there is no position to show it at before
    // that.
    containerView->setHidden(true);
}

void FrameTracker::animateNextFrame(MotionPath path) {
    // A requested jump outranks a path requested after it, until a frame uses it up.
    if (pendingMotion_ && std::holds_alternative<Snap>(*pendingMotion_)) return;
    containerView->layer()->removeAllAnimations();
    pendingMotion_ = std::move(path);
}

void FrameTracker::snapNextFrame() {
    containerView->layer()->removeAllAnimations();
    pendingMotion_ = Snap{};
}

bool FrameTracker::isAnimating() const { return !containerView->layer()->animationKeys().empty(); }

void FrameTracker::setFrame(const CGRect& frame) {
    containerView->setFrame(frame);
    if (onFrameApplied) onFrameApplied(containerView->bounds());
}

void FrameTracker::apply(const CGRect& frame) {
    containerView->layer()->removeAllAnimations();
    // The first frame has no earlier position to animate from, so it is applied at once. A pending
    // motion is kept for the frame after it.
    if (!hasReceivedFirstFrame) {
        hasReceivedFirstFrame = true;
        containerView->setHidden(false);
        setFrame(frame);
        return;
    }
    if (VurizFoundation::UnitTestGuard::isRunningUnitTests()) {
        pendingMotion_.reset();
        setFrame(frame);
        return;
    }
    // Taking the request out makes it count for one frame only; later frames return to the default
    // animation.
    const std::optional<PendingMotion> motion = std::exchange(pendingMotion_, std::nullopt);
    if (!motion) {
        UIKit::UIView::animate(defaultAnimationDuration, [&] { setFrame(frame); });
    } else if (std::holds_alternative<Snap>(*motion)) {
        setFrame(frame);
    } else {
        move(std::get<MotionPath>(*motion), frame);
    }
}

void FrameTracker::move(const MotionPath& path, const CGRect& frame) {
    // Width and centre are read before setFrame() overwrites them. The view is then already at its
    // target, and the animation only plays the way there.
    const double startWidth = containerView->bounds().width();
    const CoreGraphics::CGPoint start = containerView->center();
    const CoreGraphics::CGPoint end{frame.midX(), frame.midY()};
    setFrame(frame);
    UIKit::CAKeyframeAnimation position("position");
    position.setPath(path.pathProvider(start, end));
    UIKit::CABasicAnimation scale("transform.scale");
    std::vector<const UIKit::CAAnimation*> parts{&position};
    if (frame.width() > 0) {
        // Growing from 100 to 200 points starts at scale 0.5 and ends at 1. A zero target width is
        // left out to avoid dividing by it.
        scale.setFromValue(startWidth / frame.width());
        scale.setToValue(1.0);
        parts.push_back(&scale);
    }
    UIKit::CAAnimationGroup group;
    group.setAnimations(parts);
    group.setDuration(path.duration);
    group.setTimingFunction(UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeInEaseOut));
    containerView->layer()->add(group, animationKey);
}

}  // namespace VurizUI
