/*
 * Checks the scale-in effect, the square frame and the snapshot-testing switch on small views
 * rendered by a ViewHost. The scale tests read the scale after the first render, then run the main
 * queue and update the host, because the growth is applied from queued work and shows in the tree
 * after that update. The other two tests need no queue: one reads a laid-out frame, the other an
 * environment variable.
 */
#include "VurizUI/Modifiers/ScaleIn.h"

#include <memory>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "VurizUI/Modifiers/SnapshotPlaceholder.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

ViewHost::Options scaleInOptions() {
    return {.proposal = {200, 200}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()};
}

// Reads the first scale modifier found from the root down. The search result is dereferenced
// unchecked, so the view under test must carry one.
CGFloat scaleOf(const ViewHost& host) {
    return host.root()
        .find([](const ViewRef& r) { return r.modifier<ScaleEffectModifier>() != nullptr; })
        ->modifier<ScaleEffectModifier>()
        ->x;
}

TEST(ScaleIn, GrowsFromTheStartingScaleOnceWithItsAnimation) {
    Dispatch::MainQueueTestScope scope;
    const Animation spring = Animation::spring(0.3, 0.7);
    ViewHost host(ViewExt::scaleIn(View(Color::red()).frame(20, 20), 0.5, spring), scaleInOptions());
    EXPECT_EQ(scaleOf(host), 0.5);
    // Dropping what the first render recorded makes the count of one below stand for the growth
    // alone.
    host.clearAnimations();
    scope.queue().runUntilIdle();
    host.update();
    EXPECT_EQ(scaleOf(host), 1);
    ASSERT_EQ(host.animations().size(), 1u);
    EXPECT_EQ(host.animations()[0].animation, spring);

    // Appearing again (same identity) leaves it at full size.
    host.root()
        .find([](const ViewRef& r) { return r.modifier<OnAppearModifier>() != nullptr; })
        ->modifier<OnAppearModifier>()
        ->action();
    scope.queue().runUntilIdle();
    host.update();
    EXPECT_EQ(scaleOf(host), 1);
}

TEST(ScaleIn, AStartingScaleOfOneShowsNoChange) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(ViewExt::scaleIn(View(Color::red()).frame(20, 20), 1, Animation::defaultAnimation()),
                  scaleInOptions());
    EXPECT_EQ(scaleOf(host), 1);
    scope.queue().runUntilIdle();
    host.update();
    EXPECT_EQ(scaleOf(host), 1);
}

// The outer frame pins the 60-point square to the top left, so the content's origin is its margin
// within the square: (60 - 10) / 2 = 25 across and (60 - 20) / 2 = 20 down.
TEST(SquareFrame, FramesTheContentInASquareCentred) {
    ViewHost host(ViewExt::squareFrame(View(Color::red()).frame(10, 20).accessibilityIdentifier("c"), 60)
                      .frame(200, 200, Alignment::topLeading()),
                  scaleInOptions());
    EXPECT_EQ(*host.root().findIdentifier("c")->frame(), (CGRect{25, 20, 10, 20}));
}

TEST(SnapshotTesting, AnyValueOfTheVariableTurnsItOnForTheGuardsScope) {
    {
        const Foundation::ScopedEnvironmentVariable unset("SNAPSHOT_TESTING", std::nullopt);
        EXPECT_FALSE(isSnapshotTesting());
        // Being set is what counts, not the text: an empty value still turns it on.
        const Foundation::ScopedEnvironmentVariable empty("SNAPSHOT_TESTING", "");
        EXPECT_TRUE(isSnapshotTesting());
    }
}

}  // namespace
}  // namespace VurizUI
