// FrameTracker: keeps a UIKit container view on the frame a declarative view reports, and decides how
// the container reaches each new frame.
//
// The first frame is taken at once and shows the (until then hidden) container. Each later frame is
// reached the way the last request asked: along a `MotionPath` (the centre follows the path while the
// width ratio scales the container back to 1, eased in and out, under "frameTrackerAnimation"), by a
// jump (`snapNextFrame`; a snap, once asked for, wins over path requests until that frame), or else by
// a 0.3 s view animation. Under the unit-test runner every later frame is set directly and pending
// requests are dropped. `onFrameApplied` gets the container's bounds after each frame is set; the
// host that shows the container is held weakly. Main thread only (providers may run anywhere).
//   tracker->animateNextFrame({0.4, MotionPath::quadCurve(0.5, 0)});
//   tracker->apply(reportedFrame);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIView.h"
#include "VurizUI/FrameTracking/MotionPath.h"

namespace VurizUI {

// The host that currently shows a tracker's container.
class FramePositionedHost {
public:
    virtual ~FramePositionedHost() = default;
    // Stops following the tracker and takes the hosted content down.
    virtual void detach() = 0;
};

class FrameTracker {
public:
    // The key of the path move's animation group on the container's layer.
    static constexpr const char* animationKey = "frameTrackerAnimation";
    // The duration of the move to a new frame when nothing else was asked for.
    static constexpr double defaultAnimationDuration = 0.3;

    FrameTracker();

    // Makes `path` the way to the next frame after the first (replacing a pending path), and stops
    // running animations; does nothing while a snap is pending.
    void animateNextFrame(MotionPath path);
    // Makes a jump the way to the next frame after the first, and stops running animations.
    void snapNextFrame();
    // Returns whether the container's layer runs any animation (a path move or another one).
    bool isAnimating() const;
    // Moves the container to `frame` (see the file comment).
    void apply(const CoreGraphics::CGRect& frame);

    // The view that is moved: clear, hidden until the first frame.
    std::shared_ptr<UIKit::UIView> containerView;
    bool hasReceivedFirstFrame = false;
    // Called with the container's bounds each time a frame has been set.
    std::function<void(const CoreGraphics::CGRect&)> onFrameApplied;
    std::weak_ptr<FramePositionedHost> attachedHost;

private:
    struct Snap {};
    using PendingMotion = std::variant<MotionPath, Snap>;

    void setFrame(const CoreGraphics::CGRect& frame);
    void move(const MotionPath& path, const CoreGraphics::CGRect& frame);

    std::optional<PendingMotion> pendingMotion_;
};

}  // namespace VurizUI
