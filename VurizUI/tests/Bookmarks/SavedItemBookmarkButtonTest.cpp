/*
 * Checks a bookmark button's icon, spoken label, colours, hit area, disabled behaviour and
 * identifier, first in the view tree and then in rendered pictures. The fixture hosts the button
 * with an action that counts into a member, so a test taps through the host and reads the counter.
 * The picture test stands outside the fixture, so it makes its own queue scope, and it draws both
 * states side by side in each look.
 */
#include "VurizUI/Bookmarks/SavedItemBookmarkButton.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/RawValue.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

class SavedItemBookmarkButtonTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    int taps = 0;

    std::unique_ptr<ViewHost> host(bool saved, bool enabled, std::optional<std::string> id = std::nullopt) {
        // The action captures the fixture, so the returned host must not outlive it; hosts kept as
        // locals of a test body are destroyed first.
        auto h = std::make_unique<ViewHost>(SavedItemBookmarkButton(saved, enabled, std::move(id), [this] { ++taps; }),
                                            Testing::fixedMetrics({200, 200}));
        h->update();
        return h;
    }
};

TEST_F(SavedItemBookmarkButtonTest, EachStateShowsItsIconAndNamesWhatATapDoes) {
    struct Case {
        bool saved;
        const char* asset;
        const char* labelKey;
    };
    // The icon shows the present state while the label names the next action, so the saved case
    // pairs the checkmark with the unsave key.
    for (const Case c : {Case{true, "vad-ui-bookmark-checkmark-fill", "saved_content_unsave"},
                         Case{false, "vad-ui-bookmark", "saved_content_save"}}) {
        SCOPED_TRACE(c.asset);
        auto h = host(c.saved, true);
        const auto image = h->root().find("Image");
        // Both the found view and its image are checked, since the lines below dereference each.
        ASSERT_TRUE(image && image->image());
        EXPECT_EQ(image->image()->name, c.asset);
        EXPECT_EQ(Foundation::rawValue(SavedItemBookmarkButton::icon(c.saved)), c.asset);
        const auto elements = accessibilityElements(*h);
        // Icon and button must merge into one accessibility element; the count also guards the
        // index below.
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].label, SavedItemBookmarkButton::accessibilityLabelKey(c.saved).localized());
        // The keys are compared as well as the texts, because two different keys could resolve to
        // the same localized string.
        EXPECT_TRUE(SavedItemBookmarkButton::accessibilityLabelKey(c.saved) ==
                    VurizLocalization::VurizLocalizationKey::localizationKey(c.labelKey));
        // The colour does not depend on the state.
        EXPECT_EQ(Testing::lightHex(*image->environment().foregroundColor), "363C4A");
        EXPECT_EQ(Testing::darkHex(*image->environment().foregroundColor), "D1D8E4");
    }
}

TEST_F(SavedItemBookmarkButtonTest, TheIconIsTheWholeHitArea) {
    auto h = host(false, true);
    // The host is offered 200 by 200, so this size shows that the button hugs its icon.
    EXPECT_EQ(h->size(), (CGSize{24, 24}));
    // This point and the next lie one point inside opposite corners of the 24-point square, so the
    // square answers taps, not just the drawn shape.
    EXPECT_TRUE(h->tap({1, 1}));
    EXPECT_TRUE(h->tap({23, 23}));
    EXPECT_EQ(taps, 2);
}

TEST_F(SavedItemBookmarkButtonTest, DisabledItTakesNoTapAndKeepsItsColour) {
    auto h = host(true, false);
    EXPECT_FALSE(h->tap({12, 12}));
    EXPECT_FALSE(h->beginPress({12, 12}));
    EXPECT_EQ(taps, 0);
    const auto image = h->root().find("Image");
    EXPECT_FALSE(image->environment().isEnabled);
    // The same hex is expected of the enabled button, so disabling must not switch the foreground
    // colour.
    EXPECT_EQ(Testing::lightHex(*image->environment().foregroundColor), "363C4A");
}

TEST_F(SavedItemBookmarkButtonTest, AnEmptyIdentifierIsStillSetAndNoneSetsNone) {
    // The temporary host lives until the end of the full expression, long enough for the
    // comparison.
    EXPECT_EQ(accessibilityElements(*host(false, true, ""))[0].identifier, "");
    // An empty string and no value differ: the first attaches the modifier with an empty
    // identifier, the second attaches no modifier.
    EXPECT_TRUE(host(false, true, "")->root().find([](const ViewRef& r) {
        return r.modifier<AccessibilityIdentifierModifier>() != nullptr;
    }));
    EXPECT_FALSE(host(false, true)->root().find([](const ViewRef& r) {
        return r.modifier<AccessibilityIdentifierModifier>() != nullptr;
    }));
    EXPECT_TRUE(host(false, true, "lesson.bookmark")->root().findIdentifier("lesson.bookmark"));
}

TEST(SavedItemBookmarkButtonPictures, BothStatesInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        // The content fills the 80 by 40 picture exactly: 8 + 24 + 16 + 24 + 8 across and 8 + 24 +
        // 8 down.
        auto h =
            Testing::pictureHost(HStack({.spacing = 16}, {SavedItemBookmarkButton(false, true, std::nullopt, [] {}),
                                                          SavedItemBookmarkButton(true, true, std::nullopt, [] {})})
                                     .padding(8),
                                 look, {80, 40});
        const auto px = Testing::controlPicture(*h, "bookmark-button", look);
        // Some ink of the icon colour is drawn in each icon's square.
        const std::uint32_t ink = look == Testing::PictureLook::dark ? 0xD1D8E4 : 0x363C4A;
        // Left edges of the two icons: the padding gives 8, and 8 + 24 + 16 gives 48.
        for (int left : {8, 48}) {
            bool inked = false;
            // Both loop conditions test inked, so the scan ends at the first matching pixel.
            for (int y = 8; y < 32 && !inked; ++y) {
                for (int x = left; x < left + 24 && !inked; ++x) inked = Testing::pixelIs(px.colorAt(x, y), ink, 24);
            }
            EXPECT_TRUE(inked) << left;
        }
    }
}

}  // namespace
}  // namespace VurizUI
