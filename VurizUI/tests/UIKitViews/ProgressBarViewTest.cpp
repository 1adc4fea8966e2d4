/*
 * Checks the geometry, stacking, colours and animation of a progress bar, and the button view that
 * creates its button on demand. Most bars are 200 × 20, so a progress of 0.5 is 100 points wide
 * and a full-height corner has a radius of 10. Several tests read frames straight after a setter,
 * which therefore has to place the parts itself; others run a layout pass first. The animation
 * test drives a test scheduler instead of waiting in real time.
 */
#include "VurizUI/UIKitViews/ProgressBarView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "UIKit/CALayer.h"
#include "UIKitViews/UIKitViewsTestSupport.hpp"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;
using UIKit::CGRect;

TEST(ProgressBarView, ClampsProgressOnlyForDrawing) {
    struct Case {
        const char* name;
        float progress;
        double width;
    };
    // On a 200-point bar 1.5 would draw 300 and -0.2 would draw -40; the frame is held to 200 and
    // 0, while progress() still returns the number that was set.
    constexpr Case cases[] = {{"over", 1.5f, 200}, {"under", -0.2f, 0}, {"half", 0.5f, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = ProgressBarView::make({0, 0, 200, 20});
        bar->setProgress(c.progress);
        EXPECT_EQ(bar->progress(), c.progress);
        EXPECT_EQ(bar->progressView()->frame(), CGRect(0, 0, c.width, 20));
    }
}

TEST(ProgressBarView, ThinTrackUnderFullHeightBars) {
    auto bar = ProgressBarView::make({0, 0, 200, 20});
    bar->setBackgroundProportionalHeight(0.5);
    bar->setMaxProgress(0.75);
    // Half of the height of 20 is 10, centred by a top margin of (20 - 10) / 2 = 5.
    EXPECT_EQ(bar->backgroundView()->frame(), CGRect(0, 5, 200, 10));
    // Each radius is half of the part's own height, so the thin track gets 10 / 2 = 5 and the
    // full-height bars 20 / 2 = 10.
    EXPECT_EQ(bar->backgroundView()->layer()->cornerRadius(), 5);
    EXPECT_EQ(bar->maxProgressView()->frame(), CGRect(0, 0, 150, 20));
    EXPECT_EQ(bar->maxProgressView()->layer()->cornerRadius(), 10);
    EXPECT_EQ(bar->progressView()->layer()->cornerRadius(), 10);
    bar->setHasRoundedCorners(false);
    bar->setProgressHasRoundedCorners(false);
    EXPECT_EQ(bar->backgroundView()->layer()->cornerRadius(), 0);
    EXPECT_EQ(bar->progressView()->layer()->cornerRadius(), 0);
}

TEST(ProgressBarView, IndicatorRidesOnTheTipButNotBeforeTheCorner) {
    auto bar = ProgressBarView::make({0, 0, 200, 20});
    bar->setProgressIndicatorOffset({2, -3});
    bar->setProgressIndicatorImageSize({24, 24});
    bar->setProgressIndicatorImage(UIKit::UIImage(UIKit::UIImagePixels::transparent(4, 4), 1));
    bar->setProgress(0);
    // At zero progress the tip is at x = 0, but the centre is held at the corner radius: 10 plus
    // the offset 2 gives 12. Vertically it is the middle, 10, less 3.
    EXPECT_EQ(bar->progressIndicatorImageView()->center(), UIKit::CGPoint(12, 7));
    // The size set on the bar wins over the image's own 4 × 4.
    EXPECT_EQ(bar->progressIndicatorImageView()->bounds().size, UIKit::CGSize(24, 24));
    bar->setProgress(0.5);
    // Past the corner the tip itself counts: 0.5 × 200 + 2 = 102.
    EXPECT_EQ(bar->progressIndicatorImageView()->center(), UIKit::CGPoint(102, 7));
}

TEST(ProgressBarView, PartsStackFromTrackToDot) {
    auto bar = ProgressBarView::make({0, 0, 200, 20});
    bar->setProgressIndicatorImage(UIKit::UIImage(UIKit::UIImagePixels::transparent(4, 4), 1));
    // Subviews are listed from back to front, so the minimum-progress dot covers the indicator,
    // and the track lies under everything.
    const std::vector<std::shared_ptr<UIKit::UIView>> expected = {
        bar->backgroundView(), bar->maxProgressView(), bar->progressView(),
        std::static_pointer_cast<UIKit::UIView>(bar->progressIndicatorImageView()), bar->minimumProgressView()};
    EXPECT_EQ(bar->subviews(), expected);
    EXPECT_TRUE(bar->minimumProgressView()->isHidden());
    bar->setShowMinimumProgressView(true);
    // The test asks for layout itself, so it does not depend on the setter doing so.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->minimumProgressView()->isHidden());
    // The dot is as wide as the bar is high, and a radius of half that makes it a circle.
    EXPECT_EQ(bar->minimumProgressView()->frame(), CGRect(0, 0, 20, 20));
    EXPECT_EQ(bar->minimumProgressView()->layer()->cornerRadius(), 10);
}

TEST(ProgressBarView, BackgroundColourPaintsTheTrack) {
    auto bar = ProgressBarView::make({0, 0, 200, 20});
    EXPECT_EQ(Testing::uiColorHex(*bar->backgroundColor(), UIKit::UIUserInterfaceStyle::light), "F2F4F6");
    EXPECT_EQ(Testing::uiColorHex(*bar->backgroundColor(), UIKit::UIUserInterfaceStyle::dark), "2E303B");
    bar->setBackgroundColor(UIKit::UIColor::black());
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backgroundView()->backgroundColor(), UIKit::UIColor::black());
    // The bar's own layer stays clear; if it took the colour too, the whole bounds would be
    // painted and a thinner track could not be seen.
    EXPECT_EQ(bar->layer()->backgroundColor(), UIKit::UIColor::clear());
    EXPECT_EQ(Testing::uiColorHex(bar->progressTintColor(), UIKit::UIUserInterfaceStyle::dark), "1C49FF");
}

