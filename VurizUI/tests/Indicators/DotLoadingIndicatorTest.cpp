/*
 * Checks the row of pulsing dots and the wrapper view that fades it in and out. Layout places the
 * dots, while a new radius or tint reaches the layers at once. The pulse is examined by reading
 * the animation groups off the dot layers, not by watching it run. Fades depend on the scope's
 * scheduler, so the tests move its clock by hand and then drain the main queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/CAAnimation.h"
#include "VurizUI/Indicators/DotsLoadingIndicatorView.h"
#include "VurizUI/Indicators/UIDotLoadingIndicator.h"

namespace VurizUI {
namespace {

using UIKit::CGRect;
using UIKit::UIColor;

// Centres come in layer order, which is left to right, and are read from the frames as they are
// now, even if a layout is pending.
std::vector<UIKit::CGPoint> dotCentres(const UIDotLoadingIndicator& dots) {
    std::vector<UIKit::CGPoint> centres;
    for (const auto& dot : dots.dotLayers()) centres.push_back({dot->frame().midX(), dot->frame().midY()});
    return centres;
}

class DotLoadingIndicatorTest : public ::testing::Test {
protected:
    // As a fixture member it is set up before the views of a test body and outlives them.
    Dispatch::MainQueueTestScope scope;
};

TEST_F(DotLoadingIndicatorTest, DotsAreCentredInARowByCount) {
    struct Case {
        const char* name;
        int count;
        std::vector<double> xs;
    };
    // Centres are 22 apart: the diameter of 10 plus a gap of 12. The dot at index count / 2,
    // rounded down, sits on the middle at 50. With three dots that is index 1, giving 28, 50, 72;
    // with four it is index 2, so the row starts at 6 and leans left.
    const Case cases[] = {{"threeDefault", 3, {28, 50, 72}},
                          {"fourHalfAStepLeft", 4, {6, 28, 50, 72}},
                          {"one", 1, {50}},
                          {"none", 0, {}},
                          {"negativeGivesNone", -2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dots = std::make_shared<UIDotLoadingIndicator>(CGRect(0, 0, 100, 40));
        dots->setDotsCount(c.count);
        dots->layoutIfNeeded();
        // A second pass must give the same centres, so layout has to set positions outright and
        // not shift the dots from where they are.
        dots->setNeedsLayout();
        dots->layoutIfNeeded();
        ASSERT_EQ(dots->dotLayers().size(), c.xs.size());
        const auto centres = dotCentres(*dots);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(centres[i].x, c.xs[i]);
            EXPECT_DOUBLE_EQ(centres[i].y, 20);
            EXPECT_EQ(dots->dotLayers()[i]->frame().size, (UIKit::CGSize{10, 10}));
        }
    }
}

TEST_F(DotLoadingIndicatorTest, ANewRadiusReshapesTheDotsAtOnceAndMovesThemAtTheNextLayout) {
    auto dots = std::make_shared<UIDotLoadingIndicator>(CGRect(0, 0, 100, 40));
    dots->layoutIfNeeded();
    dots->setDotsRadius(8);
    for (const auto& dot : dots->dotLayers()) EXPECT_EQ(dot->frame().size, (UIKit::CGSize{16, 16}));
    // Only the size has changed so far; the dots grew around their old centres.
    EXPECT_DOUBLE_EQ(dotCentres(*dots)[0].x, 28);  // not moved yet
    EXPECT_TRUE(dots->needsLayout());
    dots->layoutIfNeeded();
    const auto centres = dotCentres(*dots);
    // The step is now 16 + 12 = 28, so the outer dots lie at 50 - 28 and 50 + 28.
    EXPECT_DOUBLE_EQ(centres[0].x, 22);
    EXPECT_DOUBLE_EQ(centres[1].x, 50);
    EXPECT_DOUBLE_EQ(centres[2].x, 78);
}

TEST_F(DotLoadingIndicatorTest, ChangingTheCountRemovesOnlyTheIndicatorsOwnLayers) {
    auto dots = std::make_shared<UIDotLoadingIndicator>(CGRect(0, 0, 100, 40));
    auto badge = std::make_shared<UIKit::UIView>(CGRect(0, 0, 8, 8));
    // A subview's layer and a plain sublayer share the parent layer with the dots. Rebuilding the
    // dots must not clear the whole sublayer list.
    dots->addSubview(badge);
    auto border = std::make_shared<UIKit::CALayer>();
    dots->layer()->addSublayer(border);
    dots->setDotsCount(5);
    const auto& sublayers = dots->layer()->sublayers();
    EXPECT_NE(std::find(sublayers.begin(), sublayers.end(), border), sublayers.end());
    EXPECT_NE(std::find(sublayers.begin(), sublayers.end(), badge->layer()), sublayers.end());
    // The two foreign layers plus five new dots; any former dot left behind would raise the total.
    EXPECT_EQ(sublayers.size(), 2u + 5u);
    EXPECT_EQ(dots->dotLayers().size(), 5u);
}

TEST_F(DotLoadingIndicatorTest, EachDotPulsesInStepWithItsOwnOffset) {
    auto dots = std::make_shared<UIDotLoadingIndicator>(CGRect(0, 0, 100, 40));
    dots->setTintColor(UIColor(0.5, 0.5, 0.5, 1));
    dots->setActiveTintColor(UIColor(0, 0, 1, 1));
    // Both colours are set before this layout because a group keeps the colours it was built with.
    dots->layoutIfNeeded();
    for (std::size_t i = 0; i < dots->dotLayers().size(); ++i) {
        SCOPED_TRACE(i);
        auto animation = dots->dotLayers()[i]->animation(UIDotLoadingIndicator::animationKey);
        ASSERT_NE(animation, nullptr);
        const auto* group = dynamic_cast<const UIKit::CAAnimationGroup*>(animation.get());
        ASSERT_NE(group, nullptr);
        // All dots repeat with the same period and differ only in the begin times inside the
        // group, so their offsets never drift. The last dot starts at 0.5 and pulses for 0.7,
        // ending at 1.2, which leaves a pause of 0.25 before the repeat.
        EXPECT_NEAR(group->duration(), 1.45, 1e-12);
        EXPECT_TRUE(std::isinf(group->repeatCount()));
        ASSERT_EQ(group->animations().size(), 4u);
        // Dot 1 starts at 0.25: it grows and lights up until 0.65, then shrinks and fades back
        // until 0.95.
        const double o = 0.25 * static_cast<double>(i);
        struct Step {
            const char* keyPath;
            UIKit::AnimatableValue from, to;
            double begin, duration;
        };
        const Step steps[] = {{"transform.scale", 1.0, 1.3, o, 0.4},
                              {"fillColor", UIColor(0.5, 0.5, 0.5, 1), UIColor(0, 0, 1, 1), o, 0.4},
                              {"transform.scale", 1.3, 1.0, o + 0.4, 0.3},
                              {"fillColor", UIColor(0, 0, 1, 1), UIColor(0.5, 0.5, 0.5, 1), o + 0.4, 0.3}};
        // The order within the group counts: grow, light up, shrink, fade back. The tint test
        // below also picks its step by index.
        for (std::size_t s = 0; s < 4; ++s) {
            const auto* basic = dynamic_cast<const UIKit::CABasicAnimation*>(group->animations()[s].get());
            ASSERT_NE(basic, nullptr);
            EXPECT_EQ(basic->keyPath(), steps[s].keyPath);
            EXPECT_EQ(basic->fromValue(), steps[s].from);
            EXPECT_EQ(basic->toValue(), steps[s].to);
            EXPECT_NEAR(basic->beginTime(), steps[s].begin, 1e-12);
            EXPECT_NEAR(basic->duration(), steps[s].duration, 1e-12);
            EXPECT_EQ(basic->timingFunction()->name(), UIKit::CAMediaTimingFunction::Name::easeOut);
        }
    }
}

TEST_F(DotLoadingIndicatorTest, ANewTintRecoloursRestingDotsButNotRunningAnimations) {
    auto dots = std::make_shared<UIDotLoadingIndicator>(CGRect(0, 0, 100, 40));
    dots->setTintColor(UIColor(0.5, 0.5, 0.5, 1));
    dots->layoutIfNeeded();
    dots->setTintColor(UIColor(1, 0, 0, 1));
    for (const auto& dot : dots->dotLayers()) {
        EXPECT_EQ(dot->fillColor(), UIColor(1, 0, 0, 1));
        const auto* group =
            dynamic_cast<const UIKit::CAAnimationGroup*>(dot->animation(UIDotLoadingIndicator::animationKey).get());
        ASSERT_NE(group, nullptr);
        // Index 1 is the step that lights the dot up. It still starts from the old grey, although
        // the resting fill is already red.
        const auto* lightUp = dynamic_cast<const UIKit::CABasicAnimation*>(group->animations()[1].get());
        EXPECT_EQ(lightUp->fromValue(), UIKit::AnimatableValue(UIColor(0.5, 0.5, 0.5, 1)));
    }
    dots->stopAnimating();
    for (const auto& dot : dots->dotLayers()) EXPECT_TRUE(dot->animationKeys().empty());
}

TEST_F(DotLoadingIndicatorTest, TheWrapperFillsItsBoundsWithWhiteDots) {
    auto view = std::make_shared<DotsLoadingIndicatorView>(CGRect(0, 0, 120, 40));
    EXPECT_EQ(view->alpha(), 1);
    view->layoutIfNeeded();
    const auto& dots = view->dotsView();
    EXPECT_EQ(dots->frame(), CGRect(0, 0, 120, 40));
    EXPECT_EQ(dots->superview(), view);
    // The wrapper sets both tints on the inner view: resting dots are half-transparent white and
    // pulse to full white.
    EXPECT_EQ(dots->tintColor(), UIColor::white().withAlphaComponent(0.5));
    EXPECT_EQ(dots->activeTintColor(), UIColor::white());
    EXPECT_FALSE(dots->dotLayers().front()->animationKeys().empty());
}

TEST_F(DotLoadingIndicatorTest, StartAndStopCallTheirCompletionOnceWithTheFinishedFlag) {
    auto view = std::make_shared<DotsLoadingIndicatorView>(CGRect(0, 0, 120, 40));
    // Keeps one entry for each call, so comparing the whole vector checks both the number of calls
    // and their flags.
    std::vector<bool> calls;
    auto record = [&calls](bool finished) { calls.push_back(finished); };

    view->stopAnimating(UIKit::Animated::no, record);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_TRUE(view->dotsView()->dotLayers().front()->animationKeys().empty());
    view->startAnimating(UIKit::Animated::no, record);
    EXPECT_EQ(view->alpha(), 1);
    // Neither the clock nor the queue has been moved, so both unanimated calls completed before
    // returning.
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));

    calls.clear();
    view->stopAnimating(UIKit::Animated::yes, record);
    // The fade must still be running at 150 ms and be over at 250 ms. The clock moves first and
    // the queue is drained after it, so that work which has come due gets to run.
    scope.scheduler().advance(std::chrono::milliseconds(150));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(view->dotsView()->dotLayers().front()->animationKeys().empty());  // still pulsing while it fades
    scope.scheduler().advance(std::chrono::milliseconds(100));
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(view->alpha(), 0);
    // The pulse is removed only once the fade has ended; stopping it earlier would freeze the dots
    // while still visible.
    EXPECT_TRUE(view->dotsView()->dotLayers().front()->animationKeys().empty());

    calls.clear();
    view->startAnimating(UIKit::Animated::yes, record);
    scope.scheduler().advance(std::chrono::milliseconds(250));
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(view->alpha(), 1);
}

}  // namespace
}  // namespace VurizUI
