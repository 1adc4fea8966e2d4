/*
 * Checks animations from the bottom up: timing curves and in-flight values first, then layers that
 * hold running animations, transactions that wait for them, and the display link. Tests that
 * depend on time open a MainQueueTestScope and advance its scheduler by hand, so the moments at
 * which things end are exact and no real time passes.
 */
#include "UIKit/CAAnimation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/CALayer.h"

using namespace UIKit;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;
using namespace std::chrono_literals;

namespace {

TEST(CAMediaTimingFunction, NamedCurvesKeepTheirEndsAndShape) {
    using Name = CAMediaTimingFunction::Name;
    for (Name n : {Name::linear, Name::easeIn, Name::easeOut, Name::easeInEaseOut, Name::defaultCurve}) {
        const CAMediaTimingFunction f(n);
        EXPECT_NEAR(f.evaluate(0), 0, 1e-9);
        EXPECT_NEAR(f.evaluate(1), 1, 1e-9);
    }
    EXPECT_NEAR(CAMediaTimingFunction(Name::linear).evaluate(0.3), 0.3, 1e-6);
    // Easing in lags behind linear time early on and easing out runs ahead of it, which tells the
    // two curves apart.
    EXPECT_LT(CAMediaTimingFunction(Name::easeIn).evaluate(0.3), 0.3);
    EXPECT_GT(CAMediaTimingFunction(Name::easeOut).evaluate(0.3), 0.3);
    EXPECT_NEAR(CAMediaTimingFunction(Name::easeInEaseOut).evaluate(0.5), 0.5, 1e-6);
    // Out-of-range times clamp.
    EXPECT_NEAR(CAMediaTimingFunction(Name::easeIn).evaluate(2), 1, 1e-9);
}

TEST(CABasicAnimation, InFlightValuesFollowRepeatsAndAutoreversal) {
    CABasicAnimation a("opacity");
    a.setFromValue(0.0);
    a.setToValue(1.0);
    a.setDuration(2);
    a.setTimingFunction(CAMediaTimingFunction(CAMediaTimingFunction::Name::linear));
    EXPECT_DOUBLE_EQ(std::get<double>(*a.valueAt(0.5)), 0.25);
    // Past the end of the 2 seconds the value stays at the end value.
    EXPECT_DOUBLE_EQ(std::get<double>(*a.valueAt(5)), 1.0);
    a.setAutoreverses(true);
    a.setRepeatCount(2);
    // One pass takes 2 seconds, the way back doubles that to 4, and two repeats make 8.
    EXPECT_DOUBLE_EQ(a.activeDuration(), 8);
    // At 3 seconds the animation is 1 second into the return from 1 to 0, hence 0.5. At 5 seconds
    // it is 1 second into the second cycle, which started at 4, and is at 0.5 again while rising.
    EXPECT_DOUBLE_EQ(std::get<double>(*a.valueAt(3)), 0.5);  // on the way back
    EXPECT_DOUBLE_EQ(std::get<double>(*a.valueAt(5)), 0.5);  // second cycle, forwards
    a.setToValue(std::nullopt);
    // With no end value there is nothing to interpolate towards, so no value comes back.
    EXPECT_FALSE(a.valueAt(1));
    // Points, rectangles and colours interpolate component-wise.
    EXPECT_EQ(std::get<CGPoint>(interpolate(CGPoint{0, 0}, CGPoint{10, 20}, 0.5)), (CGPoint{5, 10}));
    EXPECT_EQ(std::get<CGRect>(interpolate(CGRect(0, 0, 10, 10), CGRect(10, 10, 30, 30), 0.5)), CGRect(5, 5, 20, 20));
    EXPECT_EQ(std::get<UIColor>(interpolate(UIColor(0, 0, 0, 1), UIColor(1, 1, 1, 1), 0.5)), UIColor(0.5, 0.5, 0.5, 1));
}

TEST(CASpringAnimation, SettlesAtTheEndAndUnderdampedOnesOvershoot) {
    CASpringAnimation stiff("position");
    stiff.setDuration(1);
    stiff.setDampingRatio(1);
    CASpringAnimation bouncy = stiff;
    bouncy.setDampingRatio(0.3);
    double peak = 0;
    for (double t = 0; t <= 1; t += 0.01) {
        // A damping ratio of 1 must not pass the end; the small margin allows for rounding. The
        // ratio of 0.3 has to overshoot by more than a tenth.
        EXPECT_LE(stiff.progress(t), 1 + 1e-9);
        peak = std::max(peak, bouncy.progress(t));
    }
    EXPECT_GT(peak, 1.1);
    // Checked on its own, since adding up steps of 0.01 need not land exactly on 1.
    EXPECT_DOUBLE_EQ(bouncy.progress(1), 1);
    EXPECT_DOUBLE_EQ(stiff.progress(0), 0);
}

TEST(CALayerAnimations, KeepCopiesUnderKeysAndLeaveWhenTheyEnd) {
    Dispatch::MainQueueTestScope scope;
    auto layer = std::make_shared<CALayer>();
    std::vector<std::string> stops;
    CABasicAnimation fade("opacity");
    fade.setFromValue(1.0);
    fade.setToValue(0.0);
    fade.setDuration(1);
    fade.setDidStop([&](bool finished) { stops.push_back(finished ? "fade finished" : "fade removed"); });
    layer->add(fade, "fade");
    fade.setDuration(9);  // the layer kept a copy
    EXPECT_EQ(layer->animation("fade")->duration(), 1);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});

    CABasicAnimation spin("transform.rotation.z");
    spin.setFromValue(0.0);
    spin.setToValue(2 * M_PI);
    spin.setDuration(1);
    // An endless repeat has no moment of completion, so this animation must still be there after
    // the clock has moved far beyond its 1-second duration.
    spin.setRepeatCount(INFINITY);
    spin.setRemovedOnCompletion(false);
    layer->add(spin, "spin");
    ASSERT_TRUE(layer->presentationValue("opacity", CACurrentMediaTime() + 0.5));
    // Half a second into a 1-second fade from 1 to 0 the layer shows 0.5.
    EXPECT_DOUBLE_EQ(std::get<double>(*layer->presentationValue("opacity", CACurrentMediaTime() + 0.5)), 0.5);

    scope.scheduler().advance(1s);
    EXPECT_EQ(stops, std::vector<std::string>{"fade finished"});
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"spin"});
    scope.scheduler().advance(100s);
    EXPECT_TRUE(layer->animation("spin"));

    // Replacing or removing before the end reports an unfinished animation.
    layer->add(fade, "fade");
    // Adding under a key in use pushes out the animation already there, which reports itself as
    // unfinished; the removal below does the same to its replacement. That accounts for the two
    // "fade removed" entries.
    layer->add(fade, "fade");
    layer->removeAllAnimations();
    // Lets stop reports that go through the queue run before the log is read.
    scope.queue().drain();
    EXPECT_EQ(stops, (std::vector<std::string>{"fade finished", "fade removed", "fade removed"}));
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST(CALayer, SublayersMoveWithoutDuplicatesAndKeepValues) {
    auto parent = std::make_shared<CALayer>();
    auto a = std::make_shared<CALayer>(), b = std::make_shared<CALayer>();
    parent->addSublayer(a);
    parent->addSublayer(b);
    // Adding a layer that is already a child moves it to the end, turning a, b into b, a.
    // Inserting it at 0 brings it back to the front.
    parent->addSublayer(a);
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<CALayer>>{b, a}));
    parent->insertSublayer(a, 0);
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<CALayer>>{a, b}));
    // The layer passed in is read from the parent's own list, the very list that the move
    // rearranges.
    parent->addSublayer(parent->sublayers().front());
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<CALayer>>{b, a}));
    a->removeFromSuperlayer();
    EXPECT_EQ(a->superlayer(), nullptr);
    parent->setValue(UIColor::white(), "highlightableViewDefaultBackgroundColor");
    EXPECT_EQ(std::any_cast<UIColor>(parent->value("highlightableViewDefaultBackgroundColor")), UIColor::white());
    // Setting an empty value clears the key instead of storing an empty entry.
    parent->setValue({}, "highlightableViewDefaultBackgroundColor");
    EXPECT_FALSE(parent->value("highlightableViewDefaultBackgroundColor").has_value());
    EXPECT_EQ(parent->shadowOffset(), (CGSize{0, -3}));
}