TEST(ProgressBarView, SetProgressResetsAMissingMaximumAndAnimatesLinearly) {
    // The scope has to outlive the animated call below, since its scheduler is what makes the
    // delayed completion run.
    Dispatch::MainQueueTestScope scope;
    auto bar = ProgressBarView::make({0, 0, 200, 20});
    bar->setMaxProgress(0.9f);
    int completions = 0;
    // Without animation the completion has run by the time the call returns, and the duration of
    // 0.3 is ignored. The missing maximum replaces the earlier 0.9 with 0.
    bar->setProgress(0.4f, std::nullopt, false, 0.3, std::nullopt, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(bar->maxProgress(), 0);
    EXPECT_EQ(bar->maxProgressView()->frame().size.width, 0);

    // Clearing the record first lets the count of one below stand for the animated call alone.
    UIKit::UIView::clearRecordedAnimations();
    bar->setProgress(0.5f, 0.75f, true, 0.5, std::nullopt, [&] { ++completions; });
    // The frames hold their final values before the clock has moved; only the completion waits for
    // the duration.
    EXPECT_EQ(bar->progressView()->frame().size.width, 100);
    EXPECT_EQ(bar->maxProgressView()->frame().size.width, 150);
    ASSERT_EQ(UIKit::UIView::recordedAnimations().size(), 1u);
    const auto options = UIKit::UIView::recordedAnimations().front().options;
    EXPECT_TRUE(options.contains(UIKit::UIViewAnimationOptions::beginFromCurrentState()));
    EXPECT_EQ(options.curve(), UIKit::UIViewAnimationCurve::linear);
    // 400 ms is short of the 0.5 s duration, so the count stays at 1; the next 200 ms reach 600 ms
    // and bring it to 2.
    scope.scheduler().advance(400ms);
    EXPECT_EQ(completions, 1);
    scope.scheduler().advance(200ms);
    EXPECT_EQ(completions, 2);
}

TEST(ProfileButtonView, ShowsTheTintedIconOnlyOnceAsked) {
    auto container = std::make_shared<ProfileButtonView>(CGRect{0, 0, 100, 30});
    EXPECT_TRUE(container->subviews().empty());
    // Asking for the button is what creates it and adds it as a subview, so the empty check has to
    // come before this call.
    const auto& button = container->button();
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(button->image(UIKit::UIControlState::normal())->renderingMode(),
              UIKit::UIImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(Testing::uiColorHex(button->tintColor(), UIKit::UIUserInterfaceStyle::light), "AEAEB2");
    EXPECT_EQ(Testing::uiColorHex(button->tintColor(), UIKit::UIUserInterfaceStyle::dark), "636366");
    auto host = std::make_shared<UIKit::UIView>(CGRect{0, 0, 200, 44});
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(container);
    // No width or trailing edge is constrained, so the width of 30 has to come from the view
    // itself, while the height of 44 comes from the host. The initial 100 × 30 frame is not kept.
    UIKit::NSLayoutConstraint::activate({container->topAnchor().constraint(host->topAnchor()),
                                         container->bottomAnchor().constraint(host->bottomAnchor()),
                                         container->leadingAnchor().constraint(host->leadingAnchor())});
    host->layoutIfNeeded();
    EXPECT_EQ(container->frame(), CGRect(0, 0, 30, 44));
    EXPECT_EQ(button->frame(), CGRect(0, 0, 30, 44));
}

}  // namespace
}  // namespace VurizUI
