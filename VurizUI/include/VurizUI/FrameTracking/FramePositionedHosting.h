// Frame-positioned hosting: declarative content that floats where another view is, moved by UIKit.
//
// `ViewExt::frameTracked` reports a view's frame in a named coordinate space to a `FrameTracker`
// (quiet within 1 point; a new identity starts a fresh observer, so its first report always goes
// through). `ViewExt::framePositioned` hosts content in a `FramePositionedHostController`, whose
// pass-through root view holds the tracker's container, so the content follows the container while
// touches on empty parts fall through to the views behind. A tracker serves one host at a time:
// loading a second host detaches the first. The named space must be the area the content is hosted in.
// Main thread only.
//   View marker = ViewExt::frameTracked(card, "lesson", tracker, ViewID(lessonId));
//   View layer = ViewExt::framePositioned(Tooltip{...}, tracker);
#pragma once

#include <memory>
#include <string>

#include "DeclarativeUI/UIHostingController.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewID.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/FrameTracking/FrameTracker.h"

namespace VurizUI {

// A root view that is never itself the target of a touch: a touch on none of its subviews falls
// through to the views behind.
class PassthroughView final : public UIKit::UIView {
public:
    std::shared_ptr<UIKit::UIView> hitTest(CoreGraphics::CGPoint point) override;
};

class FramePositionedHostController final : public UIKit::UIViewController, public FramePositionedHost {
public:
    FramePositionedHostController(std::shared_ptr<FrameTracker> tracker, DeclarativeUI::View rootView);
    // Made in code only: decoding one from an archive stops the program.
    explicit FramePositionedHostController(const UIKit::NSCoder& coder);
    // A host released while still attached lets go of the tracker as `detach()` would.
    ~FramePositionedHostController() override;

    // Only while this controller is the tracker's host: clears the tracker's host and callback and
    // takes the hosting controller and its view down.
    void detach() override;

    std::shared_ptr<FrameTracker> tracker;
    std::shared_ptr<DeclarativeUI::UIHostingController> hostingController;

protected:
    std::shared_ptr<UIKit::UIView> loadView() override;
    // Detaches the tracker's former host, puts the container in the root view and the hosted content
    // in the container, and becomes the tracker's host.
    void viewDidLoad() override;
};

namespace ViewExt {

// Returns `view` hosted in a `FramePositionedHostController` that follows `tracker`.
DeclarativeUI::View framePositioned(const DeclarativeUI::View& view, std::shared_ptr<FrameTracker> tracker);

// Returns `view` with a background that reports its frame in the coordinate space `spaceName` to
// `tracker` (within 1 point nothing is reported); `id` is the observer's identity.
DeclarativeUI::View frameTracked(const DeclarativeUI::View& view, std::string spaceName,
                                 std::shared_ptr<FrameTracker> tracker, DeclarativeUI::ViewID id);

}  // namespace ViewExt

}  // namespace VurizUI