// The outer transaction holds a 0.3-second animation and the inner one 0.5 seconds. The outer
// completion must wait for the nested transaction too, so nothing is logged at 300 ms, and at 500
// ms the inner block runs before the outer.
TEST(CATransaction, CompletionWaitsForTheLongestAnimationOfTheTransaction) {
    Dispatch::MainQueueTestScope scope;
    auto layer = std::make_shared<CALayer>();
    std::vector<std::string> log;
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { log.push_back("outer"); });
    CATransition fade;
    fade.setDuration(0.3);
    layer->add(fade, "transition");
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { log.push_back("inner"); });
    CABasicAnimation longer("opacity");
    longer.setDuration(0.5);
    layer->add(longer, "opacity");
    // The first commit closes the inner transaction and the second the outer one.
    CATransaction::commit();
    CATransaction::commit();
    scope.scheduler().advance(300ms);
    EXPECT_TRUE(log.empty());
    scope.scheduler().advance(200ms);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));

    // Without animations the completion runs at the next turn.
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { log.push_back("empty"); });
    CATransaction::setDisableActions(true);
    EXPECT_TRUE(CATransaction::disableActions());
    CATransaction::commit();
    // The setting belongs to the transaction, so it is gone once that is committed.
    EXPECT_FALSE(CATransaction::disableActions());
    scope.queue().drain();
    EXPECT_EQ(log.back(), "empty");
}

