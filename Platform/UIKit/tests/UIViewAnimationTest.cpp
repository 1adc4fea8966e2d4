/*
 * Checks view animations against a test clock that moves only when a test advances it. An
 * animation block sets the model values at once, while the layer holds the animation that gives
 * the values on the way, and a completion arrives later through the scheduler or the main queue.
 * The tests read all three sides: the view's values, the layer's animations and the static list of
 * recorded animations. Completions write to a log, where a trailing "!" means the animation did
 * not finish.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewPropertyAnimator.h"

using namespace UIKit;
using namespace std::chrono_literals;

namespace {

// The list of recorded animations is static and outlives each test, so it is cleared on both
// sides; otherwise the counts and indexes used below would include another test's records.
class UIViewAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { UIView::clearRecordedAnimations(); }
    void TearDown() override { UIView::clearRecordedAnimations(); }
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<UIView> view = std::make_shared<UIView>(CGRect(0, 0, 100, 50));
    std::vector<std::string> log;
};

TEST_F(UIViewAnimationTest, AppliesFinalValuesAtOnceAndCompletesInDeadlineOrder) {
    // Starts at a value no duration can have, so the check for 0.3 also proves that the block ran
    // before animate returned.
    double inside = -1;
    UIView::animate(
        0.3,
        [&] {
            view->setAlpha(0);
            inside = UIView::inheritedAnimationDuration();
        },
        [&](bool finished) { log.push_back(finished ? "fade" : "fade!"); });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(inside, 0.3);
    // The inherited duration holds only inside the block.
    EXPECT_EQ(UIView::inheritedAnimationDuration(), 0);
    // Started second but due first: 0.05 of delay and 0.1 of duration end at 150 ms, against 300
    // ms for the fade. The clock stops at 149, 150 and 300 ms to catch each deadline exactly.
    auto other = std::make_shared<UIView>();
    UIView::animate(
        0.1, 0.05, UIViewAnimationOptions::curveLinear(), [&] { other->setCenter({10, 10}); },
        [&](bool finished) { log.push_back(finished ? "move" : "move!"); });
    scope.scheduler().advance(149ms);
    EXPECT_TRUE(log.empty());
    scope.scheduler().advance(1ms);
    EXPECT_EQ(log, std::vector<std::string>{"move"});
    scope.scheduler().advance(150ms);
    EXPECT_EQ(log, (std::vector<std::string>{"move", "fade"}));
    // A finished animation must not stay on the layer.
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(UIViewAnimationTest, RecordsCurveOptionsAndValuesAndComputesInFlightValues) {
    const auto options = UIViewAnimationOptions::beginFromCurrentState() |
                         UIViewAnimationOptions::allowUserInteraction() | UIViewAnimationOptions::curveEaseOut();
    // Read just before animate and compared exactly below, which works because the clock stands
    // still between the two.
    const double start = CACurrentMediaTime();
    UIView::animate(1, 0.5, options, [&] {
        view->setFrame(CGRect(0, 0, 200, 50));
        view->setBackgroundColor(UIColor::black());
    });
    ASSERT_EQ(UIView::recordedAnimations().size(), 1u);
    const auto& r = UIView::recordedAnimations()[0];
    EXPECT_EQ(r.kind, UIViewAnimationRecord::Kind::standard);
    EXPECT_EQ(r.options.rawValue, (2ul << 16) | 4ul | 2ul);
    EXPECT_EQ(r.curve, CAMediaTimingFunction(CAMediaTimingFunction::Name::easeOut));
    EXPECT_DOUBLE_EQ(r.beginTime, start + 0.5);
    // Setting the frame counts as two changes. Widening it from 100 to 200 moves the centre from
    // (50, 25) to (100, 25) and resizes the bounds. The order matters, as the checks below go by
    // index.
    ASSERT_EQ(r.changes.size(), 3u);  // position, bounds, backgroundColor
    EXPECT_EQ(r.changes[0].keyPath, "position");
    EXPECT_EQ(std::get<CGPoint>(r.changes[0].from), (CGPoint{50, 25}));
    EXPECT_EQ(std::get<CGPoint>(r.changes[0].to), (CGPoint{100, 25}));
    EXPECT_EQ(r.changes[1].keyPath, "bounds");
    EXPECT_EQ(r.changes[2].keyPath, "backgroundColor");
    // During the delay the start value shows; half way the eased value; then the model value.
    const auto& layer = *view->layer();
    // The animation runs from start + 0.5 to start + 1.5. So start + 0.2 is still in the delay,
    // start + 1 is half way, and at start + 2 there is no animated value left.
    EXPECT_EQ(std::get<CGRect>(*layer.presentationValue("bounds", start + 0.2)), CGRect(0, 0, 100, 50));
    const double eased = CAMediaTimingFunction(CAMediaTimingFunction::Name::easeOut).evaluate(0.5);
    EXPECT_NEAR(std::get<CGRect>(*layer.presentationValue("bounds", start + 1)).size.width, 100 + 100 * eased, 1e-9);
    EXPECT_FALSE(layer.presentationValue("bounds", start + 2));
}

TEST_F(UIViewAnimationTest, BeginFromCurrentStateStartsWhereTheRunningAnimationIs) {
    // Reads the start value of the animation now on the layer. It dereferences the result, so an
    // opacity animation must be running when it is called.
    auto from = [&] {
        return std::get<double>(
            *dynamic_cast<const CABasicAnimation&>(*view->layer()->animation("opacity")).fromValue());
    };
    UIView::animate(1, 0, UIViewAnimationOptions::curveLinear(), [&] { view->setAlpha(0); });
    scope.scheduler().advance(500ms);
    // Without the option a new animation starts from the old model value.
    UIView::animate(1, 0, UIViewAnimationOptions::curveLinear(), [&] { view->setAlpha(1); });
    // Half way through the fade the view shows 0.5, but the model value is already 0, and that is
    // where the new animation starts.
    EXPECT_DOUBLE_EQ(from(), 0);
    scope.scheduler().advance(250ms);
    UIView::animate(1, 0, UIViewAnimationOptions::beginFromCurrentState(), [&] { view->setAlpha(0.2); });
    // After 250 ms of the linear run from 0 to 1 the view shows 0.25; with the option the next
    // animation starts there and not at the model value 1.
    EXPECT_NEAR(from(), 0.25, 1e-9);
}

TEST_F(UIViewAnimationTest, ReplacedAnimationsCompleteUnfinished) {
    UIView::animate(
        1, [&] { view->setAlpha(0); }, [&](bool finished) { log.push_back(finished ? "first" : "first!"); });
    scope.scheduler().advance(200ms);
    // Animates the same property, so it takes the place of the first animation, whose completion
    // then gets false.
    UIView::animate(
        1, [&] { view->setAlpha(0.5); }, [&](bool finished) { log.push_back(finished ? "second" : "second!"); });
    scope.queue().drain();
    EXPECT_EQ(log, std::vector<std::string>{"first!"});
    // The clock reaches 1.2 s, past the first animation's own deadline of 1 s as well, so this
    // also shows that its completion does not run a second time.
    scope.scheduler().advance(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"first!", "second"}));
}

TEST_F(UIViewAnimationTest, WithoutAnimationValuesChangeAndCompletionComesNextTurn) {
    struct Case {
        const char* name;
        double duration;
        bool disabled;
    };
    // Three ways for a block to have nothing to animate: no duration, animations switched off, and
    // no change made. In each the completion must wait for the next turn of the queue and then
    // report true.
    for (const Case c : {Case{"zeroDuration", 0, false}, Case{"disabled", 0.3, true}, Case{"noChanges", 0.3, false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto run = [&] {
            UIView::animate(
                c.duration,
                [&] {
                    if (std::string(c.name) != "noChanges") view->setAlpha(0.3);
                },
                [&](bool finished) { log.push_back(finished ? "done" : "done!"); });
        };
        if (c.disabled) {
            UIView::performWithoutAnimation(run);
        } else {
            run();
        }
        EXPECT_TRUE(view->layer()->animationKeys().empty());
        EXPECT_TRUE(log.empty());
        scope.queue().drain();
        EXPECT_EQ(log, std::vector<std::string>{"done"});
        // Puts the value back so the next case has a real change to make. It is outside an
        // animation block, so it adds no record.
        view->setAlpha(1);
    }
    const auto& records = UIView::recordedAnimations();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].animated);
    EXPECT_FALSE(records[1].animated);
    // Making no change still counts as animated; only a zero duration or switched-off animations
    // clear the flag.
    EXPECT_TRUE(records[2].animated);
}

TEST_F(UIViewAnimationTest, SpringsAndTransitionsAreRecorded) {
    UIView::animate(0.5, 0, 0.7, 2, UIViewAnimationOptions{},
                    [&] { view->setTransform(CoreGraphics::CGAffineTransform::scale(2, 2)); });
    const auto spring = std::dynamic_pointer_cast<const CASpringAnimation>(view->layer()->animation("transform"));
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->dampingRatio(), 0.7);
    EXPECT_EQ(spring->initialVelocity(), 2);
    EXPECT_EQ(UIView::recordedAnimations().back().spring, (UISpringParameters{0.7, 2}));

    auto container = std::make_shared<UIView>();
    auto from = std::make_shared<UIView>(), to = std::make_shared<UIView>();
    container->addSubview(from);
    // Swaps the views in the container at once. The transition itself sits on the container's
    // layer and not on either view's, so that is where it is looked up.
    UIView::transition(from, to, 0.2, UIViewAnimationOptions::transitionCrossDissolve(),
                       [&](bool finished) { log.push_back(finished ? "swapped" : "swapped!"); });
    EXPECT_EQ(container->subviews(), std::vector<std::shared_ptr<UIView>>{to});
    const auto t = std::dynamic_pointer_cast<const CATransition>(container->layer()->animation("transition"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->type(), "fade");
    EXPECT_EQ(t->duration(), 0.2);
    scope.scheduler().advance(200ms);
    EXPECT_EQ(log, std::vector<std::string>{"swapped"});
}

TEST_F(UIViewAnimationTest, PropertyAnimatorRunsStopsAndFinishesAtEitherEnd) {
    // Creating the animator does not run its block: alpha stays 1 until startAnimation.
    auto animator =
        std::make_shared<UIViewPropertyAnimator>(1, UIViewAnimationCurve::linear, [&] { view->setAlpha(0); });
    animator->addCompletion(
        [&](UIViewAnimatingPosition p) { log.push_back("c" + std::to_string(static_cast<int>(p))); });
    EXPECT_EQ(animator->state(), UIViewAnimatingState::inactive);
    EXPECT_EQ(view->alpha(), 1);
    animator->startAnimation();
    EXPECT_TRUE(animator->isRunning());
    EXPECT_EQ(view->alpha(), 0);
    scope.scheduler().advance(250ms);
    EXPECT_DOUBLE_EQ(animator->fractionComplete(), 0.25);
    animator->pauseAnimation();
    // Pausing at a quarter of the way from 1 to 0 writes the value on show, 0.75, into the view.
    // Setting the fraction to 0.5 then moves it to 0.5.
    EXPECT_DOUBLE_EQ(view->alpha(), 0.75);
    animator->setFractionComplete(0.5);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    animator->startAnimation();
    // Half of the one-second run is left after the change of fraction, so 500 ms completes it. The
    // logged "c0" is the end position.
    scope.scheduler().advance(500ms);
    EXPECT_EQ(log, std::vector<std::string>{"c0"});
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(animator->state(), UIViewAnimatingState::inactive);
    EXPECT_EQ(UIView::recordedAnimations().front().kind, UIViewAnimationRecord::Kind::propertyAnimator);

    // Stopped, then finished at the start: the start value comes back.
    log.clear();
    view->setAlpha(1);
    auto second = std::make_shared<UIViewPropertyAnimator>(1, 0.8, [&] { view->setAlpha(0.2); });
    second->addCompletion([&](UIViewAnimatingPosition p) { log.push_back("s" + std::to_string(static_cast<int>(p))); });
    second->startAnimation();
    // With false the animator waits in the stopped state for finishAnimation; letting time pass
    // runs no completion.
    second->stopAnimation(false);
    EXPECT_EQ(second->state(), UIViewAnimatingState::stopped);
    scope.scheduler().advance(2s);
    EXPECT_TRUE(log.empty());
    // Finishing at the start puts alpha back to 1, and the completion receives that position,
    // logged as "s1".
    second->finishAnimation(UIViewAnimatingPosition::start);
    EXPECT_EQ(log, std::vector<std::string>{"s1"});
    EXPECT_EQ(view->alpha(), 1);

    // Stopped without finishing: no completion at all.
    auto third = UIViewPropertyAnimator::runningPropertyAnimator(
        1, 0, UIViewAnimationOptions{}, [&] { view->setAlpha(0.4); },
        [&](UIViewAnimatingPosition) { log.push_back("third"); });
    // With true the animator goes straight to inactive, so the log keeps only the earlier entry.
    third->stopAnimation(true);
    scope.scheduler().advance(2s);
    EXPECT_EQ(log, std::vector<std::string>{"s1"});
    EXPECT_EQ(third->state(), UIViewAnimatingState::inactive);
}

}  // namespace
