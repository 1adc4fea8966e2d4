/*
 * Checks the UIKit loader, whose spin is a repeating layer animation on its image view. The
 * rotation exists only while three conditions hold together: the loader is animating, it sits in a
 * window, and SNAPSHOT_TESTING is unset. The tests change these one at a time and look the
 * animation up by its key. Visibility is followed separately, since it depends on the animating
 * state and on hidesWhenStopped. The last test renders the view and counts pixels to confirm place
 * and tint.
 */
#include "VurizUI/Loading/LoaderUIView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DeclarativeUI/Render.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/CAAnimation.h"
#include "UIKit/UIWindow.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {
namespace {

using UIKit::CGRect;
using UIKit::CGSize;

struct LoaderUIViewFixture : testing::Test {
    Dispatch::MainQueueTestScope scope;
    // Starts each test with the variable unset, whatever the surrounding environment holds;
    // otherwise the loader would stand still and the rotation checks would fail.
    Foundation::ScopedEnvironmentVariable snapshot{"SNAPSHOT_TESTING", std::nullopt};
    std::shared_ptr<UIKit::UIWindow> window = std::make_shared<UIKit::UIWindow>(CGRect(0, 0, 200, 200));
    UIKit::UIColor brand = UIKit::UIColor(0.11, 0.29, 1, 1);

