/*
 * Checks the animations that draw attention to a view: a first-appearance action, endless
 * rotation, a scale pop, a wiggle and a rocking motion. The fixture controls main-queue time, so a
 * test changes the root or advances the clock, lets the host settle, and then reads the modifier
 * values and the recorded animations. Rocking works differently: its pose is computed from the
 * date of the frame, so those tests set the host's date instead of running timers.
 */
#include "VurizUI/Motion/AttentionAnimations.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using namespace std::chrono_literals;

ViewHost::Options attentionOptions(EnvironmentValues environment = {}) {
    return {.proposal = {200, 200},
            .environment = std::move(environment),
            .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()};
}

View box() { return View(Color::red()).frame(40, 40).accessibilityIdentifier("box"); }

// Finds the first modifier of type M from the root down, or gives null when the tree has none. The
// tests dereference the result directly, so a missing modifier would crash instead of failing an
// expectation.
template <class M>
const M* modifierIn(const ViewHost& host) {
    const auto ref = host.root().find([](const ViewRef& r) { return r.template modifier<M>() != nullptr; });
    return ref ? ref->template modifier<M>() : nullptr;
}

class AttentionAnimationTest : public ::testing::Test {
protected:
    // As a fixture member it is built before a test body starts and destroyed after it ends, so
    // hosts created in a test live entirely within its scope.
    Dispatch::MainQueueTestScope scope;

    // Runs due main-queue work and re-evaluates the host until it settles.
    void settle(ViewHost& host) {
        // Queued work can change state, and an update can queue more work, so the two alternate
        // until the host needs no update. The limit of ten rounds stops a view that keeps
        // invalidating itself from hanging the test.
        for (int i = 0; i < 10; ++i) {
            scope.queue().runUntilIdle();
            if (!host.needsUpdate()) return;
            host.update();
        }
    }
    // Moves time forward by `seconds`, settling the host after the due work ran.
    void advance(ViewHost& host, double seconds) {
        scope.scheduler().advance(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
        settle(host);
    }
    // Returns the animations recorded since the last call (changes made without one are left out).
    std::vector<std::optional<Animation>> takeAnimations(ViewHost& host) {
        std::vector<std::optional<Animation>> out;
        for (const auto& record : host.animations()) {
            if (record.animation) out.push_back(record.animation);
        }
        // Clearing here makes successive calls cover separate stretches of time, which is what
        // lets a later empty result prove that nothing new was animated.
        host.clearAnimations();
        return out;
    }
};

TEST_F(AttentionAnimationTest, FirstAppearRunsTheActionOnlyOnce) {
    int runs = 0;
    ViewHost host(ViewExt::onFirstAppear(box(), [&] { ++runs; }), attentionOptions());
    settle(host);
    EXPECT_EQ(runs, 1);
    // The view leaves the screen and comes back with the same identity: its appearance action runs again.
    modifierIn<OnAppearModifier>(host)->action();
    settle(host);
    modifierIn<OnAppearModifier>(host)->action();
    settle(host);
    // Three appearances in all, one by the host and two by hand, yet the count stays at 1.
    EXPECT_EQ(runs, 1);
}

TEST_F(AttentionAnimationTest, RotateForeverTurnsOnceEveryDurationFromItsAppearance) {
    ViewHost host(ViewExt::rotateForever(box(), 2), attentionOptions());
    EXPECT_EQ(modifierIn<RotationEffectModifier>(host)->angle, Angle{0});
    host.clearAnimations();
    settle(host);
    // The target is a full 2π and not 0, although both look alike: it is the change between them
    // that gets animated. Since a turn ends in the pose it began in, the repeats join without a
    // visible jump.
    EXPECT_EQ(modifierIn<RotationEffectModifier>(host)->angle, Angle{2 * std::numbers::pi});
    const auto animations = takeAnimations(host);
    ASSERT_FALSE(animations.empty());
    EXPECT_EQ(animations.back(), Animation::linear(2).repeatForever(false));
}

// Wraps the pop in a view of its own, so that setRootView with another `active` value is a change
// to the same view and its pop state carries over.
struct Pop {
    bool active;
    View body() const { return ViewExt::scalePop(box(), active, 1.3); }
};

// The pop has two stages: to 1.3 when it starts and back to 1 by 0.02 s later, each with its own
// spring. It then rests until 0.47 s after its start, and an activation during that time is
// dropped, not kept for later.
TEST_F(AttentionAnimationTest, ScalePopPopsOnAppearanceAndOnTurningActiveButNeverOverlaps) {
    ViewHost host(Pop{true}, attentionOptions());
    host.clearAnimations();
    settle(host);
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(host)->x, 1.3);
    EXPECT_EQ(takeAnimations(host),
              (std::vector<std::optional<Animation>>{Animation::interpolatingSpring(1, 900, 33, 0)}));
    advance(host, 0.02);
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(host)->x, 1);
    EXPECT_EQ(takeAnimations(host),
              (std::vector<std::optional<Animation>>{Animation::interpolatingSpring(1, 750, 18, 0)}));

    // Turning active again while the pop still rests (within 0.47 s of its start) does nothing.
    host.setRootView(Pop{false});
    host.update();
    host.setRootView(Pop{true});
    host.update();
    settle(host);
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(host)->x, 1);
    EXPECT_TRUE(takeAnimations(host).empty());

    // Once it rested, turning active pops again; turning inactive does not.
    advance(host, 0.45);
    host.setRootView(Pop{false});
    host.update();
    settle(host);
    EXPECT_TRUE(takeAnimations(host).empty());
    host.setRootView(Pop{true});
    host.update();
    settle(host);
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(host)->x, 1.3);
}