TEST(CATransaction, TheImplicitTransactionClosesAtTheNextTurnAndSurvivesAQueueReset) {
    std::vector<std::string> log;
    {
        // Setting a completion block without a begin opens an implicit transaction, whose closing
        // is queued on this first queue and lost with it.
        Dispatch::MainQueueTestScope first;
        CATransaction::setCompletionBlock([&] { log.push_back("dropped"); });
    }  // the queue's work, the implicit transaction's closing included, is thrown away
    Dispatch::MainQueueTestScope scope;
    // Must start a new implicit transaction. If the lost one still counted as open, nothing would
    // be queued to close it and the block would not run.
    CATransaction::setCompletionBlock([&] { log.push_back("implicit"); });
    scope.queue().runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"implicit"});
}

// At 10 frames per second the ticks fall at 0.1, 0.2 and 0.3 seconds. The callback then pauses the
// link from within its own tick, so the rest of the 500 ms adds none.
TEST(CADisplayLink, TicksWithTheClockUntilInvalidated) {
    Dispatch::MainQueueTestScope scope;
    std::vector<double> stamps;
    auto link = CADisplayLink::create([&](CADisplayLink& l) {
        stamps.push_back(l.timestamp());
        if (stamps.size() == 3) l.setPaused(true);
    });
    link->setPreferredFramesPerSecond(10);
    const double start = CACurrentMediaTime();
    link->addToMainRunLoop();
    scope.scheduler().advance(500ms);
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_NEAR(stamps[0] - start, 0.1, 1e-9);
    EXPECT_NEAR(stamps[2] - start, 0.3, 1e-9);
    // The target is one frame interval after the tick, 0.1 seconds at this rate.
    EXPECT_NEAR(link->targetTimestamp() - link->timestamp(), 0.1, 1e-9);
    link->setPaused(false);
    // One interval after resuming brings one further tick, the fourth; after invalidate a whole
    // second brings none.
    scope.scheduler().advance(100ms);
    EXPECT_EQ(stamps.size(), 4u);
    link->invalidate();
    scope.scheduler().advance(1s);
    EXPECT_EQ(stamps.size(), 4u);
    EXPECT_FALSE(link->isValid());
}

}  // namespace
