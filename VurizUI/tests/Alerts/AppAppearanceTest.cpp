/*
 * Tests the app-wide look of navigation and tab bars. Each configure test sets up the appearance
 * proxies, creates a bar and reads the values the bar took from them. The system version is
 * overridden for a scope where the chevron's offset depends on it. The last tests cover the
 * chevron image itself, from symbol to fallback to abort.
 */
#include "VurizUI/Alerts/AppAppearance.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Foundation/ProcessInfo.h"
#include "UIKit/UIBarAppearance.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {
namespace {

// Appearance proxies are shared by the whole process, so they are reset before and after each test
// to keep one test's setup out of the next.
class AppAppearanceTest : public ::testing::Test {
protected:
    AppAppearanceTest() { UIKit::resetAppearanceProxiesForTesting(); }
    ~AppAppearanceTest() override { UIKit::resetAppearanceProxiesForTesting(); }
};

TEST_F(AppAppearanceTest, NewNavigationBarsGetLargeTitlesNoBackTitlesTheChevronAndATransparentScrollEdge) {
    Foundation::ScopedOperatingSystemVersion version({26, 0, 0});
    // Four different margins show that configure replaces only the left one: {3, 5, 7, 9} must
    // come out as {3, 16, 7, 9}.
    UIKit::UINavigationBar::appearance().layoutMargins = {3, 5, 7, 9};
    // Created before configure, this bar must keep its old values, as proxies affect only bars
    // made afterwards.
    const UIKit::UINavigationBar before;
    AppAppearance::configure();
    const UIKit::UINavigationBar bar;

    EXPECT_FALSE(before.values.prefersLargeTitles);
    EXPECT_TRUE(bar.values.prefersLargeTitles);
    const UIKit::UIColor barColor = VurizDesignTokens::VurizColor::light090A0BDarkFFFFFFAlt3().uiColor();
    EXPECT_EQ(bar.values.tintColor, barColor);
    EXPECT_EQ(UIKit::barButtonItemAppearanceInNavigationBars().tintColor, barColor);
    EXPECT_EQ(bar.values.layoutMargins, (UIKit::UIEdgeInsets{3, 16, 7, 9}));

    // Stops the test here if an appearance is unset, because the lines below dereference them.
    ASSERT_TRUE(bar.values.standardAppearance && bar.values.compactAppearance && bar.values.scrollEdgeAppearance &&
                bar.values.compactScrollEdgeAppearance);
    EXPECT_EQ(bar.values.standardAppearance->background(), UIKit::UIBarBackground::defaultBackground);
    EXPECT_EQ(bar.values.compactAppearance->background(), UIKit::UIBarBackground::defaultBackground);
    EXPECT_EQ(bar.values.scrollEdgeAppearance->background(), UIKit::UIBarBackground::transparent);
    EXPECT_EQ(bar.values.compactScrollEdgeAppearance->background(), UIKit::UIBarBackground::transparent);

    const auto& look = *bar.values.standardAppearance;
    // The back title is hidden twice over, by a clear colour and by a font of size 0, in the
    // normal and the highlighted state alike.
    for (const auto* state : {&look.backButtonAppearance.normal, &look.backButtonAppearance.highlighted}) {
        EXPECT_EQ(state->titleTextAttributes.foregroundColor, UIKit::UIColor::clear());
        ASSERT_TRUE(state->titleTextAttributes.font);
        EXPECT_EQ(state->titleTextAttributes.font->pointSize(), 0);
    }
    EXPECT_EQ(look.titleTextAttributes.foregroundColor, barColor);
    EXPECT_EQ(look.titleTextAttributes.font->pointSize(), 17);
    EXPECT_EQ(look.largeTitleTextAttributes.font->pointSize(), 34);
    ASSERT_TRUE(look.backIndicatorImage() && look.backIndicatorTransitionMaskImage());
    EXPECT_EQ(look.backIndicatorImage()->image.renderingMode(), UIKit::UIImageRenderingMode::alwaysTemplate);
    // On system 26 the image carries no offset, unlike the earlier systems tested below.
    EXPECT_EQ(look.backIndicatorImage()->alignmentRectInsets, UIKit::UIEdgeInsets{});
}

TEST_F(AppAppearanceTest, BeforeSystem26TheChevronIsShiftedSixteenPointsLeft) {
    Foundation::ScopedOperatingSystemVersion version({18, 4, 0});
    AppAppearance::configure();
    const UIKit::UINavigationBar bar;
    for (const auto& look : {*bar.values.standardAppearance, *bar.values.scrollEdgeAppearance}) {
        // The mask must be shifted by the same -16 on the left as the image, or the two would no
        // longer line up.
        EXPECT_EQ(look.backIndicatorImage()->alignmentRectInsets, (UIKit::UIEdgeInsets{0, -16, 0, 0}));
        EXPECT_EQ(look.backIndicatorTransitionMaskImage()->alignmentRectInsets, (UIKit::UIEdgeInsets{0, -16, 0, 0}));
    }
}

TEST_F(AppAppearanceTest, TabBarBadgesUseTheBadgeColourOnClearInEveryLayout) {
    AppAppearance::configure();
    const UIKit::UITabBar bar;
    ASSERT_TRUE(bar.values.standardAppearance && bar.values.scrollEdgeAppearance);
    // Checks three item layouts in two appearances, six combinations in all, since a layout left
    // out would show a different badge.
    for (const auto& look : {*bar.values.standardAppearance, *bar.values.scrollEdgeAppearance}) {
        for (const auto* layout :
             {&look.stackedLayoutAppearance, &look.inlineLayoutAppearance, &look.compactInlineLayoutAppearance}) {
            EXPECT_EQ(layout->normal.badgeBackgroundColor, UIKit::UIColor::clear());
            EXPECT_EQ(layout->normal.badgeTextAttributes.foregroundColor, UIColorExt::paletteLightE3496CDarkE65B7B());
        }
    }
}

TEST(AppAppearance, TheChevronIsTheSymbolElseTheKitsFallbackImage) {
    const UIKit::UIImage symbol = AppAppearance::backChevronUIImage();
    EXPECT_FALSE(symbol.isEmpty());
    // An unknown symbol name forces the fallback path, which loads the image from the kit's own
    // bundle.
    const UIKit::UIImage fallback = AppAppearance::detail::backChevron("no.such.symbol", BundleExt::vurizUI());
    EXPECT_FALSE(fallback.isEmpty());
    EXPECT_EQ(fallback.renderingMode(), UIKit::UIImageRenderingMode::alwaysTemplate);
}

TEST(AppAppearanceDeathTest, NeitherSymbolNorFallbackIsABuildFault) {
    // The temporary directory serves as a bundle that lacks the kit's fallback image.
    const auto empty = Foundation::Bundle::atPath(std::filesystem::temp_directory_path().string());
    ASSERT_TRUE(empty);
    // The statement runs in a child process, and the text is a pattern matched against what that
    // process writes to stderr.
    EXPECT_DEATH(AppAppearance::detail::backChevron("no.such.symbol", *empty),
                 "The kit's image \"chevron-left-fallback\" is missing");
}

}  // namespace
}  // namespace VurizUI
