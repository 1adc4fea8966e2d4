/*
 * Checks hit testing through a circular hole, button title and image changes, and the thin
 * services that forward to the application. The touch tests stack a badge on an overlay on a plain
 * view and ask the bottom view which of them takes a point. The button tests run the same helpers
 * on classic and configured buttons, because the two kinds keep their title and image in different
 * places. The last test calls the services through their interfaces and reads the effect from the
 * shared application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/URL.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIFont.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/UIKitControls/AreaTouchThroughView.h"
#include "VurizUI/UIKitExtensions/UIApplicationProtocol.h"
#include "VurizUI/UIKitExtensions/UIButtonExt.h"

namespace VurizUI {
namespace {

using UIKit::Animated;
using UIKit::CGRect;
using UIKit::UIControlState;

// The overlay covers the whole view behind it and has a hole of radius 50 around (100, 100). The
// badge spans 95 to 105 on both axes, so it lies entirely inside the hole.
struct TouchThroughFixture : testing::Test {
    std::shared_ptr<UIKit::UIView> behind = std::make_shared<UIKit::UIView>(CGRect(0, 0, 200, 200));
    std::shared_ptr<AreaTouchThroughView> overlay = std::make_shared<AreaTouchThroughView>(CGRect(0, 0, 200, 200));
    std::shared_ptr<UIKit::UIView> badge = std::make_shared<UIKit::UIView>(CGRect(95, 95, 10, 10));
    TouchThroughFixture() {
        behind->addSubview(overlay);
        overlay->addSubview(badge);
        overlay->touchThroughArea = AreaTouchThroughView::Area{{100, 100}, 50};
    }
};

TEST_F(TouchThroughFixture, TouchesInsideTheCirclePassToWhatLiesBehind) {
    struct Case {
        UIKit::CGPoint point;
        const char* expected;  // "behind", "overlay" or "badge"
    };
    // Distances from the centre decide the first three: (100, 60) is 40 away, (100, 50) is exactly
    // 50, and (10, 10) is about 127. Only a distance below the radius passes through.
    const std::vector<Case> cases{
        {{100, 60}, "behind"},   // inside
        {{100, 50}, "overlay"},  // exactly on the edge
        {{10, 10}, "overlay"},   // outside
        {{100, 100}, "badge"},   // a subview inside the circle keeps its touch
    };
    for (const auto& c : cases) {
        // The test starts at the parent, so a touch the overlay declines ends on the parent
        // itself.
        const auto hit = behind->hitTest(c.point);
        // Turning the hit into a name gives a readable failure. A miss or an unexpected view
        // becomes "?", which matches no case.
        const std::string name = hit == behind ? "behind" : hit == overlay ? "overlay" : hit == badge ? "badge" : "?";
        EXPECT_EQ(name, c.expected) << c.point.x << "," << c.point.y;
    }
    // Without an area the overlay takes touches everywhere, including the point that passed
    // through before.
    overlay->touchThroughArea.reset();
    EXPECT_EQ(behind->hitTest({100, 60}), overlay);
}

struct ButtonExtFixture : testing::Test {
    Dispatch::MainQueueTestScope scope;
    // Recorded animations are kept statically, so records from an earlier test would otherwise
    // show up in this one.
    ButtonExtFixture() { UIKit::UIView::clearRecordedAnimations(); }
};

TEST_F(ButtonExtFixture, AClassicButtonTakesItsNewTitleAndSizeAtOnceWithoutAnimating) {
    auto host = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 100));
    auto button = UIKit::UIButton::create(UIKit::UIButton::Type::system);
    // Constraints pin only the leading and top edges, so the width comes from the button's own
    // content and changes with its title.
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(button);
    UIKit::NSLayoutConstraint::activate(
        {button->leadingAnchor().constraint(host->leadingAnchor()), button->topAnchor().constraint(host->topAnchor())});
    UIButtonExt::setTitle(*button, "Go", Animated::no);
    host->layoutIfNeeded();
    const double shortWidth = button->frame().size.width;

    // The change is made inside an animation block on purpose: a title set without animation must
    // not be picked up by the animation around it.
    UIKit::UIView::animate(0.3, [&] { UIButtonExt::setTitle(*button, "Continue to the lesson", Animated::no); });
    EXPECT_EQ(button->title(UIControlState::normal()), "Continue to the lesson");
    // No layout pass is requested here after the title change, so the wider frame must already be
    // in place.
    EXPECT_GT(button->frame().size.width, shortWidth);
    EXPECT_EQ(button->frame().size.width, button->intrinsicContentSize().width);
    // Other views may have animated changes in the records. Only one that belongs to this button
    // fails the test.
    for (const auto& record : UIKit::UIView::recordedAnimations()) {
        for (const auto& change : record.changes) EXPECT_FALSE(record.animated && change.view.lock() == button);
    }

    UIButtonExt::setTitle(*button, "Later", Animated::yes);
    EXPECT_EQ(button->title(UIControlState::normal()), "Later");
}

TEST_F(ButtonExtFixture, AConfiguredButtonGetsAnAttributedTitleInItsLabelsFont) {
    auto button = UIKit::UIButton::create(UIKit::UIButton::Type::system);
    button->setConfiguration(UIKit::UIButton::Configuration::filled());
    // An unusual size and weight, so the title's font can be told from a default one.
    button->titleLabel()->setFont(UIKit::UIFont::systemFont(21, UIKit::UIFont::Weight::bold));
    for (auto animated : {Animated::yes, Animated::no}) {
        UIButtonExt::setTitle(*button, "Start", animated);
        const auto& title = button->configuration()->attributedTitle;
        // Stops the test before an empty title is dereferenced below.
        ASSERT_TRUE(title);
        EXPECT_EQ(title->string(), "Start");
        const auto* font = title->attribute<UIKit::UIFont>(Foundation::NSAttributedStringKey::font, 0);
        ASSERT_TRUE(font);
        EXPECT_EQ(*font, UIKit::UIFont::systemFont(21, UIKit::UIFont::Weight::bold));
        EXPECT_FALSE(button->title(UIControlState::normal()));  // the classic title is untouched
    }
}

TEST_F(ButtonExtFixture, ImagesAreSetAndRemovedInBothKindsOfButton) {
    const UIKit::UIImage icon = UIColorExt::image(UIKit::UIColor::black(), UIKit::CGSize{20, 20});
    auto classic = UIKit::UIButton::create(UIKit::UIButton::Type::custom);
    auto configured = UIKit::UIButton::create(UIKit::UIButton::Type::system);
    configured->setConfiguration(UIKit::UIButton::Configuration::plain());
    // The classic button is read through its image for the normal state, the configured one
    // through its configuration. Each round ends with both images removed, so the second starts
    // from the same state.
    for (auto animated : {Animated::yes, Animated::no}) {
        UIButtonExt::setImage(*classic, icon, animated);
        EXPECT_TRUE(classic->image(UIControlState::normal()));
        UIButtonExt::setImage(*classic, std::nullopt, animated);
        EXPECT_FALSE(classic->image(UIControlState::normal()));

        UIButtonExt::setImage(*configured, icon, animated);
        EXPECT_TRUE(configured->configuration()->image);
        UIButtonExt::setImage(*configured, std::nullopt, animated);
        EXPECT_FALSE(configured->configuration()->image);
    }
}

TEST_F(ButtonExtFixture, AnAttributedTitleIgnoresTheConfiguration) {
    auto button = UIKit::UIButton::create(UIKit::UIButton::Type::system);
    button->setConfiguration(UIKit::UIButton::Configuration::plain());
    // Even on a configured button this helper writes the classic attributed title and leaves the
    // configuration without one.
    UIButtonExt::setAttributedTitleWithoutAnimation(*button, Foundation::NSAttributedString("Skip"));
    EXPECT_EQ(button->attributedTitle(UIControlState::normal())->string(), "Skip");
    EXPECT_FALSE(button->configuration()->attributedTitle);
    UIButtonExt::setAttributedTitleWithoutAnimation(*button, std::nullopt);
    EXPECT_FALSE(button->attributedTitle(UIControlState::normal()));
}

TEST_F(ButtonExtFixture, TheApplicationServicesForwardToTheSharedApplication) {
    auto& app = UIKit::UIApplication::shared();
    // The shared application may already hold addresses opened by other tests, so the check counts
    // from here instead of from zero.
    const auto before = app.openedURLs().size();
    SharedApplicationOpener opener;
    UIApplicationProtocol& application = opener;
    application.open(*Foundation::URL::fromString("https://vuriz.invalid/help"));
    // Must hold before the last entry is read, since reading the back of an empty list is
    // undefined.
    ASSERT_EQ(app.openedURLs().size(), before + 1);
    EXPECT_EQ(app.openedURLs().back(), "https://vuriz.invalid/help");

    SharedApplicationBackgroundTasks tasks;
    UIApplicationBackgroundTasking& tasking = tasks;
    int expired = 0;
    // The expiry handler only counts its calls. Ending the task normally must not run it, so the
    // count is still 0 at the end.
    const auto id = tasking.beginBackgroundTask("upload", [&] { ++expired; });
    EXPECT_NE(id, UIKit::UIBackgroundTaskInvalid);
    EXPECT_EQ(app.runningBackgroundTasks(), std::vector<std::string>{"upload"});
    tasking.endBackgroundTask(id);
    EXPECT_TRUE(app.runningBackgroundTasks().empty());
    EXPECT_EQ(expired, 0);
}

}  // namespace
}  // namespace VurizUI
