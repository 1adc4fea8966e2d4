#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UIKit/UIDevice.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIStoryboard.h"
#include "VurizUI/UIKitExtensions/AttributedTextExt.h"
#include "VurizUI/UIKitExtensions/UIApplicationExt.h"
#include "VurizUI/UIKitExtensions/UIStoryboardExt.h"
#include "support/PresentationFixture.hpp"

namespace {

using CoreGraphics::CGRect;

TEST(UIApplicationExt, AnswersNoneWithoutAKeyWindow) {
    Dispatch::MainQueueTestScope queue;
    // No window is created in this scope, so every lookup that starts from the key window has
    // nothing to answer with.
    UIKit::UIApplicationTestScope app;
    EXPECT_EQ(VurizUI::UIApplicationExt::currentKeyWindow(), nullptr);
    EXPECT_EQ(VurizUI::UIApplicationExt::currentInterfaceOrientation(), std::nullopt);
    EXPECT_EQ(VurizUI::UIApplicationExt::currentStatusBarStyle(), std::nullopt);
    // The frame answers with an empty rectangle where the other lookups answer with no value, so a
    // caller cannot tell "no window" from a zero frame.
    EXPECT_EQ(VurizUI::UIApplicationExt::currentStatusBarFrame(), CGRect{});
    EXPECT_EQ(VurizUI::UIApplicationExt::name(UIKit::UIApplicationState::background), "background");
    EXPECT_EQ(VurizUI::UIApplicationExt::name(UIKit::UIApplicationState::active), "active");
}

TEST(UIScreenExt, GivesPortraitBoundsInLandscape) {
    // The bounds stay 844 × 390 throughout and only the scene's orientation changes. In portrait
    // they come back as they are; in landscape the sides are swapped to 390 × 844.
    UIKit::ScopedMainScreenBounds bounds({0, 0, 844, 390});
    VurizUITest::PresentationWindow w;
    EXPECT_EQ(VurizUI::UIApplicationExt::currentKeyWindow(), w.window);
    w.scene->setInterfaceOrientation(UIKit::UIInterfaceOrientation::portrait);
    EXPECT_EQ(VurizUI::UIScreenExt::portraitBounds(UIKit::UIScreen::main()), (CGRect{0, 0, 844, 390}));
    w.scene->setInterfaceOrientation(UIKit::UIInterfaceOrientation::landscapeRight);
    EXPECT_EQ(VurizUI::UIScreenExt::portraitBounds(UIKit::UIScreen::main()), (CGRect{0, 0, 390, 844}));
}

TEST(StoryboardName, MatchesFileNamesExactly) {
    EXPECT_EQ(VurizUI::allStoryboardNames().size(), 25u);
    // The round trip also catches two names with the same raw value, because the lookup could
    // return only one of them.
    for (auto name : VurizUI::allStoryboardNames()) {
        EXPECT_EQ(VurizUI::storyboardNameFromRawValue(VurizUI::rawValue(name)), name);
    }
    EXPECT_EQ(VurizUI::storyboardNameFromRawValue("TutorChatArchive"), VurizUI::StoryboardName::tutorChatArchive);
    // An unknown name gives no value instead of a nearest match.
    EXPECT_EQ(VurizUI::storyboardNameFromRawValue("main"), std::nullopt);
    // The raw value can differ from the enumerator, so neither can be derived from the other.
    EXPECT_EQ(VurizUI::rawValue(VurizUI::StoryboardName::launch), "LaunchScreen");
}

// Adds nothing of its own. A distinct type is enough for the casts below to succeed or fail.
class StoryboardScreen : public UIKit::UIViewController {};

TEST(UIStoryboardExt, MakesControllersByIdentifierOrTheInitialOne) {
    Dispatch::MainQueueTestScope queue;
    UIKit::UIStoryboard::Definition definition;
    definition.scenes.push_back(
        {"StoryboardScreen", [](const UIKit::NSCoder&) { return std::make_shared<StoryboardScreen>(); }, nullptr});
    // Names the scene to use when a caller asks for a controller without an identifier, as the
    // first call below does.
    definition.initialIdentifier = "StoryboardScreen";
    UIKit::UIStoryboard::registerStoryboard("PagePicker", nullptr, definition);
    auto initial = VurizUI::UIStoryboardExt::instantiateViewController(VurizUI::StoryboardName::pagePicker);
    EXPECT_NE(std::dynamic_pointer_cast<StoryboardScreen>(initial), nullptr);
    auto typed = VurizUI::UIStoryboardExt::instantiate<StoryboardScreen>(VurizUI::StoryboardName::pagePicker,
                                                                         "StoryboardScreen");
    EXPECT_NE(typed, nullptr);
    // The scene exists but makes a controller of another type, and that ends the program instead
    // of returning null. The death test runs the call in a child process, so this one carries on
    // and still reaches the clean-up.
    EXPECT_DEATH(VurizUI::UIStoryboardExt::instantiate<UIKit::UINavigationController>(
                     VurizUI::StoryboardName::pagePicker, "StoryboardScreen"),
                 "Could not cast the scene StoryboardScreen");
    // The registration is made through a static call and would otherwise stay in place for later
    // tests.
    UIKit::UIStoryboard::unregisterStoryboard("PagePicker", nullptr);
}

TEST(NSAttributedStringExt, AddsAParagraphStyleOnlyWithALineSpacing) {
    auto font = UIKit::UIFont::systemFont(17);
    auto plain =
        VurizUI::NSAttributedStringExt::make("Hi", {.font = font, .alignment = UIKit::NSTextAlignment::center});
    EXPECT_NE(plain.attribute<UIKit::UIFont>(Foundation::NSAttributedStringKey::font, 0), nullptr);
    // The centred alignment alone does not create a paragraph style, so it is not stored anywhere
    // in the string.
    EXPECT_EQ(plain.attribute<VurizUI::ParagraphStyle>(Foundation::NSAttributedStringKey::paragraphStyle, 0), nullptr);

    // Restyles the finished string. The style gets the left alignment, not the centre asked for
    // above, because the first call attached no style to carry it over.
    auto spaced = VurizUI::NSAttributedStringExt::make(plain, {.lineSpacing = 4});
    auto style = spaced.attribute<VurizUI::ParagraphStyle>(Foundation::NSAttributedStringKey::paragraphStyle, 1);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(*style,
              (VurizUI::ParagraphStyle{4, UIKit::NSTextAlignment::left, UIKit::NSLineBreakMode::byTruncatingTail}));
    EXPECT_NE(spaced.attribute<UIKit::UIFont>(Foundation::NSAttributedStringKey::font, 1), nullptr);  // kept
}

TEST(NSAttributedStringExt, JoinsWithASeparatorWithoutAttributes) {
    auto red = VurizUI::NSAttributedStringExt::make("a", {.color = UIKit::UIColor::black()});
    auto joined = VurizUI::NSAttributedStringExt::joined({red, red, red}, ", ");
    EXPECT_EQ(joined.string(), "a, a, a");
    // In "a, a, a" position 1 is the comma and position 3 is the second "a", so the colour must be
    // missing at one and present at the other.
    EXPECT_EQ(joined.attribute<UIKit::UIColor>(Foundation::NSAttributedStringKey::foregroundColor, 1), nullptr);
    EXPECT_NE(joined.attribute<UIKit::UIColor>(Foundation::NSAttributedStringKey::foregroundColor, 3), nullptr);
    // An empty list gives an empty string, and a single piece gets no separator.
    EXPECT_EQ(VurizUI::NSAttributedStringExt::joined({}, ", ").length(), 0u);
    EXPECT_EQ(VurizUI::NSAttributedStringExt::joined({red}, ", ").string(), "a");
}

TEST(UIColorExt, FindsTheKitsNamedColours) {
    // Only that each lookup completes is checked. The colour values are not compared.
    EXPECT_NO_FATAL_FAILURE(VurizUI::UIColorExt::customLightGray());
    EXPECT_NO_FATAL_FAILURE(VurizUI::UIColorExt::invertedLabel());
    EXPECT_NO_FATAL_FAILURE(VurizUI::UIColorExt::debugLabelBackground());
    EXPECT_NO_FATAL_FAILURE(VurizUI::UIColorExt::alertControllerItemSelection());
}

}  // namespace