TEST_F(AttentionAnimationTest, ScalePopStaysStillWhenInactiveOnAppearance) {
    ViewHost host(Pop{false}, attentionOptions());
    host.clearAnimations();
    settle(host);
    // The scale modifier is present even when nothing pops, with a neutral scale of 1.
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(host)->x, 1);
    EXPECT_TRUE(takeAnimations(host).empty());
}

// The trigger's value carries no meaning of its own; a change of it is what asks for a wiggle.
struct Wiggling {
    int trigger;
    View body() const { return ViewExt::wiggle(box(), trigger); }
};

// The angles follow one another every 0.07 s: 4 at the start, then -4, 3, -3, 2 and -2 at 0.35 s.
// At 0.42 s the view goes back to 0 with a 0.15 s ease-out, which ends at 0.57 s.
TEST_F(AttentionAnimationTest, AWiggleRunsItsSixAnglesThenRestsAndDropsTriggersMeanwhile) {
    ViewHost host(Wiggling{0}, attentionOptions());
    // The first appearance with trigger 0 is settled and its records cleared, so what follows
    // comes from trigger changes.
    settle(host);
    host.clearAnimations();
    std::vector<double> angles;
    // Angles are stored in radians, so converting back to degrees can leave a tiny error. Rounding
    // to a millionth of a degree lets the list below be compared exactly.
    auto angle = [&] { return std::round(modifierIn<RotationEffectModifier>(host)->angle.inDegrees() * 1e6) / 1e6; };

    host.setRootView(Wiggling{1});
    host.update();
    settle(host);
    angles.push_back(angle());
    // Two more changes within 0.2 s start nothing new.
    for (int t : {2, 3}) {
        advance(host, 0.07);
        angles.push_back(angle());
        host.setRootView(Wiggling{t});
        host.update();
        settle(host);
    }
    // Four more steps cover 0.21 s to 0.42 s, giving -3, 2, -2 and the final 0.
    for (int step = 0; step < 4; ++step) {
        advance(host, 0.07);
        angles.push_back(angle());
    }
    EXPECT_EQ(angles, (std::vector<double>{4, -4, 3, -3, 2, -2, 0}));
    const auto animations = takeAnimations(host);
    ASSERT_FALSE(animations.empty());
    EXPECT_EQ(animations.front(), Animation::easeInOut(0.07));
    EXPECT_EQ(animations.back(), Animation::easeOut(0.15));

    // 0.57 s after it started the wiggle is over, and a new change wiggles again.
    advance(host, 0.15);
    host.setRootView(Wiggling{4});
    host.update();
    settle(host);
    EXPECT_EQ(angle(), 4);
}

