/*
 * Checks the UIView helpers for animation, fading, corners, masks, snapshots and layout against a
 * test main queue, where time moves only when a test advances it. Most tests share ViewExtFixture,
 * which pairs that queue with one 120 by 44 view, and several expected numbers follow from this
 * size. Animated changes are read from the layer's presentation value at a chosen time, unanimated
 * ones straight from the view. Completions are collected in order, so both their count and their
 * finished flag are checked.
 */
#include "VurizUI/UIKitExtensions/UIViewExt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>

#include "Dispatch/MainQueue.h"
#include "UIKit/CAAnimation.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIImage.h"
#include "VurizUI/ListCells/ListCells.h"

namespace {

using CoreGraphics::CGRect;
using UIKit::Animated;
using UIKit::UIView;
namespace ViewExtNs = VurizUI::UIViewExt;

struct ViewExtFixture {
    // Declared before the view so that the test queue exists first and is destroyed last.
    Dispatch::MainQueueTestScope queue;
    std::shared_ptr<UIView> view = std::make_shared<UIView>(CGRect{0, 0, 120, 44});
    void advance(int ms) {
        // Moving the clock makes timed work due; draining the queue afterwards runs what that work
        // has posted.
        queue.scheduler().advance(std::chrono::milliseconds(ms));
        queue.queue().runUntilIdle();
    }
};

TEST(UIViewExt, AppliesUnanimatedChangesAtOnceOrExactlyAfterTheDelay) {
    ViewExtFixture f;
    std::vector<bool> finished;
    auto record = [&](bool ok) { finished.push_back(ok); };
    ViewExtNs::animate(Animated::no, 0.3, [&] { f.view->setAlpha(0.5); }, record);
    EXPECT_EQ(f.view->alpha(), 0.5);
    ViewExtNs::animate(Animated::no, 0.3, 0, UIKit::UIViewAnimationOptions{}, [&] { f.view->setAlpha(0.4); }, record);
    EXPECT_EQ(f.view->alpha(), 0.4);  // a zero delay runs synchronously
    ViewExtNs::animate(
        Animated::no, 0.3, 0.5, 1, 0, UIKit::UIViewAnimationOptions{}, [&] { f.view->setAlpha(0.2); }, record);
    // The delay of 0.5 s is 500 ms: at 499 the alpha is still 0.4, and one more millisecond
    // applies 0.2. The 0.3 s duration adds nothing, since the change is not animated.
    f.advance(499);
    EXPECT_EQ(f.view->alpha(), 0.4);
    f.advance(1);
    EXPECT_EQ(f.view->alpha(), 0.2);
    // With no change block there is nothing to apply, but the completion is still owed and
    // supplies the fourth true.
    ViewExtNs::transition(f.view, Animated::no, 0.3, UIKit::UIViewAnimationOptions{}, nullptr, record);
    EXPECT_EQ(finished, (std::vector<bool>{true, true, true, true}));
}

// Covers delays that cannot be turned into an ordinary timer. NaN fails every ordered comparison
// and 1e300 seconds does not fit an integer tick count, so each needs a defined outcome: at once
// for NaN and negative values, not at all for the enormous ones.
TEST(UIViewExt, RunsANotANumberDelayAtOnceAndNeverAnEndlessOne) {
    struct DelayCase {
        const char* name;
        double delay;
        bool runsAtOnce;
    };
    const DelayCase cases[] = {
        {"not_a_number", std::numeric_limits<double>::quiet_NaN(), true},
        {"negative", -1, true},
        {"huge", 1e300, false},
        {"infinite", std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewExtFixture f;
        int runs = 0;
        ViewExtNs::animate(Animated::no, 0.3, c.delay, UIKit::UIViewAnimationOptions{}, [&] { ++runs; }, nullptr);
        EXPECT_EQ(runs, c.runsAtOnce ? 1 : 0);
        // Advances 1000 seconds, which would expose both a second run of the immediate cases and a
        // huge delay that had wrapped round to a short one.
        f.advance(1000000);
        EXPECT_EQ(runs, c.runsAtOnce ? 1 : 0);
    }
}

TEST(UIViewExt, FadesOnlyFromWhereTheViewIs) {
    ViewExtFixture f;
    std::vector<bool> finished;
    f.view->setAlpha(0);
    // The first flag means hide. At alpha 0 there is nothing to fade out, so the completion
    // reports false immediately, even though animation was asked for.
    ViewExtNs::fade(*f.view, true, Animated::yes, 0.2, 0.2, [&](bool ok) { finished.push_back(ok); });
    EXPECT_EQ(finished, std::vector<bool>{false});
    f.view->setAlpha(0.5);
    ViewExtNs::fade(*f.view, false, Animated::no, 0.2, 0.2, [&](bool ok) { finished.push_back(ok); });
    EXPECT_EQ(f.view->alpha(), 0.5);  // showing acts only from alpha 0
    // Hiding does accept a partial alpha: it starts from 0.5 and ends at 0, which gives the only
    // true in the list.
    ViewExtNs::fade(*f.view, true, Animated::no, 0.2, 0.2, [&](bool ok) { finished.push_back(ok); });
    EXPECT_EQ(f.view->alpha(), 0);
    EXPECT_EQ(finished, (std::vector<bool>{false, false, true}));
}

TEST(UIViewExt, SetVisibleUnhidesAtOnceAndFadesInDuringTheSecondInterval) {
    ViewExtFixture f;
    f.view->setHidden(true);
    f.view->setAlpha(0);
    ViewExtNs::setVisible(f.view, true, Animated::yes, 0.3);
    EXPECT_FALSE(f.view->isHidden());
    const double now = UIKit::CACurrentMediaTime();
    // Dereferences the optional directly, so it may be used only while the layer has an opacity
    // value to present.
    auto opacity = [&](double at) { return std::get<double>(*f.view->layer()->presentationValue("opacity", at)); };
    // With an interval of 0.3 the opacity is still 0 after the first 0.3 s and reaches 1 at 0.6 s.
    // The view is already unhidden during that first interval, only transparent.
    EXPECT_NEAR(opacity(now + 0.3), 0, 1e-9);
    EXPECT_NEAR(opacity(now + 0.6), 1, 1e-9);
    ViewExtNs::setVisible(f.view, false, Animated::no);
    EXPECT_TRUE(f.view->isHidden());
    EXPECT_EQ(f.view->alpha(), 0);
}

TEST(UIViewExt, AnimatesCornerRadiusFromTheCurrentOneAndBorderToClear) {
    ViewExtFixture f;
    f.view->layer()->setCornerRadius(8);
    ViewExtNs::setCornerRadius(*f.view, 16, Animated::yes, 0.3);
    // The layer takes the final radius of 16 at once, while the presentation value below still
    // starts from the old 8. Without that starting value the corners would jump.
    EXPECT_EQ(f.view->layer()->cornerRadius(), 16);
    const double now = UIKit::CACurrentMediaTime();
    EXPECT_NEAR(std::get<double>(*f.view->layer()->presentationValue("cornerRadius", now)), 8, 1e-9);
    ViewExtNs::setBorderColor(*f.view, std::nullopt, Animated::no, 0.3);
    EXPECT_EQ(f.view->layer()->borderColor(), UIKit::UIColor::clear());
}

TEST(UIViewExt, RoundsCornersAndMasks) {
    ViewExtFixture f;
    ViewExtNs::applyCapsuleCornerRadius(*f.view);
    // Half of the 44-point height. The empty view below gives 0 by the same rule.
    EXPECT_EQ(f.view->layer()->cornerRadius(), 22);
    EXPECT_EQ(f.view->layer()->cornerCurve(), UIKit::CALayerCornerCurve::continuous);
    auto empty = std::make_shared<UIView>();
    ViewExtNs::applyCircularCornerRadius(*empty);
    EXPECT_EQ(empty->layer()->cornerRadius(), 0);
    EXPECT_EQ(empty->layer()->cornerCurve(), UIKit::CALayerCornerCurve::circular);

    auto mask = ViewExtNs::roundCorners(*f.view, UIKit::UIRectCorner::topLeft(), 10);
    EXPECT_EQ(f.view->layer()->mask(), mask);
    EXPECT_EQ(mask->frame(), f.view->bounds());
    // Only one corner is rounded, so the path still touches all four sides and its box equals the
    // bounds.
    EXPECT_EQ(mask->path()->boundingBoxOfPath(), f.view->bounds());

    ViewExtNs::applyMask(*f.view, CoreGraphics::CGPath::ellipse({40, 2, 40, 40}), true);
    auto inverted = std::dynamic_pointer_cast<UIKit::CAShapeLayer>(f.view->layer()->mask());
    ASSERT_NE(inverted, nullptr);
    // Under the even-odd rule a point inside the circle is enclosed twice, by the bounds and by
    // the ellipse, and is left unfilled. That is what turns the shape into a hole.
    EXPECT_EQ(inverted->fillRule(), UIKit::CAShapeLayerFillRule::evenOdd);
    EXPECT_EQ(inverted->path()->boundingBoxOfPath(), f.view->bounds());  // the bounds, with the circle cut out
}

TEST(UIViewExt, TakesSnapshotsOfTheBoundsSize) {
    ViewExtFixture f;
    f.view->setBackgroundColor(UIKit::UIColor(1, 0, 0, 1));
    auto image = ViewExtNs::snapshotImage(*f.view, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 120);
    EXPECT_EQ(image->scale(), 2);
    // The picture shows the view: its red background, not an empty transparent image.
    const UIKit::UIImagePixels* pixels = image->pixels();
    ASSERT_NE(pixels, nullptr);
    // 120 points at scale 2 are 240 pixels, so the pixel read below, (120, 44), is the middle of a
    // 240 by 88 picture.
    ASSERT_EQ(pixels->width, 240);
    EXPECT_EQ(pixels->colorAt(120, 44), (UIKit::UIImagePixels::RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(ViewExtNs::snapshotImage(*f.view)->scale(), UIKit::UIScreen::main().scale());
    // A view with no area yields no image, so callers have to check the result before using it.
    EXPECT_FALSE(ViewExtNs::snapshotImage(*std::make_shared<UIView>()));
    EXPECT_FALSE(ViewExtNs::isInWindow(*f.view));
}

TEST(UIViewExt, PinsEdgesAndComputesTheReadableInset) {
    ViewExtFixture f;
    auto parent = std::make_shared<UIView>(CGRect{0, 0, 1024, 600});
    auto child = std::make_shared<UIView>();
    // Without this the child's zero frame would be turned into constraints of its own that
    // conflict with the edge constraints.
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(child);
    // The child must already be in the parent, because constraints between two views need a common
    // ancestor when activated.
    ViewExtNs::addEdgeConstraints(*parent, child, parent);
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame(), parent->bounds());
    // The inset is half of what the width exceeds 400 by: (1024 - 400) / 2 = 312. For the
    // 390-point parent it is (390 - 400) / 2 = -5, so the result is not clamped and can be
    // negative.
    EXPECT_EQ(ViewExtNs::horizontalInsetForMaximumContentWidth(*parent), 312);
    parent->setFrame({0, 0, 390, 600});
    EXPECT_EQ(ViewExtNs::horizontalInsetForMaximumContentWidth(*parent), -5);
}

TEST(UIViewExt, ReusesAViewUnderItsUnqualifiedTypeName) {
    // The namespace is dropped, so two cell types with the same name in different namespaces would
    // share an identifier.
    EXPECT_EQ(ViewExtNs::reuseIdentifier<VurizUI::SeparatorCell>(), "SeparatorCell");
    EXPECT_EQ(ViewExtNs::reuseIdentifier<UIView>(), "UIView");
}

}  // namespace
