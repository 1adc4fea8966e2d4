/*
 * Hosts a view inside a tracker's container, so that the content follows frames reported from
 * elsewhere in the view tree. frameTracked() watches a view's geometry and passes it to the
 * tracker, and framePositioned() creates the controller whose hosted view is resized through the
 * tracker's callback. A tracker serves one host at a time: a newly loaded controller detaches the
 * former one before taking over the container and the callback.
 */
#include "VurizUI/FrameTracking/FramePositionedHosting.h"

#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "Foundation/FatalError.h"
#include "DeclarativeUI/Views.h"
#include "UIKit/UIColor.h"
#include "VurizUI/Modifiers/GeometryObservers.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

struct FramePositionedRepresentable
    : UIViewControllerRepresentable<FramePositionedRepresentable, FramePositionedHostController> {
    std::shared_ptr<FrameTracker> tracker;
    View content;

    FramePositionedRepresentable(std::shared_ptr<FrameTracker> tracker, View content)
        : tracker(std::move(tracker)), content(std::move(content)) {}

    std::shared_ptr<FramePositionedHostController> makeUIViewController(const Context&) const {
        return std::make_shared<FramePositionedHostController>(tracker, content);
    }
    void updateUIViewController(FramePositionedHostController& controller, const Context&) const {
        // An update swaps the content inside the existing controller, which keeps the tracker it
        // was made with.
        controller.hostingController->setRootView(content);
    }
};

}  // namespace

std::shared_ptr<UIKit::UIView> PassthroughView::hitTest(CoreGraphics::CGPoint point) {
    auto hit = UIView::hitTest(point);
    // A touch that lands on this view itself is reported as no hit and passes to what lies behind,
    // while touches on subviews still arrive.
    return hit.get() == this ? nullptr : hit;
}

FramePositionedHostController::FramePositionedHostController(std::shared_ptr<FrameTracker> tracker, View rootView)
    : tracker(std::move(tracker)), hostingController(std::make_shared<UIHostingController>(std::move(rootView))) {}

FramePositionedHostController::FramePositionedHostController(const UIKit::NSCoder&) {
    Foundation::fatalError("Not implemented");
}

FramePositionedHostController::~FramePositionedHostController() {
    // The weak reference to this controller has expired by now; compare owners instead.
    const std::weak_ptr<UIKit::UIViewController> self = weak_from_this();
    const auto& host = tracker->attachedHost;
    // Two weak pointers have the same owner when neither orders before the other. If another
    // controller has taken the tracker over, its callback and container must be left alone.
    if (host.owner_before(self) || self.owner_before(host)) return;
    tracker->attachedHost.reset();
    tracker->onFrameApplied = nullptr;
    if (hostingController->isViewLoaded()) hostingController->view()->removeFromSuperview();
}

std::shared_ptr<UIKit::UIView> FramePositionedHostController::loadView() { return std::make_shared<PassthroughView>(); }

void FramePositionedHostController::viewDidLoad() {
    view()->setBackgroundColor(UIKit::UIColor::clear());
    // This has to come before attachedHost is overwritten below, because detach() does nothing
    // once the tracker names another host.
    if (const auto former = tracker->attachedHost.lock()) former->detach();
    view()->addSubview(tracker->containerView);
    const auto& hostedView = hostingController->view();
    hostedView->setBackgroundColor(UIKit::UIColor::clear());
    hostedView->setFrame(tracker->containerView->bounds());
    const auto self = std::static_pointer_cast<FramePositionedHostController>(shared_from_this());
    addChildViewController(hostingController);
    tracker->containerView->addSubview(hostedView);
    hostingController->didMoveToParentViewController(self);
    // The controller owns the tracker and the tracker owns this callback, so a strong capture
    // would form a cycle.
    const std::weak_ptr<FramePositionedHostController> weakSelf = self;
    tracker->onFrameApplied = [weakSelf](const CoreGraphics::CGRect& bounds) {
        if (const auto controller = weakSelf.lock()) controller->hostingController->view()->setFrame(bounds);
    };
    tracker->attachedHost = std::static_pointer_cast<FramePositionedHost>(self);
}

void FramePositionedHostController::detach() {
    const auto host = tracker->attachedHost.lock();
    // A host that has already been replaced must not clear its successor's registration.
    if (host.get() != static_cast<FramePositionedHost*>(this)) return;
    tracker->attachedHost.reset();
    tracker->onFrameApplied = nullptr;
    // UIKit expects the child to be told of the move before its view is removed, and to leave its
    // parent last.
    hostingController->willMoveToParentViewController(nullptr);
    hostingController->view()->removeFromSuperview();
    hostingController->removeFromParentViewController();
}

namespace ViewExt {

View framePositioned(const View& view, std::shared_ptr<FrameTracker> tracker) {
    return FramePositionedRepresentable(std::move(tracker), view);
}

// The clear background takes the size of the view, so its frame in the named space is the view's
// own. The tracker applies that frame without converting it, so the space must share its origin
// with the hosting view for the two to line up.
View frameTracked(const View& view, std::string spaceName, std::shared_ptr<FrameTracker> tracker, ViewID id) {
    return view.background(onGeometryChanged(View(Color::clear()), CoordinateSpace::named(std::move(spaceName)), 1,
                                             [tracker](const GeometryInfo& info) { tracker->apply(info.frame); })
                               .id(std::move(id)),
                           Alignment::center());
}

}  // namespace ViewExt

}  // namespace VurizUI
