/*
 * Checks the controller that shows SwiftUI-like content inside a frame tracker's container view,
 * and the view modifiers built on it. A host attaches itself to the tracker and puts its content
 * in the container; from then on, each frame applied to the tracker moves the container and
 * resizes the content. A tracker serves one host at a time, so a later host takes it over, and
 * letting go frees it. The last tests feed the tracker from a laid-out view instead of by direct
 * calls.
 */
#include "VurizUI/FrameTracking/FramePositionedHosting.h"

#include <memory>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using CoreGraphics::CGRect;

class FramePositionedHostingTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // Unset for the length of each test, so the tracker takes its ordinary path even when the test
    // process itself was started with this variable.
    Foundation::ScopedEnvironmentVariable notUnderTheRunner{"XCTestConfigurationFilePath", std::nullopt};
    std::shared_ptr<FrameTracker> tracker = std::make_shared<FrameTracker>();

    std::shared_ptr<FramePositionedHostController> loadedHost() {
        auto controller = std::make_shared<FramePositionedHostController>(tracker, Text("Tip"));
        // Asking for view() loads it, and the host that is returned is already attached to the
        // tracker. The 300 by 300 area leaves empty space around the content for the hit tests.
        controller->view()->setFrame({0, 0, 300, 300});
        return controller;
    }
};

TEST_F(FramePositionedHostingTest, TheHostShowsTheContentInTheTrackersContainerAndFollowsItsFrames) {
    const auto host = loadedHost();
    EXPECT_EQ(tracker->containerView->superview(), host->view());
    EXPECT_EQ(host->hostingController->view()->superview(), tracker->containerView);
    EXPECT_EQ(host->hostingController->parentViewController(), host);
    tracker->apply({40, 50, 120, 30});
    // The content's frame is in the container's coordinates: the container goes to (40, 50), while
    // the content stays at its origin and takes only the size.
    EXPECT_EQ(host->hostingController->view()->frame(), (CGRect{0, 0, 120, 30}));
    // attachedHost points to the FramePositionedHost part of the controller, so the controller is
    // cast to that base before the addresses are compared.
    EXPECT_EQ(tracker->attachedHost.lock().get(), static_cast<FramePositionedHost*>(host.get()));
}

TEST_F(FramePositionedHostingTest, TouchesOnEmptyPartsFallThroughAndTouchesOnTheContentArrive) {
    const auto host = loadedHost();
    tracker->apply({40, 50, 120, 30});
    // The container covers x from 40 to 160 and y from 50 to 80. (10, 10) lies outside it and must
    // give no view at all, not the host's own view, or touches would not reach what lies beneath.
    EXPECT_EQ(host->view()->hitTest({10, 10}), nullptr);
    const auto hit = host->view()->hitTest({60, 60});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit, host->hostingController->view());
}

TEST_F(FramePositionedHostingTest, ASecondHostTakesTheTrackerOverAndTheFirstShowsNothing) {
    const auto first = loadedHost();
    auto second = loadedHost();
    EXPECT_EQ(tracker->containerView->superview(), second->view());
    // The first host loses its content view and its child controller as soon as the second one
    // attaches, with no call to detach().
    EXPECT_EQ(first->hostingController->view()->superview(), nullptr);
    EXPECT_EQ(first->hostingController->parentViewController(), nullptr);
    tracker->apply({0, 0, 80, 20});
    EXPECT_EQ(second->hostingController->view()->frame(), (CGRect{0, 0, 80, 20}));

    // Taking the first one down afterwards changes nothing for the second.
    first->detach();
    EXPECT_EQ(tracker->attachedHost.lock().get(), static_cast<FramePositionedHost*>(second.get()));
    EXPECT_EQ(second->hostingController->view()->superview(), tracker->containerView);

    // The attached host let go: the tracker is free.
    second->detach();
    EXPECT_TRUE(tracker->attachedHost.expired());
    // The callback goes along with the host, so a later frame does not call into a host that has
    // let go.
    EXPECT_FALSE(tracker->onFrameApplied);
}

TEST_F(FramePositionedHostingTest, ReleasingTheAttachedHostFreesTheTracker) {
    auto host = loadedHost();
    // This was the last strong reference. The test holds only if the tracker and its callback do
    // not keep the host alive.
    host.reset();
    EXPECT_TRUE(tracker->attachedHost.expired());
    EXPECT_FALSE(tracker->onFrameApplied);
}

TEST_F(FramePositionedHostingTest, TheRepresentableHostsItsContentAndUpdatesIt) {
    ViewHost host(ViewExt::framePositioned(Text("First"), tracker),
                  {.proposal = {300, 300}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
    scope.queue().runUntilIdle();
    const auto controller = std::dynamic_pointer_cast<FramePositionedHostController>(tracker->attachedHost.lock());
    ASSERT_TRUE(controller);
    host.setRootView(ViewExt::framePositioned(Text("Second"), tracker));
    host.update();
    EXPECT_EQ(controller->hostingController->rootView().node().typeName(), "Text");
    // An update hands the new content to the controller already in place. A new controller would
    // take the tracker over and show up here as a different pointer.
    EXPECT_EQ(tracker->attachedHost.lock(), controller);
}

// The tracked view sits at (x, 20) in the space "area".
View trackedScreen(const std::shared_ptr<FrameTracker>& tracker, CGFloat x, int id) {
    // The insets run top, leading, bottom, trailing, so x moves the view sideways below a top
    // inset of 20. The space is named outside the 200 by 200 frame, so positions count from that
    // frame's corner.
    return ViewExt::frameTracked(View(Color::red()).frame(30, 30), "area", tracker, ViewID(id))
        .padding(EdgeInsets{20, x, 0, 0})
        .frame(200, 200, Alignment::topLeading())
        .coordinateSpace("area");
}

TEST_F(FramePositionedHostingTest, FrameTrackedReportsMovesBeyondAPointAndAgainUnderANewIdentity) {
    ViewHost host(trackedScreen(tracker, 10, 1), {.proposal = {200, 200}});
    scope.queue().runUntilIdle();
    EXPECT_EQ(tracker->containerView->frame(), (CGRect{10, 20, 30, 30}));

    auto show = [&](CGFloat x, int id) {
        host.setRootView(trackedScreen(tracker, x, id));
        host.update();
        scope.queue().runUntilIdle();
    };
    show(11, 1);  // one point: not reported
    EXPECT_EQ(tracker->containerView->frame(), (CGRect{10, 20, 30, 30}));
    // 12.5 is 2.5 points from the last reported 10 and 1.5 from the unreported 11, so it is beyond
    // a point by either measure.
    show(12.5, 1);
    EXPECT_EQ(tracker->containerView->frame(), (CGRect{12.5, 20, 30, 30}));

    // Somebody else moved the container; the same frame under a new identity is reported again.
    tracker->snapNextFrame();
    tracker->apply({0, 0, 1, 1});
    // Under the old identity an unchanged 12.5 would not be a move worth reporting, and the
    // container would stay at the 1 by 1 frame.
    show(12.5, 2);
    EXPECT_EQ(tracker->containerView->frame(), (CGRect{12.5, 20, 30, 30}));
}

TEST(FramePositionedHostControllerArchive, IsRefused) {
    // The death test runs the statement in a child process, so the abort does not end the test
    // run.
    EXPECT_DEATH(FramePositionedHostController{UIKit::NSCoder{}}, "Not implemented");
}

}  // namespace
}  // namespace VurizUI
