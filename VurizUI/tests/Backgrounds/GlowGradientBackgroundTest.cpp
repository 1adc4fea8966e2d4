/*
 * Checks the layout, mask and colours of the glow gradient by inspecting the hosted view tree and
 * the resolved colours, without rendering pixels. The geometry cases find the gradient in the tree
 * and compare its frame with one worked out from the container size.
 */
#include "VurizUI/Backgrounds/GlowGradientBackground.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "VurizUI/AssetCatalog.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Returns the frame of the gradient square (inside its position modifier).
std::optional<CGRect> squareOf(const ViewHost& host) {
    const auto gradient = host.root().find("LinearGradient");
    if (!gradient) return std::nullopt;
    // Taking the index one below the modifier count leaves out the outermost modifier. This relies
    // on the position modifier being applied last; another modifier added after it would make this
    // return a different frame.
    return gradient->frame(gradient->element().modifiers().size() - 1);
}

struct GlowCase {
    const char* name;
    CGSize container;
    CGRect expectedSquare;
};

TEST(GlowGradientBackground, SquareFromTheWidthCentredAtHalfWidthAndTwentyEightOver213OfTheHeight) {
    // The side comes from the width alone: 720 = 2.25 * 320 in both of the first two cases. The
    // centre is at half the width and 28/213 of the height, so a height of 852 gives 852 * 28 /
    // 213 = 112. Subtracting half the side, 360, gives the origin.
    const GlowCase cases[] = {
        {"phone", {320, 213}, {160 - 360, 28 - 360, 720, 720}},
        {"tall_container_same_square", {320, 852}, {160 - 360, 112 - 360, 720, 720}},
        {"zero_width_nothing_visible", {0, 213}, {0, 28, 0, 0}},
    };
    for (const GlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(GlowGradientBackground::blueTint(), {.proposal = ProposedViewSize::from(c.container)});
        // The square may be larger than the container, 720 against 320, yet the view still reports
        // the container's size.
        EXPECT_EQ(host.size(), c.container);
        const auto square = squareOf(host);
        ASSERT_TRUE(square);
        EXPECT_TRUE(nearlyEqual(*square, c.expectedSquare)) << host.root().describe();
    }
}

TEST(GlowGradientBackground, GradientIsMaskedByAnEllipticalFade) {
    ViewHost host(GlowGradientBackground(Color::red(), Color::blue()), {.proposal = {100, 100}});
    const auto gradient = host.root().find("LinearGradient");
    ASSERT_TRUE(gradient);
    const auto* mask = gradient->modifier<MaskModifier>();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->alignment, Alignment::center());
    // The mask's content is stored as an attachment of the gradient, separate from the modifier
    // that holds its alignment.
    ASSERT_EQ(gradient->attachments().size(), 1u);
    EXPECT_EQ(gradient->attachments()[0].typeName(), "EllipticalGradient");
}

TEST(GlowGradientBackground, BlueTintIsTheTwoTokensAtOpacityPointTwo) {
    const GlowGradientBackground glow = GlowGradientBackground::blueTint();
    // The start colour differs between light and dark, while the opacity stays 0.2 in both.
    EXPECT_EQ(glow.startColor.resolve(ColorScheme::light), (Color::Resolved{0.373, 0.678, 0.996, 0.2}));
    EXPECT_EQ(glow.startColor.resolve(ColorScheme::dark), (Color::Resolved{0.059, 0.478, 0.996, 0.2}));
    EXPECT_EQ(glow.endColor.resolve(ColorScheme::dark), (Color::Resolved{0, 0.212, 0.839, 0.2}));
}

TEST(GlowGradientBackground, StreakProgressUsesTheKitAssetColours) {
    const GlowGradientBackground glow = GlowGradientBackground::streakProgress();
    // Both sides are resolved with the same default traits, so the test follows the assets if
    // their values change.
    EXPECT_EQ(glow.startColor.uiColor().rgba(UIKit::UITraitCollection()),
              ColorResource::streakProgressGradientBackgroundOrange().uiColor().rgba(UIKit::UITraitCollection()));
    EXPECT_EQ(glow.endColor.uiColor().rgba(UIKit::UITraitCollection()),
              ColorResource::streakProgressGradientBackgroundRed().uiColor().rgba(UIKit::UITraitCollection()));
}

}  // namespace
}  // namespace VurizUI
