/*
 * Checks an animator that moves a number to a target over time, driven by a display link shared by
 * all running animators. Starting an animation lists the animator and brings the link into being;
 * frames then call back with the value until the target is delivered with finished set, after
 * which the animator leaves the list. The link goes when the list is empty. List and link are
 * static state, so the fixture resets them around each test and moves time by hand.
 */
#include "VurizUI/Motion/ValueAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/CAAnimation.h"

namespace VurizUI {
namespace {

using Interpolation = ValueAnimator::Interpolation;

class ValueAnimatorTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // Callback calls as (value, finished), in order.
    std::vector<std::pair<double, bool>> calls;

    ValueAnimatorTest() { ValueAnimator::resetForTesting(); }
    // This body runs before the members are destroyed, so animators still running are dropped
    // while `calls` and `scope`, which their callbacks and clock rely on, still exist.
    ~ValueAnimatorTest() override { ValueAnimator::resetForTesting(); }

    // The callback holds the fixture's address and appends to `calls`, so animations that use it
    // must not outlast the test.
    ValueAnimator::Callback recorder() {
        return [this](double value, bool finished) { calls.emplace_back(value, finished); };
    }
    // Moves the media clock (and so the display link) forward.
    void advance(double seconds) { scope.scheduler().advance(Dispatch::fromSeconds(seconds)); }
};

// Going from 0 to 100 in 1 s, half time is a progress of 0.5, which the curve raises to a power:
// exponent 2 gives 0.25 and so 25, ease-in uses 1.2 (about 43.5) and ease-out 1 / 1.2 (about
// 56.1).
TEST_F(ValueAnimatorTest, CurvesShapeProgressAtHalfTime) {
    struct Case {
        const char* name;
        Interpolation interpolation;
        double expected;
    };
    const Case cases[] = {{"linear", Interpolation::linear(), 50},
                          {"exponentialOne", Interpolation::exponential(1), 50},
                          {"exponentialTwo", Interpolation::exponential(2), 25},
                          {"easeIn", Interpolation::easeIn(), 100 * std::pow(0.5, 1.2)},
                          {"easeOut", Interpolation::easeOut(), 100 * std::pow(0.5, 1 / 1.2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto animator = ValueAnimator::make(0);
        animator->animate(100, 1, c.interpolation, nullptr);
        advance(0.5);
        EXPECT_NEAR(animator->currentValue(), c.expected, 1e-9);
        // Ends the animation at half time, so that the next case does not share the list with it.
        animator->stop();
    }
    EXPECT_NEAR(100 * std::pow(0.5, 1.2), 43.5, 0.1);
    EXPECT_NEAR(100 * std::pow(0.5, 1 / 1.2), 56.1, 0.1);
}

TEST_F(ValueAnimatorTest, FramesDeliverValuesAndTheLastOneOnceWithFinished) {
    auto animator = ValueAnimator::make(10);
    animator->animate(20, 0.1, Interpolation::linear(), recorder());
    // Runs to twice the duration, so a repeated final callback would show up in the count below.
    advance(0.2);
    ASSERT_FALSE(calls.empty());
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        EXPECT_FALSE(calls[i].second);
        // Strict bounds: the start value is not reported, and the target is not reported without
        // the finished flag.
        EXPECT_GT(calls[i].first, 10);
        EXPECT_LT(calls[i].first, 20);
    }
    EXPECT_EQ(calls.back(), std::make_pair(20.0, true));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.second; }), 1);
    EXPECT_TRUE(ValueAnimator::animators().empty());
    EXPECT_EQ(ValueAnimator::displayLink(), nullptr);
    EXPECT_EQ(animator->currentValue(), 20);
    EXPECT_EQ(animator->startValue(), animator->endValue());
}

// So short a duration skips the interpolation: the value reads 7 before any frame has run. The
// callback still waits for a frame, so a caller never gets it from inside animate().
TEST_F(ValueAnimatorTest, ADurationOfAtMostAHundredthIsAtItsTargetAtOnceAndFinishesOnTheNextFrame) {
    for (double duration : {0.0, 0.01}) {
        // The list belongs to the fixture and would otherwise still hold the first duration's
        // call.
        calls.clear();
        auto animator = ValueAnimator::make(0);
        animator->animate(7, duration, Interpolation::linear(), recorder());
        EXPECT_EQ(animator->currentValue(), 7);
        advance(0.05);
        EXPECT_EQ(calls, (std::vector<std::pair<double, bool>>{{7, true}}));
    }
}