    // Gives the animation stored under the loader's key, or null when there is none or it is of
    // another type. The tests read null as standing still.
    static std::shared_ptr<const UIKit::CABasicAnimation> rotation(const LoaderUIView& loader) {
        return std::dynamic_pointer_cast<const UIKit::CABasicAnimation>(
            loader.imageView()->layer()->animation(LoaderUIView::rotationAnimationKey));
    }
};

TEST_F(LoaderUIViewFixture, ANewLoaderIsHiddenStillAndOneLabelledElement) {
    auto loader = LoaderUIView::make(Loader::Size::large, brand);
    EXPECT_EQ(loader->intrinsicContentSize(), (CGSize{48, 48}));
    EXPECT_EQ(loader->frame(), CGRect(0, 0, 48, 48));
    EXPECT_TRUE(loader->isHidden());
    EXPECT_FALSE(loader->isAnimating());
    EXPECT_TRUE(loader->hidesWhenStopped());
    EXPECT_TRUE(loader->isAccessibilityElement());
    EXPECT_EQ(loader->accessibilityLabel(),
              VurizLocalization::VurizLocalizationKey::loadingOverlayAccessibilityLabel.localized());
    EXPECT_EQ(loader->imageView()->superview(), loader);
    ASSERT_TRUE(loader->imageView()->image());
    EXPECT_EQ(loader->imageView()->image()->renderingMode(), UIKit::UIImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(loader->imageView()->tintColor(), brand);

    // A loader made from a coder is given no size or colour, and falls back to the small side of
    // 24.
    auto fromNib = LoaderUIView::make(UIKit::NSCoder{.sourceName = "Screen"});
    EXPECT_EQ(fromNib->size(), Loader::Size::small);
    EXPECT_EQ(fromNib->frame(), CGRect(0, 0, 24, 24));
}

TEST_F(LoaderUIViewFixture, TurnsOnlyWhileAnimatingInAWindowAndRestartsOnEachMove) {
    auto loader = LoaderUIView::make(Loader::Size::small, brand);
    loader->startAnimating();
    EXPECT_TRUE(loader->isAnimating());
    EXPECT_FALSE(loader->isHidden());
    // Being visible and animating is not enough: the rotation is added when the loader enters a
    // window.
    EXPECT_EQ(rotation(*loader), nullptr);  // no window yet

    window->addSubview(loader);
    // Holding this pointer keeps the first animation alive, so a later one cannot reuse its
    // address and pass for the same object.
    auto first = rotation(*loader);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->keyPath(), "transform.rotation.z");
    EXPECT_EQ(first->fromValue(), UIKit::AnimatableValue(0.0));
    // A full turn from 0 to 2 pi in one second, repeated without end. With no timing function the
    // speed is even, so the joint between turns does not show.
    EXPECT_EQ(first->toValue(), UIKit::AnimatableValue(2 * M_PI));
    EXPECT_EQ(first->duration(), 1);
    EXPECT_EQ(first->repeatCount(), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(first->isRemovedOnCompletion());
    EXPECT_EQ(first->timingFunction(), std::nullopt);

    loader->startAnimating();  // already animating: the same rotation goes on
    loader->setSize(Loader::Size::large);
    loader->setColor(UIKit::UIColor::white());
    // Changing the size or colour must leave the running rotation in place; replacing it would
    // make the icon jump back to its starting angle.
    EXPECT_EQ(rotation(*loader), first);
    EXPECT_EQ(loader->intrinsicContentSize(), (CGSize{48, 48}));

    loader->removeFromSuperview();
    EXPECT_EQ(rotation(*loader), nullptr);
    window->addSubview(loader);
    ASSERT_NE(rotation(*loader), nullptr);
    EXPECT_NE(rotation(*loader), first);  // a new one, from angle 0

    loader->stopAnimating();
    EXPECT_EQ(rotation(*loader), nullptr);
    EXPECT_TRUE(loader->isHidden());
}

TEST_F(LoaderUIViewFixture, HidesWhenStoppedOnlyWhenAsked) {
    auto loader = LoaderUIView::make(Loader::Size::small, brand);
    window->addSubview(loader);
    loader->setHidesWhenStopped(false);
    // Clearing the flag on a stopped loader reveals it at once, but it stays still.
    EXPECT_FALSE(loader->isHidden());
    EXPECT_EQ(rotation(*loader), nullptr);
    loader->startAnimating();
    loader->setHidesWhenStopped(true);  // animating: stays visible
    EXPECT_FALSE(loader->isHidden());
    loader->stopAnimating();
    loader->stopAnimating();  // stopped already: nothing
    EXPECT_TRUE(loader->isHidden());
}

TEST_F(LoaderUIViewFixture, StandsStillUnderSnapshotTesting) {
    // Overrides the fixture's unset variable for this test only. The value is empty because being
    // set is what counts.
    Foundation::ScopedEnvironmentVariable testing{"SNAPSHOT_TESTING", ""};
    auto loader = LoaderUIView::make(Loader::Size::small, brand);
    window->addSubview(loader);
    loader->startAnimating();
    EXPECT_FALSE(loader->isHidden());
    EXPECT_EQ(rotation(*loader), nullptr);
}

TEST_F(LoaderUIViewFixture, TheIconIsTheSideSquaredInTheMiddleAndDrawsInTheColour) {
    auto loader = LoaderUIView::make(Loader::Size::small, brand);
    loader->setFrame(CGRect(0, 0, 100, 60));
    loader->startAnimating();
    loader->layoutIfNeeded();
    // The icon keeps its 24-point side and is centred: (100 - 24) / 2 = 38 across and (60 - 24) /
    // 2 = 18 down.
    EXPECT_EQ(loader->imageView()->frame(), CGRect(38, 18, 24, 24));

    const auto px = DeclarativeUI::renderToPixels(*loader, {.scale = 2});
    ASSERT_EQ(px.width, 200);
    int inked = 0, outside = 0;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            const std::uint32_t argb = px.argb[static_cast<std::size_t>(y * px.width + x)];
            // Skips pixels that are less than half opaque, so soft edges count neither as ink nor
            // as strays.
            if ((argb >> 24) < 128) continue;
            // The icon's frame at scale 2: x runs from 38 * 2 = 76 to 62 * 2 = 124, and y from 18
            // * 2 = 36 to 42 * 2 = 84.
            const bool inIcon = x >= 76 && x < 124 && y >= 36 && y < 84;
            if (!inIcon) ++outside;
            // Tinted: blue well above red, as the brand colour.
            if (inIcon && (argb & 0xFF) > ((argb >> 16) & 0xFF) + 100) ++inked;
        }
    }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace VurizUI
