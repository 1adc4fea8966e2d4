/*
 * Drives the kit's buttons through simulated touches and direct property changes, then reads back
 * what they report or show. The press tests follow a touch to a closure call or to an animated
 * colour and transform. The login button and separator tests run a layout pass first, because
 * insets, shadow and frame are settled there. The recorded animations are shared by all views, so
 * the fixture clears them before each test and a test clears them again to tell press from
 * release.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreGraphics/CGAffineTransform.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIViewAnimation.h"
#include "VurizUI/UIKitControls/HighlightButton.h"
#include "VurizUI/UIKitControls/LoginButton.h"
#include "VurizUI/UIKitControls/ResponsiveButton.h"
#include "VurizUI/UIKitControls/SeparatorView.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {
namespace {

using CoreGraphics::CGAffineTransform;
using UIKit::CGRect;
using UIKit::UIColor;

struct ControlButtonsFixture : testing::Test {
    // Declared as a member so that it covers the whole test, from before the constructor body runs
    // until the fixture is destroyed.
    Dispatch::MainQueueTestScope scope;
    ControlButtonsFixture() { UIKit::UIView::clearRecordedAnimations(); }

    // The last recorded animation that changed `keyPath`.
    static std::optional<UIKit::UIViewAnimationRecord> lastAnimationOf(const std::string& keyPath) {
        // Searched from the newest record backwards, so an earlier animation of the same property
        // does not hide the latest. The record is returned by value and stays valid after the list
        // is cleared, and the result is empty if nothing animated that property.
        const auto& records = UIKit::UIView::recordedAnimations();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            for (const auto& change : it->changes)
                if (change.keyPath == keyPath) return *it;
        }
        return std::nullopt;
    }
};

// Every way of letting go ends in a false report, but false can come twice in a row. Dragging out
// reports it and so does the lift that follows, and dragging back in does not report true again.
// Closures must therefore tolerate a repeated release.
TEST_F(ControlButtonsFixture, HighlightButtonReportsPressAndEveryWayOfLettingGo) {
    struct Case {
        const char* gesture;
        void (*drive)(UIKit::UIControl&);
        std::vector<bool> reports;
    };
    const std::vector<Case> cases{
        {"tap", [](UIKit::UIControl& c) { c.simulateTap(); }, {true, false}},
        {"drag out, lift outside", [](UIKit::UIControl& c) { c.simulateTouchUpOutside(); }, {true, false, false}},
        {"cancelled", [](UIKit::UIControl& c) { c.simulateTouchCancel(); }, {true, false}},
        {"drag out and back in, lift inside",
         [](UIKit::UIControl& c) {
             c.simulateTouchDown();
             c.simulateTouchDragExit();
             c.simulateTouchDragEnter();
             c.simulateTouchUp();
         },
         {true, false, false}},
    };
    for (const auto& c : cases) {
        auto button = HighlightButton::make();
        std::vector<bool> reports;
        // The vector is captured by reference because the reports are read after the gesture,
        // outside the closure.
        button->highlightClosure = [&reports](bool pressed) { reports.push_back(pressed); };
        c.drive(*button);
        EXPECT_EQ(reports, c.reports) << c.gesture;
    }
}

TEST_F(ControlButtonsFixture, HighlightButtonWithoutClosureIgnoresTouchesAndReleasesItsClosureFirst) {
    auto nib = std::make_shared<HighlightButton>(UIKit::NSCoder{"Screen", ""});
    nib->simulateTap();  // nothing to call

    auto owner = std::make_shared<int>(1);
    auto button = HighlightButton::make();
    // The closure holds its own copy of the pointer, so after the reset below it is the only owner
    // left. The weak pointer then shows that the closure keeps it alive and that destroying the
    // button lets it go.
    button->highlightClosure = [owner](bool) {};
    std::weak_ptr<int> weakOwner = owner;
    owner.reset();
    EXPECT_FALSE(weakOwner.expired());
    button.reset();
    EXPECT_TRUE(weakOwner.expired());
}

TEST_F(ControlButtonsFixture, ResponsiveButtonLightensAndShrinksWhilePressed) {
    auto button = ResponsiveButton::make(CGRect(0, 0, 200, 50));
    button->setBackgroundColor(UIColor(1, 0, 0, 1));

    button->simulateTouchDown();
    // The pressed colour is the resting one moved a quarter of the way to white: red stays at 1,
    // green and blue go from 0 to 0.25, and alpha is kept.
    EXPECT_EQ(button->backgroundColor()->rgba(), (UIColor::RGBA{1, 0.25, 0.25, 1}));
    EXPECT_EQ(button->transform(), CGAffineTransform::scale(0.96, 0.96));
    // The resting colour is stored apart from the shown one, which is what makes the way back
    // possible.
    EXPECT_EQ(button->defaultBackgroundColor->rgba(), (UIColor::RGBA{1, 0, 0, 1}));
    for (const char* keyPath : {"backgroundColor", "transform"}) {
        // Colour and transform may sit in one animation or in two, so each is looked up by its own
        // key path.
        const auto record = lastAnimationOf(keyPath);
        ASSERT_TRUE(record) << keyPath;
        EXPECT_EQ(record->duration, 0.2);
        EXPECT_EQ(record->delay, 0);
        EXPECT_EQ(record->options, UIKit::UIViewAnimationOptions::curveEaseOut() |
                                       UIKit::UIViewAnimationOptions::beginFromCurrentState() |
                                       UIKit::UIViewAnimationOptions::allowUserInteraction());
    }

    // Without this the lookup after the release could find the press's colour animation and pass
    // even if the release did not animate.
    UIKit::UIView::clearRecordedAnimations();
    button->simulateTouchUp();
    EXPECT_EQ(button->backgroundColor()->rgba(), (UIColor::RGBA{1, 0, 0, 1}));
    EXPECT_TRUE(button->transform().isIdentity());
    ASSERT_TRUE(lastAnimationOf("backgroundColor"));
    EXPECT_EQ(lastAnimationOf("backgroundColor")->duration, 0.2);
}

TEST_F(ControlButtonsFixture, ResponsiveButtonScaleColourlessPressAndNewRestingColour) {
    auto button = ResponsiveButton::make(CGRect(0, 0, 200, 50));
    button->setHighlightScaleFactor(0.9);
    // Setting the state directly has the same effect as a touch, so the look follows the
    // highlighted state and not the touch events.
    button->setHighlighted(true);
    EXPECT_EQ(button->transform(), CGAffineTransform::scale(0.9, 0.9));
    EXPECT_FALSE(button->backgroundColor());  // no resting colour: none while pressed

    // A colour set while pressed is the one it goes back to.
    button->setBackgroundColor(UIColor(0, 0, 1, 1));
    button->setHighlighted(false);
    EXPECT_EQ(button->backgroundColor()->rgba(), (UIColor::RGBA{0, 0, 1, 1}));
}

// The disabled alpha defaults to 0.2. Changing it while the button is disabled applies at once,
// and enabling always returns to 1.0.
TEST_F(ControlButtonsFixture, ResponsiveButtonFadesWhenDisabled) {
    auto button = ResponsiveButton::make();
    button->setEnabled(false);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.2);
    button->setDisabledAlpha(0.5);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.5);
    button->setEnabled(true);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    button->setDisabledAlpha(0.3);  // enabled: stays opaque
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
}

TEST_F(ControlButtonsFixture, ResponsiveButtonFromNibTakesItsRestingColourOnAwake) {
    auto button = std::make_shared<ResponsiveButton>(UIKit::NSCoder{"Onboarding", ""});
    // The qualified call goes straight to the base view's setter and passes by the button's own,
    // so the colour is shown but not yet recorded as the resting one. awakeFromNib then has to
    // pick it up.
    button->UIKit::UIView::setBackgroundColor(UIColor(0, 1, 0, 1));  // what the nib set
    EXPECT_FALSE(button->defaultBackgroundColor);
    button->awakeFromNib();
    EXPECT_EQ(button->defaultBackgroundColor->rgba(), (UIColor::RGBA{0, 1, 0, 1}));
}

TEST_F(ControlButtonsFixture, LoginButtonCentresItsIconOnTheOffsetAndItsTitleOverTheButton) {
    auto button = LoginButton::make(CGRect(0, 0, 300, 52));
    button->setImage(UIColorExt::image(UIColor::black(), UIKit::CGSize{24, 24}), UIKit::UIControlState::normal());
    button->setTitle("Continue with email", UIKit::UIControlState::normal());
    button->layoutIfNeeded();

    // The offset, 28 by default, is where the icon's centre goes. With a 24 point icon the left
    // inset is 28 - 12 = 16 and the right one is what remains of the width, 300 - 16 - 24 = 260.
    EXPECT_EQ(button->imageEdgeInsets(), (UIKit::UIEdgeInsets{0, 16, 0, 260}));
    // The title would start after the icon, so its left inset takes the icon's width back and the
    // title is centred at 300 / 2 = 150.
    EXPECT_EQ(button->titleEdgeInsets(), (UIKit::UIEdgeInsets{0, -24, 0, 0}));
    const auto layout = button->contentLayout();
    EXPECT_DOUBLE_EQ(layout.imageRect.midX(), 28);
    EXPECT_DOUBLE_EQ(layout.titleRect.midX(), 150);
    // Given by the button itself, as nothing here has set an identifier.
    EXPECT_EQ(button->accessibilityIdentifier(), "onboarding_login_button");

    const auto& layer = *button->layer();
    EXPECT_EQ(layer.cornerRadius(), 4);
    EXPECT_EQ(layer.shadowOffset(), (UIKit::CGSize{0, 2}));
    EXPECT_EQ(layer.shadowRadius(), 2);
    EXPECT_EQ(layer.shadowOpacity(), 0.2);
    EXPECT_EQ(layer.shadowColor().rgba(), UIColor::black().rgba());

    button->setImageLeadingOffset(40);  // laid out at once
    // The same sum with the new offset: 40 - 12 = 28 on the left and 300 - 28 - 24 = 248 on the
    // right.
    EXPECT_EQ(button->imageEdgeInsets(), (UIKit::UIEdgeInsets{0, 28, 0, 248}));
    EXPECT_DOUBLE_EQ(button->contentLayout().imageRect.midX(), 40);
}

TEST_F(ControlButtonsFixture, LoginButtonKeepsAnOwnersIdentifierAndDropsItsShadowAtTheNextPass) {
    auto button = LoginButton::make(CGRect(0, 0, 300, 52));
    button->setAccessibilityIdentifier("apple_login");
    button->layoutIfNeeded();
    EXPECT_EQ(button->accessibilityIdentifier(), "apple_login");
    // With no icon width to halve or subtract, the left inset is the whole offset, 28, and the
    // right one 300 - 28 = 272.
    EXPECT_EQ(button->imageEdgeInsets(), (UIKit::UIEdgeInsets{0, 28, 0, 272}));  // no icon: w = 0

    // Assigning this does not touch the layer: the shadow is still there until a layout pass runs.
    // setNeedsLayout is needed because layoutIfNeeded does nothing on a view whose layout is up to
    // date.
    button->showsShadow = false;
    EXPECT_EQ(button->layer()->shadowOpacity(), 0.2);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_EQ(button->layer()->shadowOpacity(), 0);
    EXPECT_EQ(button->layer()->cornerRadius(), 4);  // left as it was
}

TEST_F(ControlButtonsFixture, SeparatorViewHoldsItselfHalfAPointHigh) {
    // Both ways of creating the view must give the same constraint.
    for (auto separator : {SeparatorView::make(), SeparatorView::make(UIKit::NSCoder{"Cell", ""})}) {
        // Fatal, since front() on an empty list is undefined.
        ASSERT_EQ(separator->constraints().size(), 1u);
        const auto& height = separator->constraints().front();
        EXPECT_EQ(height, separator->heightConstraint());
        EXPECT_EQ(height->firstAttribute(), UIKit::NSLayoutAttribute::height);
        EXPECT_EQ(height->relation(), UIKit::NSLayoutRelation::equal);
        // No second anchor makes this a fixed height that does not depend on another view.
        EXPECT_FALSE(height->secondAnchor());
        EXPECT_EQ(height->constant(), 0.5);
        // The view brings no colour of its own, so whoever places it has to set one to make it
        // visible.
        EXPECT_FALSE(separator->backgroundColor());

        auto host = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 100));
        host->addSubview(separator);
        // Otherwise the view's frame would be turned into constraints that compete with the ones
        // activated next.
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        UIKit::NSLayoutConstraint::activate({separator->topAnchor().constraint(host->topAnchor(), 10),
                                             separator->leadingAnchor().constraint(host->leadingAnchor()),
                                             separator->trailingAnchor().constraint(host->trailingAnchor())});
        host->layoutIfNeeded();
        // Only top, leading and trailing are pinned to the host, so the 0.5 in the frame can come
        // only from the separator's own constraint.
        EXPECT_EQ(separator->frame(), CGRect(0, 10, 320, 0.5));
    }
}

}  // namespace
}  // namespace VurizUI