// The swing peaks a quarter of the way through its five seconds, +3 degrees at 1.25 s, passes 0 at
// 2.5 s with the scale down to 0.98, and reaches -3 at 3.75 s. Settled gives the neutral pose and
// wins over still, which otherwise gives a fixed tilt of -2 degrees at full size.
TEST(RockingTransform, SwingsThreeDegreesEveryFiveSecondsAndHoldsStillWhenAsked) {
    struct Case {
        const char* name;
        double seconds;
        bool settled;
        bool still;
        RockingTransform expected;
    };
    const std::vector<Case> cases = {
        {"quarterPeriod", 1.25, false, false, {1.0, 3}},  {"halfPeriod", 2.5, false, false, {0.98, 0}},
        {"threeQuarters", 3.75, false, false, {1.0, -3}}, {"settled", 1.25, true, false, {1, 0}},
        {"stillTilts", 1.25, false, true, {1, -2}},       {"settledAndStill", 1.25, true, true, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with a tolerance because sines and cosines of multiples of π are not exact in
        // floating point.
        const RockingTransform pose = rockingTransform(c.seconds, c.settled, c.still);
        EXPECT_NEAR(pose.scale, c.expected.scale, 1e-12);
        EXPECT_NEAR(pose.angleDegrees, c.expected.angleDegrees, 1e-12);
    }
}

TEST_F(AttentionAnimationTest, RockingRendersThePoseOfTheFrameDate) {
    // The clock supplies the start, 1000, and the host the frame date, so the pose belongs to
    // their difference: 1001.25 is 1.25 s in, at the +3 peak, and 1002.5 is 2.5 s in, at angle 0.
    Foundation::ManualClock clock(Foundation::Date::withTimeIntervalSinceReferenceDate(1000));
    auto host = std::make_unique<ViewHost>(
        ViewExt::rockingMotion(box(), false, clock),
        ViewHost::Options{.proposal = {200, 200},
                          .textMeasurer = std::make_shared<FixedMetricTextMeasurer>(),
                          .date = Foundation::Date::withTimeIntervalSinceReferenceDate(1001.25)});
    EXPECT_NEAR(modifierIn<RotationEffectModifier>(*host)->angle.inDegrees(), 3, 1e-9);
    EXPECT_NEAR(modifierIn<ScaleEffectModifier>(*host)->x, 1.0, 1e-12);
    host->setDate(Foundation::Date::withTimeIntervalSinceReferenceDate(1002.5));
    host->update();
    EXPECT_NEAR(modifierIn<RotationEffectModifier>(*host)->angle.inDegrees(), 0, 1e-9);
    EXPECT_NEAR(modifierIn<ScaleEffectModifier>(*host)->x, 0.98, 1e-12);
}

TEST_F(AttentionAnimationTest, RockingHoldsAStillTiltUnderReduceMotionOrSnapshotTesting) {
    EnvironmentValues reduceMotion;
    reduceMotion.accessibilityReduceMotion = true;
    // Not settled here, so Reduce Motion gives the fixed tilt of -2 degrees.
    ViewHost reduced(ViewExt::rockingMotion(box(), false), attentionOptions(reduceMotion));
    EXPECT_NEAR(modifierIn<RotationEffectModifier>(reduced)->angle.inDegrees(), -2, 1e-9);
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(reduced)->x, 1);

    const Foundation::ScopedEnvironmentVariable snapshot("SNAPSHOT_TESTING", "");
    // This view is settled, so it stands upright under the snapshot variable instead of taking the
    // still tilt.
    ViewHost snapshotted(ViewExt::rockingMotion(box(), true), attentionOptions());
    EXPECT_EQ(modifierIn<RotationEffectModifier>(snapshotted)->angle, Angle{0});
    EXPECT_EQ(modifierIn<ScaleEffectModifier>(snapshotted)->x, 1);
}

}  // namespace
}  // namespace VurizUI
