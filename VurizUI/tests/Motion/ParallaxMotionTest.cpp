/*
 * Checks the parallax effect from device motion sample to moved view. A manager turns each sample
 * into a clamped target and moves its offset part of the way there; the view modifier scales that
 * offset and starts and stops the manager as the view comes and goes. A scripted source stands in
 * for the sensor, so tests deliver samples and errors by hand and can see whether updates are
 * running. The view and log tests also run the main queue to let queued work through.
 */
#include "VurizUI/Motion/ParallaxMotion.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/CapturedLog.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// The damping arithmetic leaves rounding errors, so points are compared with a tolerance.
void expectNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Fixes the interval at 1/60 s. The source may be null for a test that calls update() directly and
// never starts motion updates.
std::shared_ptr<ParallaxMotionManager> manager(CGFloat maxOffset, CGFloat damping, std::shared_ptr<MotionSource> source,
                                               std::function<void(const Foundation::NSError&)> onError = nullptr) {
    return std::make_shared<ParallaxMotionManager>(maxOffset, damping, 1.0 / 60, std::move(onError),
                                                   ParallaxMotionManager::Dependencies{source});
}

// Roll and pitch are limited to the range -1 to 1 and multiplied by the maximum offset; the offset
// then covers 1 - damping of the distance to that target. For {2, -0.5} with 12 and 0.85 the
// target is {12, -6}, and from zero the step is 0.15 of it: {1.8, -0.9}.
TEST(ParallaxMotionManager, ASampleMovesTheOffsetPartOfTheWayToTheClampedTarget) {
    struct Case {
        const char* name;
        CGFloat maxOffset;
        CGFloat damping;
        DeviceMotionSample sample;
        CGPoint expected;
    };
    const std::vector<Case> cases = {
        {"clampedRollAndPitch", 12, 0.85, {2, -0.5}, {1.8, -0.9}},
        {"noDampingJumpsToTheTarget", 12, 0, {2, -0.5}, {12, -6}},
        {"fullDampingNeverMoves", 12, 1, {2, -0.5}, {0, 0}},
        {"smallTiltIsNotClamped", 10, 0, {0.1, 0}, {1, 0}},
        {"negativeMaxOffsetCountsAsZero", -5, 0, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = manager(c.maxOffset, c.damping, nullptr);
        m->update(c.sample);
        expectNear(m->offset(), c.expected);
    }
}

TEST(ParallaxMotionManager, DeliveredSamplesMoveTheOffsetUntilStoppedWhichResetsIt) {
    auto source = std::make_shared<ScriptedMotionSource>();
    auto m = manager(12, 0.85, source);
    m->startMotionUpdates();
    // A second start while updates run must not reach the source, so the count stays at 1.
    m->startMotionUpdates();
    EXPECT_EQ(source->startCount(), 1);
    EXPECT_DOUBLE_EQ(source->updateInterval(), 1.0 / 60);
    source->deliver(DeviceMotionSample{2, -0.5});
    expectNear(m->offset(), {1.8, -0.9});
    source->deliver(DeviceMotionSample{2, -0.5});
    // The second step begins at the offset already reached: 1.8 + 10.2 * 0.15 = 3.33 across and
    // -0.9 - 5.1 * 0.15 = -1.665 down.
    expectNear(m->offset(), {1.8 + (12 - 1.8) * 0.15, -0.9 + (-6 + 0.9) * 0.15});
    m->stopMotionUpdates();
    EXPECT_FALSE(source->isDeviceMotionActive());
    EXPECT_EQ(m->offset(), (CGPoint{0, 0}));
}

TEST(ParallaxMotionManager, StoppingWhenNothingRunsLeavesTheOffset) {
    auto m = manager(12, 0, std::make_shared<ScriptedMotionSource>());
    // Feeds a sample without starting the source, giving 12 * 0.5 = 6 on both axes. Stopping
    // resets the offset when updates were running, which is not the case here.
    m->update({0.5, 0.5});
    m->stopMotionUpdates();
    EXPECT_EQ(m->offset(), (CGPoint{6, 6}));
}

TEST(ParallaxMotionManager, WithoutDeviceMotionNothingStarts) {
    auto source = std::make_shared<ScriptedMotionSource>(false);
    manager(12, 0.85, source)->startMotionUpdates();
    EXPECT_EQ(source->startCount(), 0);
    // The default source has no device motion either.
    ParallaxMotionManager bare(12, 0.85, 0.1, nullptr);
    bare.startMotionUpdates();
    EXPECT_FALSE(bare.motionManager->isDeviceMotionActive());
}

// The source outlives the manager here and must be left inactive. This also requires that the
// handler given to the source does not own the manager, or the reset would not destroy it.
TEST(ParallaxMotionManager, ReleasingTheManagerStopsItsUpdates) {
    auto source = std::make_shared<ScriptedMotionSource>();
    auto m = manager(12, 0.85, source);
    m->startMotionUpdates();
    m.reset();
    EXPECT_FALSE(source->isDeviceMotionActive());
}

TEST(ParallaxMotionManager, AnErrorIsLoggedAndHandedOnWithoutMovingTheOffset) {
    Dispatch::MainQueueTestScope scope;
    // Built on the test's queue scope, which is why the queue is run before the log is read.
    VurizUITest::CapturedLog log{scope};
    auto source = std::make_shared<ScriptedMotionSource>();
    std::vector<std::int64_t> errors;
    auto m = manager(12, 0.85, source, [&](const Foundation::NSError& e) { errors.push_back(e.errorCode()); });
    m->startMotionUpdates();
    source->deliver(Foundation::NSError("CMErrorDomain", 109, {{"NSLocalizedDescription", "Sensor unavailable"}}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(errors, (std::vector<std::int64_t>{109}));
    EXPECT_EQ(m->offset(), (CGPoint{0, 0}));
    EXPECT_EQ(log.linesContaining("Parallax motion update failed: Sensor unavailable").size(), 1u);
    // One failed sample does not end the updates; the source stays active for the next.
    EXPECT_TRUE(source->isDeviceMotionActive());
}

TEST(ParallaxModifier, MovesTheContentByTheScaledOffsetAndStartsAndStopsWithTheView) {
    Dispatch::MainQueueTestScope scope;
    VurizUITest::CapturedLog log{scope};
    auto source = std::make_shared<ScriptedMotionSource>();
    // The same source goes into both versions of the root, so the test can watch it while the view
    // is shown, removed and shown again.
    const ParallaxMotionManager::Dependencies deps{source};
    auto make = [&](bool shown) {
        return ZStack({ifThen(shown, ViewExt::parallax(View(Color::red()).frame(40, 40).accessibilityIdentifier("card"),
                                                       2, 12, 0, 0.1, nullptr, deps))})
            .frame(200, 200);
    };
    ViewHost host(make(true), {.proposal = {200, 200}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
    scope.queue().runUntilIdle();
    ASSERT_TRUE(source->isDeviceMotionActive());
    // With a maximum of 12, no damping and a strength of 2, the content moves 0.25 * 12 * 2 = 6
    // across and -0.5 * 12 * 2 = -12 down.
    source->deliver(DeviceMotionSample{0.25, -0.5});
    scope.queue().runUntilIdle();
    host.update();
    const auto* offset = host.root()
                             .find([](const ViewRef& r) { return r.modifier<OffsetModifier>() != nullptr; })
                             ->modifier<OffsetModifier>();
    EXPECT_EQ(offset->x, 6);
    EXPECT_EQ(offset->y, -12);
    // Other changes may have been recorded as well, so the spring is searched for and not expected
    // at a fixed place.
    bool springRecorded = false;
    for (const auto& record : host.animations()) {
        if (record.animation == Animation::spring(0.3, 0.8, 0)) springRecorded = true;
    }
    EXPECT_TRUE(springRecorded);
    host.setRootView(make(false));
    host.update();
    scope.queue().runUntilIdle();
    EXPECT_FALSE(source->isDeviceMotionActive());

    // With Reduce Motion on in the environment, appearing logs and starts nothing.
    EnvironmentValues reduceMotion = host.environment();
    reduceMotion.accessibilityReduceMotion = true;
    host.setEnvironment(reduceMotion);
    host.setRootView(make(true));
    host.update();
    scope.queue().runUntilIdle();
    EXPECT_FALSE(source->isDeviceMotionActive());
    EXPECT_EQ(log.linesContaining("Parallax motion disabled due to Reduce Motion accessibility setting").size(), 1u);
}

}  // namespace
}  // namespace VurizUI
