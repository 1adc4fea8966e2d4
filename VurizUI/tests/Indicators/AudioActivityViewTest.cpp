/*
 * Checks a row of bars that shows an audio level: their placement across the width, their heights
 * for a given level, and their replacement when colour or count changes. A fixed random source
 * makes the jitter predictable, so heights can be worked out by hand. The level given to update is
 * kept and used again by later layout passes.
 */
#include "VurizUI/Indicators/AudioActivityView.h"

#include <gtest/gtest.h>

#include <memory>

namespace VurizUI {
namespace {

using UIKit::CGRect;

// Always returns the same fraction, so a bar's jitter is 0.5 + `fraction`.
class AudioActivityFixedRandom final : public VurizFoundation::RandomNumberProvider {
public:
    explicit AudioActivityFixedRandom(float fraction) : fraction_(fraction) {}
    std::int64_t nextInt(std::int64_t) override { return 0; }
    float nextFloat() override { return fraction_; }

private:
    float fraction_;
};

// Lays the view out before returning it, so the bars have their frames when a test calls update.
std::shared_ptr<AudioActivityView> audioBars(CGRect frame, float fraction) {
    auto view = AudioActivityView::make(frame, std::make_shared<AudioActivityFixedRandom>(fraction));
    view->layoutIfNeeded();
    return view;
}

TEST(AudioActivityView, NineteenBarsAndEighteenGapsSpanTheWidth) {
    auto view = audioBars(CGRect(0, 0, 370, 40), 0.5f);
    ASSERT_EQ(view->dots().size(), 19u);
    for (std::size_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        // 19 bars and 18 gaps of equal width make 37 parts, and 370 / 37 is 10. Bar i therefore
        // starts at 20 * i, and the last one ends at 370.
        EXPECT_DOUBLE_EQ(view->dots()[i]->frame().minX(), 20.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(view->dots()[i]->frame().width(), 10);
        EXPECT_EQ(view->dots()[i]->superview(), view);
        EXPECT_FALSE(view->dots()[i]->isUserInteractionEnabled());
    }
}

TEST(AudioActivityView, BarHeightsFollowTheLevelTheEnvelopeAndTheJitter) {
    // Height is level * amplitude * jitter * view height, capped at the view height and then
    // raised to at least the bar width. At level 1 and fraction 0.99 the middle bar would be 1.49
    // * 40 = 59.6 and is cut to 40; the outer one, about 0.1, is raised to 10. In the view 6 high
    // the minimum wins over the cap.
    struct Case {
        const char* name;
        double level;
        float fraction;
        CGRect frame;
        double middleHeight;
        double outerHeight;
    };
    // Middle bar of 19: envelope 0.5, amplitude 1. Outer bar: envelope 1/38, amplitude 1/361.
    const Case cases[] = {
        {"silentBarsAreDots", 0, 0.5f, CGRect(0, 0, 370, 40), 10, 10},
        {"loudMiddleAtItsJitter", 1, 0.3f, CGRect(0, 0, 370, 40), 0.8 * 40, 10},
        {"loudestIsCappedAtTheHeight", 1, 0.99f, CGRect(0, 0, 370, 40), 40, 10},
        {"halfLevel", 0.5, 0.5f, CGRect(0, 0, 370, 40), 20, 10},
        {"lowViewBarsOverflow", 1, 0.5f, CGRect(0, 0, 370, 6), 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = audioBars(c.frame, c.fraction);
        view->update(c.level);
        const auto& middle = view->dots()[9]->frame();
        const auto& outer = view->dots()[0]->frame();
        // The fraction is a float, and 0.3f is not exactly 0.3, hence the wider tolerance.
        EXPECT_NEAR(middle.height(), c.middleHeight, 1e-5);
        EXPECT_NEAR(outer.height(), c.outerHeight, 1e-5);
        EXPECT_NEAR(middle.midY(), c.frame.height() / 2, 1e-9);  // centred vertically
        EXPECT_DOUBLE_EQ(view->dots()[9]->layer()->cornerRadius(), 5);
    }
}

TEST(AudioActivityView, ALayoutPassReusesTheLastLevel) {
    auto view = audioBars(CGRect(0, 0, 370, 40), 0.5f);
    view->update(0.5);
    view->setFrame(CGRect(0, 0, 370, 80));
    view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->latestLevelValue(), 0.5);
    // Level 0.5 with jitter 1 gives half of the new height of 80; before the resize it was 20.
    EXPECT_NEAR(view->dots()[9]->frame().height(), 40, 1e-9);
}

TEST(AudioActivityView, ANewColourReplacesTheBarsWhichWaitForTheNextLayout) {
    auto view = audioBars(CGRect(0, 0, 370, 40), 0.5f);
    // A copy, so the old bars stay alive and can be examined after the view has dropped them.
    const auto former = view->dots();
    view->setDotColor(UIKit::UIColor(1, 0, 0, 1));
    ASSERT_EQ(view->dots().size(), 19u);
    EXPECT_NE(view->dots()[0], former[0]);
    EXPECT_EQ(former[0]->superview(), nullptr);
    EXPECT_EQ(view->dots()[0]->backgroundColor(), UIKit::UIColor(1, 0, 0, 1));
    EXPECT_EQ(view->dots()[3]->frame(), CGRect());
    // The colour change leaves the new bars with empty frames, so the test requests the layout
    // that places them.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->dots()[3]->frame().minX(), 60);

    view->setNumberOfDots(5);
    EXPECT_EQ(view->dots().size(), 5u);
    // Five subviews in all means the former 19 bars were removed, not just forgotten.
    EXPECT_EQ(view->subviews().size(), 5u);
}

}  // namespace
}  // namespace VurizUI