TEST_F(ValueAnimatorTest, ARetargetContinuesFromTheValueReachedAndDropsTheFirstCallback) {
    auto animator = ValueAnimator::make(0);
    std::vector<std::pair<double, bool>> first;
    animator->animate(100, 1, Interpolation::linear(), [&first](double v, bool f) { first.emplace_back(v, f); });
    // 0.4 s of a linear run from 0 to 100 reaches 40, which is where the second animation has to
    // start.
    scope.scheduler().advance(std::chrono::milliseconds(400));
    const std::size_t firstCalls = first.size();
    ASSERT_GT(firstCalls, 0u);
    animator->animate(0, 1, Interpolation::linear(), recorder());
    EXPECT_NEAR(animator->startValue(), 40, 1e-9);
    EXPECT_EQ(ValueAnimator::animators().size(), 1u);  // listed once
    advance(0.5);
    // The replaced callback gets no further call, not even one with finished set.
    EXPECT_EQ(first.size(), firstCalls);
    ASSERT_FALSE(calls.empty());
    // The value now falls from 40, so the first reported one already lies below it.
    EXPECT_LT(calls.front().first, 40);
    // One call per frame: a restarted animator is not visited twice.
    EXPECT_LE(calls.size(), 31u);
    // 1.5 s after the retarget the one-second animation is over, so its last call carries the
    // target.
    advance(1);
    EXPECT_EQ(calls.back(), std::make_pair(0.0, true));
}

TEST_F(ValueAnimatorTest, ARetargetWithAnotherCurveContinuesFromTheValueShownWithoutAJump) {
    auto animator = ValueAnimator::make(0);
    animator->animate(100, 1, Interpolation::easeIn(), recorder());
    advance(0.5);
    const double shown = animator->currentValue();
    EXPECT_NEAR(shown, 100 * std::pow(0.5, 1.2), 1e-9);  // 43.5 on the ease-in curve
    // The new curve shapes only the new animation: the value reached (not 56.1, the ease-out
    // curve's value at that time) is where it starts.
    animator->animate(0, 1, Interpolation::easeOut(), recorder());
    EXPECT_NEAR(animator->startValue(), shown, 1e-9);
    EXPECT_NEAR(animator->currentValue(), shown, 1e-9);
    advance(0.5);
    // Ease-out has covered 0.5^(1 / 1.2), about 0.561, of the way at half time, so about 0.439 of
    // 43.5 is left, some 19.1.
    EXPECT_NEAR(animator->currentValue(), shown * (1 - std::pow(0.5, 1 / 1.2)), 1e-9);
}

TEST_F(ValueAnimatorTest, StopSettlesOnTheTargetWithoutACallback) {
    auto animator = ValueAnimator::make(0);
    animator->animate(100, 1, Interpolation::linear(), recorder());
    advance(0.3);
    calls.clear();
    // At 0.3 s the value was about 30, but stopping jumps to the target and returns it, it does
    // not freeze the value shown. The callback is dropped, so a caller that waits for finished
    // hears nothing.
    EXPECT_EQ(animator->stop(), 100);
    EXPECT_EQ(animator->currentValue(), 100);
    EXPECT_FALSE(animator->hasCallback());
    advance(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ValueAnimator::displayLink(), nullptr);
}

TEST_F(ValueAnimatorTest, TheDisplayLinkLivesExactlyWhileAnimatorsRun) {
    auto shortOne = ValueAnimator::make(0);
    auto longOne = ValueAnimator::make(0);
    EXPECT_EQ(ValueAnimator::displayLink(), nullptr);
    shortOne->animate(1, 0.1, Interpolation::linear(), nullptr);
    // Kept so that later checks can tell whether the same link is still in use and, at the end,
    // whether it was invalidated as well as forgotten.
    const auto link = ValueAnimator::displayLink();
    ASSERT_NE(link, nullptr);
    longOne->animate(1, 0.5, Interpolation::linear(), nullptr);
    EXPECT_EQ(ValueAnimator::displayLink(), link);
    // The 0.1 s animation is over and the 0.5 s one is not, so the link has to stay. After 0.6 s
    // in all both are done.
    advance(0.2);
    EXPECT_EQ(ValueAnimator::animators(), std::vector<std::shared_ptr<ValueAnimator>>{longOne});
    EXPECT_EQ(ValueAnimator::displayLink(), link);
    advance(0.4);
    EXPECT_EQ(ValueAnimator::displayLink(), nullptr);
    EXPECT_FALSE(link->isValid());
}

// While an animation runs the static list owns the animator, so the caller may let go of it. When
// the last frame arrives the callback may start a new animation on the same object, and the
// animator then has to stay listed and not be removed as finished.
TEST_F(ValueAnimatorTest, ARunningAnimatorOutlivesItsOwnerAndACallbackMayRestartIt) {
    std::weak_ptr<ValueAnimator> weak;
    int restarts = 0;
    {
        auto animator = ValueAnimator::make(0);
        weak = animator;
        // Captures a weak pointer because the animator stores this callback; a shared one would
        // make it own itself and never be freed.
        animator->animate(1, 0.1, Interpolation::linear(), [&, weak](double, bool finished) {
            auto self = weak.lock();
            // The counter allows a single restart. Without it, this callback would be guarded by
            // `finished` alone.
            if (finished && self && restarts++ == 0) self->animate(2, 0.1, Interpolation::linear(), recorder());
        });
    }
    EXPECT_FALSE(weak.expired());
    // The first run ends at 0.1 s and restarts there, so at 0.15 s the second is under way.
    // Another 0.2 s takes it past its end.
    advance(0.15);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(weak.expired());  // listed again by its own callback
    advance(0.2);
    EXPECT_EQ(calls.back(), std::make_pair(2.0, true));
    EXPECT_TRUE(weak.expired());  // finished: nothing holds it any more
}

}  // namespace
}  // namespace VurizUI
