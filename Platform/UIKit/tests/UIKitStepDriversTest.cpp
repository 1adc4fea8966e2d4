// Touches one step at a time, user edits of a text view, classic button insets and layout asked of
// a view whose superview waits for layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/UIButton.h"
#include "UIKit/UITextView.h"

using namespace UIKit;

namespace {

// Follows the touch through two full sequences, one released outside and one dragged out and back.
// The first release and the second press come out of order and leave no entry in the log.
TEST(UIKitStepDriversTest, TouchStepsSendTheirEventsAndIgnoreStepsOutOfOrder) {
    auto button = std::make_shared<UIButton>();
    std::vector<std::string> log;
    // The inner lambda copies the name, because the outer one's parameter is gone by the time an
    // event fires. The log is held by reference.
    const auto record = [&](const char* name) { return [&log, name](UIControl&) { log.push_back(name); }; };
    button->addTarget(nullptr, record("down"), UIControlEvents::touchDown());
    button->addTarget(nullptr, record("exit"), UIControlEvents::touchDragExit());
    button->addTarget(nullptr, record("enter"), UIControlEvents::touchDragEnter());
    button->addTarget(nullptr, record("inside"), UIControlEvents::touchUpInside());
    button->addTarget(nullptr, record("outside"), UIControlEvents::touchUpOutside());

    button->simulateTouchUp();  // no touch yet
    button->simulateTouchDown();
    EXPECT_TRUE(button->isHighlighted());
    button->simulateTouchDown();  // already down
    // Leaving the button clears the highlight but does not end the touch, so the release that
    // follows is reported as outside.
    button->simulateTouchDragExit();
    EXPECT_FALSE(button->isHighlighted());
    button->simulateTouchUp();
    button->simulateTouchDown();
    button->simulateTouchDragExit();
    // Coming back in makes the same touch count as inside again when it is released.
    button->simulateTouchDragEnter();
    button->simulateTouchUp();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(log, (std::vector<std::string>{"down", "exit", "outside", "down", "exit", "enter", "inside"}));
}

TEST(UIKitStepDriversTest, UserEditsPostTheTextChangeAndCodeDoesNot) {
    auto view = std::make_shared<UITextView>(CGRect(0, 0, 200, 100));
    std::vector<std::string> seen;
    auto token = Foundation::NotificationCenter::defaultCenter().addObserver(
        UITextViewTextDidChangeNotification, [&](const Foundation::Notification& note) {
            // The view is the notification's object, and it already holds the new text when the
            // observer runs.
            EXPECT_EQ(note.object.get(), view.get());
            seen.push_back(view->text());
        });
    view->setText("from code");
    view->simulateReplaceAll("");
    view->simulateTyping("Grüß");
    // Deleting must remove a whole character and not a byte, or the text would end in broken
    // UTF-8. The ü removed next takes two bytes as well.
    view->simulateDeleteBackward();  // ß is two bytes
    view->simulateDeleteBackward();
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Grüß", "Grü", "Gr"}));
    // The container is as wide as the view and 16 points shorter.
    EXPECT_EQ(view->textContainerSize(), (CGSize{200, 84}));
}

TEST(UIKitStepDriversTest, EdgeInsetsPlaceEachPartInItsOwnArea) {
    // Right to left the insets are mirrored: the image's area is 16 points from the right edge.
    struct Case {
        const char* name;
        UITraitEnvironmentLayoutDirection direction;
        double imageX;
    };
    // Mirrored, the left edge of the image is 300 − 16 − 24 = 260.
    const Case cases[] = {
        {"LeftToRight", UITraitEnvironmentLayoutDirection::leftToRight, 16},
        {"RightToLeft", UITraitEnvironmentLayoutDirection::rightToLeft, 300 - 16 - 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = std::make_shared<UIButton>(UIButton::Type::custom, CGRect(0, 0, 300, 52));
        button->setTraitOverrides({.layoutDirection = c.direction});
        UIImagePixels pixels = UIImagePixels::transparent(24, 24);
        button->setImage(UIImage(pixels, 1), UIControlState::normal());
        button->setTitle("Sign in", UIControlState::normal());
        EXPECT_EQ(button->imageView()->image()->size(), (CGSize{24, 24}));
        // The image's area is its own width 16 points from the left; the title's reaches back over the image.
        button->setImageEdgeInsets({0, 16, 0, 260});
        // Starting 24 points further left cancels the image's width, so the title is centred in
        // the whole button, at 300 / 2 = 150. The image's insets leave 300 − 16 − 260 = 24 points,
        // just its width.
        button->setTitleEdgeInsets({0, -24, 0, 0});
        const auto layout = button->contentLayout();
        EXPECT_EQ(layout.imageRect.origin.x, c.imageX);
        EXPECT_DOUBLE_EQ(layout.titleRect.midX(), 150);
    }
}

TEST(UIKitStepDriversTest, LayingOutAViewFirstLaysOutTheSuperviewsThatWaitForIt) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 320, 100));
    auto button = std::make_shared<UIButton>(UIButton::Type::system);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(button);
    // Only the leading and top edges are pinned, so the button's width comes from its intrinsic
    // content size.
    NSLayoutConstraint::activate(
        {button->leadingAnchor().constraint(root->leadingAnchor()), button->topAnchor().constraint(root->topAnchor())});
    // Settles the first layout, so that the title set next is the only change still waiting.
    root->layoutIfNeeded();
    button->setTitle("A much longer title", UIControlState::normal());
    // The button's frame is set by the root's layout. Laying out the button alone would leave it
    // at the width it had before the title, so the waiting root has to go first, and it needs no
    // layout afterwards.
    button->layoutIfNeeded();
    EXPECT_EQ(button->frame().size.width, button->intrinsicContentSize().width);
    EXPECT_FALSE(root->needsLayout());
}

}  // namespace
