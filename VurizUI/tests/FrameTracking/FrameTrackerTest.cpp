/*
 * Checks how the tracker brings its container view to each new frame. A frame is either set at
 * once, animated as a plain view animation, or led along a requested path by an animation group on
 * the layer. Requests are made before apply() and used up by a frame that could follow them, after
 * which the default returns. The fixture records, from the callback inside apply(), the bounds and
 * the animation duration in force, and the tests tell the three ways apart by that duration and by
 * the layer's animations.
 */
#include "VurizUI/FrameTracking/FrameTracker.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"
#include "UIKit/CALayer.h"

namespace VurizUI {
namespace {

using CoreGraphics::CGRect;

// Each test decides whether it runs as under the unit-test runner, for its own scope only.
class FrameTrackerTest : public ::testing::Test {
protected:
    Foundation::ScopedEnvironmentVariable notUnderTheRunner{"XCTestConfigurationFilePath", std::nullopt};
    FrameTracker tracker;
    std::vector<CGRect> applied;
    std::vector<double> durations;

    FrameTrackerTest() {
        // The duration can be read only while the animation block runs, hence from within the
        // callback. It is 0.3 for the default view animation and 0 for a frame set directly, and
        // also 0 for a path move, whose timing lies in the layer's group.
        tracker.onFrameApplied = [this](const CGRect& bounds) {
            applied.push_back(bounds);
            durations.push_back(UIKit::UIView::inheritedAnimationDuration());
        };
    }
    std::shared_ptr<const UIKit::CAAnimationGroup> group() const {
        // The cast gives null both when nothing runs under the key and when something other than a
        // group does, so a null result means there is no path move.
        return std::dynamic_pointer_cast<const UIKit::CAAnimationGroup>(
            tracker.containerView->layer()->animation(FrameTracker::animationKey));
    }
};

TEST_F(FrameTrackerTest, TheFirstFrameIsTakenAtOnceAndShowsTheContainer) {
    EXPECT_TRUE(tracker.containerView->isHidden());
    // Requested before there is any frame to start from. The first apply() does not use it up but
    // leaves it for the second.
    tracker.animateNextFrame({0.4, MotionPath::linear()});
    tracker.apply({10, 20, 100, 50});
    EXPECT_FALSE(tracker.containerView->isHidden());
    EXPECT_EQ(tracker.containerView->frame(), (CGRect{10, 20, 100, 50}));
    EXPECT_EQ(applied, (std::vector<CGRect>{{0, 0, 100, 50}}));
    EXPECT_EQ(durations, (std::vector<double>{0}));
    EXPECT_FALSE(tracker.isAnimating());
    // The path asked for before the first frame moves to the second.
    tracker.apply({50, 80, 100, 50});
    EXPECT_TRUE(tracker.isAnimating());
}

TEST_F(FrameTrackerTest, WithNothingPendingAFrameChangeIsAViewAnimationOfAThirdOfASecond) {
    tracker.apply({0, 0, 100, 50});
    tracker.apply({0, 40, 100, 50});
    EXPECT_EQ(tracker.containerView->frame(), (CGRect{0, 40, 100, 50}));
    EXPECT_EQ(durations.back(), 0.3);
    // The view animation runs on the container's layer, so the tracker counts as animating.
    EXPECT_TRUE(tracker.isAnimating());
    // The view animation runs under some other key, so isAnimating() must look at more than the
    // tracker's own.
    EXPECT_EQ(tracker.containerView->layer()->animation(FrameTracker::animationKey), nullptr);
}

TEST_F(FrameTrackerTest, APathMoveFollowsThePathFromTheOldCentreAndScalesByTheWidthRatio) {
    tracker.apply({0, 0, 100, 100});
    tracker.animateNextFrame({0.45, MotionPath::quadCurve(0.5, 0)});
    tracker.apply({200, 300, 50, 50});
    // The container has its final frame at once; the layer animations only draw the way there.
    EXPECT_EQ(tracker.containerView->frame(), (CGRect{200, 300, 50, 50}));
    EXPECT_EQ(applied.back(), (CGRect{0, 0, 50, 50}));
    EXPECT_EQ(durations.back(), 0);
    EXPECT_TRUE(tracker.isAnimating());
    // Only the group is on the layer. A view animation running beside it would move the container
    // a second time.
    EXPECT_EQ(tracker.containerView->layer()->animationKeys(), (std::vector<std::string>{"frameTrackerAnimation"}));
    ASSERT_TRUE(group());
    EXPECT_EQ(group()->duration(), 0.45);
    EXPECT_EQ(group()->timingFunction(),
              UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeInEaseOut));
    ASSERT_EQ(group()->animations().size(), 2u);
    const auto& position = dynamic_cast<const UIKit::CAKeyframeAnimation&>(*group()->animations()[0]);
    EXPECT_EQ(position.keyPath(), "position");
    // The path joins the centres of the frames, not their origins: (50, 50) for the old one, and
    // (200 + 25, 300 + 25) = (225, 325) for the new one.
    EXPECT_EQ(position.path()->elements(), MotionPath::quadCurve(0.5, 0)({50, 50}, {225, 325}).elements());
    const auto& scale = dynamic_cast<const UIKit::CABasicAnimation&>(*group()->animations()[1]);
    EXPECT_EQ(scale.keyPath(), "transform.scale");
    // The view already has its new width of 50, so it starts at 100 / 50 = 2 times that size,
    // looking as wide as before, and shrinks to 1.
    EXPECT_EQ(std::get<double>(*scale.fromValue()), 2);
    EXPECT_EQ(std::get<double>(*scale.toValue()), 1);
    // The next frame, with nothing pending, drops the running move.
    tracker.apply({0, 0, 50, 50});
    EXPECT_EQ(group(), nullptr);
}

TEST_F(FrameTrackerTest, AnyAnimationOnTheContainerCountsAsAnimating) {
    tracker.apply({0, 0, 100, 100});
    UIKit::CABasicAnimation fade("opacity");
    tracker.containerView->layer()->add(fade, "fade");
    EXPECT_TRUE(tracker.isAnimating());
    // A new frame removes it before it moves the container.
    tracker.snapNextFrame();
    tracker.apply({0, 40, 100, 100});
    EXPECT_FALSE(tracker.isAnimating());
}

TEST_F(FrameTrackerTest, APathMoveToAZeroWidthFrameHasNoScaleAnimation) {
    tracker.apply({0, 0, 100, 100});
    tracker.animateNextFrame({0.2, MotionPath::linear()});
    tracker.apply({10, 10, 0, 40});
    ASSERT_TRUE(group());
    // The scale would start at 100 / 0, so it is left out and only the position is animated.
    ASSERT_EQ(group()->animations().size(), 1u);
    EXPECT_EQ(dynamic_cast<const UIKit::CAKeyframeAnimation&>(*group()->animations()[0]).keyPath(), "position");
}

TEST_F(FrameTrackerTest, ASnapWinsOverPathsAskedForBeforeOrAfterIt) {
    for (const bool snapFirst : {true, false}) {
        SCOPED_TRACE(snapFirst ? "snap then path" : "path then snap");
        // Each order gets its own tracker, with a first frame already applied, because a first
        // frame is set at once whatever was requested.
        FrameTracker t;
        t.apply({0, 0, 100, 100});
        if (snapFirst) {
            t.snapNextFrame();
            t.animateNextFrame({0.4, MotionPath::linear()});
        } else {
            t.animateNextFrame({0.4, MotionPath::linear()});
            t.snapNextFrame();
        }
        // Starts at -1 so that a callback that never ran cannot pass for a duration of 0.
        double duration = -1;
        t.onFrameApplied = [&](const CGRect&) { duration = UIKit::UIView::inheritedAnimationDuration(); };
        t.apply({30, 30, 100, 100});
        EXPECT_EQ(t.containerView->frame(), (CGRect{30, 30, 100, 100}));
        EXPECT_FALSE(t.isAnimating());
        EXPECT_EQ(duration, 0);
        // The snap was used up: the next frame animates by default again.
        t.apply({60, 60, 100, 100});
        // 0.3 also shows that the snap discarded the path: had the path waited for this frame, the
        // duration would be 0.
        EXPECT_EQ(duration, 0.3);
    }
}

TEST_F(FrameTrackerTest, AskingForAMoveStopsTheRunningAnimation) {
    tracker.apply({0, 0, 100, 100});
    tracker.animateNextFrame({0.4, MotionPath::linear()});
    tracker.apply({100, 100, 100, 100});
    ASSERT_TRUE(tracker.isAnimating());
    tracker.animateNextFrame({0.4, MotionPath::linear()});
    // No frame has been applied since the second request, so the request alone ended the running
    // move.
    EXPECT_FALSE(tracker.isAnimating());
}

TEST_F(FrameTrackerTest, UnderTheUnitTestRunnerLaterFramesAreSetDirectlyAndRequestsDropped) {
    tracker.apply({0, 0, 100, 100});
    {
        // The variable is set after the tracker was made and only for this block, so the tracker
        // has to look it up at the time of the call.
        const Foundation::ScopedEnvironmentVariable runner("XCTestConfigurationFilePath",
                                                           "/tmp/config.xctestconfiguration");
        tracker.animateNextFrame({0.4, MotionPath::linear()});
        tracker.apply({40, 40, 50, 50});
        EXPECT_FALSE(tracker.isAnimating());
        EXPECT_EQ(durations.back(), 0);
        EXPECT_EQ(tracker.containerView->frame(), (CGRect{40, 40, 50, 50}));
    }
    // The dropped path does not come back once the runner is gone.
    tracker.apply({80, 80, 50, 50});
    // A path left over from the block would give 0 here, since path moves run outside a view
    // animation.
    EXPECT_EQ(durations.back(), 0.3);
}

}  // namespace
}  // namespace VurizUI
