/*
 * Checks the badges, their round icons, the shared gradient surface and the beta tag. Most tests
 * host one view, find its parts in the resulting tree and compare text, frames, modifiers and
 * accessibility elements with expected values. The tier decides the glyph and shadow layers, and
 * the style or form decides whether a surface and a border are drawn. Only the disabled-state test
 * compares rendered pixels.
 */
#include "VurizUI/Badges/Badge.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/RawValue.h"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;
using Testing::literalKey;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;

// The queue scope is a fixture member, so it exists before a test body builds a host and is
// destroyed after the body's hosts are gone.
class BadgeHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;

    static std::unique_ptr<ViewHost> host(View view, ProposedViewSize proposal = {300, 100}) {
        // The stack lets the badge take its own size inside the larger proposal, so frame checks
        // measure the badge and not the host.
        return std::make_unique<ViewHost>(VStack({.alignment = HorizontalAlignment::leading}, {std::move(view)}),
                                          fixedMetrics(proposal));
    }
    static std::vector<std::string> imageNames(const ViewRef& root) {
        std::vector<std::string> names;
        // Names come back in tree order, and an empty list means that no image is drawn, which is
        // what rows without a glyph expect.
        for (const auto& ref : root.findAll("Image")) names.push_back(ref.image()->name);
        return names;
    }
    static std::string iconName(VurizIcon icon) { return std::string(Foundation::rawValue(icon)); }
};

TEST_F(BadgeHostTest, LabelGlyphAndUpperCasingPerStyleAndTitle) {
    struct Row {
        const char* name;
        Badge::Style style;
        std::optional<VurizLocalizationKey> title;
        bool showsIcon;
        std::string text;
        std::vector<std::string> glyphs;
    };
    // With no title, the two premium styles show their default label in upper case. The rows cover
    // both values of showsIcon, and the beta row passes true to prove that the flag has no effect
    // there.
    const Row rows[] = {
        {"premium_default", Badge::Style::premium, std::nullopt, false, "PREMIUM", {}},
        {"premium_glyph", Badge::Style::premium, std::nullopt, true, "PREMIUM", {iconName(VurizIcon::crownFill)}},
        {"plus_glyph",
         Badge::Style::premiumPlus,
         std::nullopt,
         true,
         "PREMIUM PLUS",
         {iconName(VurizIcon::diamondFillSparkle)}},
        // A caller's title is shown as given.
        {"premium_title", Badge::Style::premium, literalKey("Pro trial"), false, "Pro trial", {}},
        // Beta is never upper-cased by the badge and never shows a glyph.
        {"beta_default", Badge::Style::beta, std::nullopt, true, "Beta", {}},
        {"beta_title", Badge::Style::beta, literalKey("new"), false, "new", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto h = host(Badge(r.style, r.title, r.showsIcon));
        const ViewRef badge = *h->root().find<Badge>();
        EXPECT_EQ(badge.texts(), std::vector<std::string>{r.text});
        // The surface draws no images of its own (gradients and shapes only).
        EXPECT_EQ(imageNames(badge), r.glyphs);
        EXPECT_EQ(badge.frame()->height(), Badge::height);
        const auto elements = accessibilityElements(*h);
        // Text and glyph must form a single accessibility element, labelled exactly as the text is
        // shown, so the glyph is not read out separately.
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].label, r.text);
    }
}

TEST_F(BadgeHostTest, ALongLabelStaysOnOneLineAndTheBadgeTwentyHigh) {
    auto h = host(Badge(Badge::Style::beta, literalKey("A very long badge label that cannot fit"), false), {80, 100});
    const ViewRef label = *h->root().findText("A very long badge label that cannot fit");
    EXPECT_EQ(label.environment().lineLimit, 1);
    EXPECT_EQ(h->root().find<Badge>()->frame()->height(), 20);
    // Of the 80 points offered, 16 are kept for the space beside the label, so the text may take
    // at most 64 and has to be shortened instead of wrapped.
    EXPECT_LE(label.frame()->width(), 80 - 16);
}

TEST_F(BadgeHostTest, TextStyleColoursAndBackgroundPerStyle) {
    auto premium = host(Badge(Badge::Style::premium, std::nullopt, false));
    const ViewRef tier = *premium->root().findText("PREMIUM");
    EXPECT_EQ(tier.environment().font->size(), 11);
    EXPECT_EQ(tier.environment().font->fontWeight(), Font::Weight::heavy);
    EXPECT_DOUBLE_EQ(tier.environment().tracking, 0.4);
    EXPECT_EQ(Testing::darkHex(*tier.environment().foregroundColor), "FFFFFF");
    const ViewRef surface = *premium->root().find<BadgeSurface>();
    // The border flag is read from the surface component held in the tree node. Premium has a
    // surface without a border, premium plus has one with a border, and beta has no surface at
    // all.
    EXPECT_FALSE(surface.element().nodeAs<DeclarativeUI::detail::ComponentNode<BadgeSurface>>()->component.hasBorder);

    auto plus = host(Badge(Badge::Style::premiumPlus, std::nullopt, false));
    EXPECT_TRUE(plus->root()
                    .find<BadgeSurface>()
                    ->element()
                    .nodeAs<DeclarativeUI::detail::ComponentNode<BadgeSurface>>()
                    ->component.hasBorder);

    auto beta = host(Badge(Badge::Style::beta, std::nullopt, false));
    EXPECT_FALSE(beta->root().find<BadgeSurface>());
    EXPECT_EQ(Testing::lightHex(*beta->root().findText("Beta")->environment().foregroundColor), "363C4A");
}

TEST_F(BadgeHostTest, ADisabledContainerDrawsTheSameBadge) {
    auto pixels = [](bool disabled) {
        // Each rendering gets its own nested queue scope, declared before the host so that it is
        // destroyed after it. Work queued by one rendering then stays apart from the other.
        Dispatch::MainQueueTestScope inner;
        ViewHost h(View(Badge(Badge::Style::premiumPlus, std::nullopt, true)).disabled(disabled),
                   fixedMetrics({200, 40}));
        return renderToPixels(h);
    };
    const auto enabled = pixels(false);
    const auto disabled = pixels(true);
    // Equal widths are required first, because the loop uses the coordinates of the first image to
    // read the second.
    ASSERT_EQ(enabled.width, disabled.width);
    for (int y = 0; y < enabled.height; ++y) {
        for (int x = 0; x < enabled.width; ++x)
            ASSERT_EQ(enabled.colorAt(x, y), disabled.colorAt(x, y)) << x << "," << y;
    }
}

// An icon with a label is one image element carrying that label. Without a label it is decoration
// and must add no element.
TEST_F(BadgeHostTest, IconAccessibilityFollowsItsLabel) {
    auto labelled = host(BadgeIcon(BadgeIcon::Style::premium, BadgeIcon::Form::plain,
                                   VurizLocalizationKey::settingsManageMembershipStatusPremium));
    auto elements = accessibilityElements(*labelled);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Premium");
    EXPECT_TRUE(elements[0].traits.contains(AccessibilityTraits::isImage()));
    auto unlabelled = host(BadgeIcon(BadgeIcon::Style::premiumPlus, BadgeIcon::Form::circle, std::nullopt));
    EXPECT_TRUE(accessibilityElements(*unlabelled).empty());
}

TEST_F(BadgeHostTest, IconFormsSizesGlyphsAndTheOffCentrePlusCrown) {
    struct Row {
        const char* name;
        BadgeIcon::Style style;
        BadgeIcon::Form form;
        VurizIcon glyph;
        CGFloat glyphSide;
        CGPoint glyphOffset;
    };
    // The frame is 20 points in both forms; the glyph is 16 points wide when plain and 12 inside a
    // circle. Only the plus crown in a circle is moved off centre, slightly up and to the left.
    const Row rows[] = {
        {"premium_plain", BadgeIcon::Style::premium, BadgeIcon::Form::plain, VurizIcon::crownFill, 16, {0, 0}},
        {"premium_circle", BadgeIcon::Style::premium, BadgeIcon::Form::circle, VurizIcon::crownFill, 12, {0, 0}},
        {"plus_plain", BadgeIcon::Style::premiumPlus, BadgeIcon::Form::plain, VurizIcon::crownPlusFill, 16, {0, 0}},
        {"plus_circle",
         BadgeIcon::Style::premiumPlus,
         BadgeIcon::Form::circle,
         VurizIcon::crownPlusFill,
         12,
         {-0.4992, -0.75}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto h = host(BadgeIcon(r.style, r.form, std::nullopt));
        const ViewRef icon = *h->root().find<BadgeIcon>();
        EXPECT_EQ(icon.frame()->size, CGSize(20, 20));
        const ViewRef glyph = *icon.find("Image");
        EXPECT_EQ(glyph.image()->name, iconName(r.glyph));
        // Index 0 is the frame before the glyph's modifiers are applied, so padding or an outer
        // frame does not count towards its size.
        EXPECT_NEAR(glyph.frame(0)->width(), r.glyphSide, 1e-9);
        const auto* offset = glyph.modifier<OffsetModifier>();
        // A glyph without an offset modifier counts as offset zero, so centred rows pass whether
        // or not a zero offset is applied.
        EXPECT_NEAR(offset ? offset->x : 0, r.glyphOffset.x, 1e-9);
        EXPECT_NEAR(offset ? offset->y : 0, r.glyphOffset.y, 1e-9);
        // Round icons stand on the bordered artwork; plain ones show the gradient through the glyph.
        const auto surface = icon.find<BadgeSurface>();
        // A round icon has the bordered surface in both tiers, unlike the premium text badge,
        // whose surface has no border.
        EXPECT_EQ(surface.has_value(), r.form == BadgeIcon::Form::circle);
        if (surface) {
            EXPECT_TRUE(
                surface->element().nodeAs<DeclarativeUI::detail::ComponentNode<BadgeSurface>>()->component.hasBorder);
        }
    }
}

TEST_F(BadgeHostTest, EachShadowLayerIsAnEvenOddRingBlurredToHalfItsBlurAndShifted) {
    auto h = host(View(BadgeSurface{BadgeArtwork::premiumPlus, true}).frame(60, 20));
    const auto masks = h->root().findAll("BadgeShadowMask");
    const auto layers = innerShadow(BadgeArtwork::premiumPlus).layers();
    // Masks and layers are matched by index below, so the counts must agree before the loop
    // starts.
    ASSERT_EQ(masks.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        const ViewRef mask = masks[i];
        // The token's layers in order: y 2 blur 4; y −1 blur 4; blur 2.
        EXPECT_NEAR(mask.modifier<BlurModifier>()->radius, layers[i].blur * 0.5, 1e-9);
        EXPECT_NEAR(mask.modifier<OffsetModifier>()->y, layers[i].y, 1e-9);
    }
    // The loop compares the view only with the token itself; these fixed values also catch a
    // change in the token or in the order of its layers.
    EXPECT_DOUBLE_EQ(layers[0].y, 2);
    EXPECT_DOUBLE_EQ(layers[1].y, -1);
}

TEST(BadgeShadowMask, TheRingRunsFromTheGrownRectangleToTheCapsule) {
    const CGRect rect(0, 0, 60, 20);
    const CGPath path = detail::BadgeShadowMask(7).path(rect);
    // The outer rectangle grows by 7 on every side: the origin moves to -7, the width becomes 60 +
    // 14 = 74 and the height 20 + 14 = 34.
    EXPECT_EQ(path.boundingBox(), CGRect(-7, -7, 74, 34));
    std::size_t subpaths = 0;
    // Each subpath begins with one move, and the comparison adds 1 or 0. Two subpaths are needed
    // for the even-odd rule to leave the capsule empty and fill only the ring around it.
    for (const auto& e : path.elements()) subpaths += e.type == CoreGraphics::CGPathElementType::moveToPoint;
    EXPECT_EQ(subpaths, 2u);
    EXPECT_EQ(BadgeSurface{BadgeArtwork::premium}.artwork, BadgeArtwork::premium);
}

TEST(BadgeArtwork, TokensAndGlyphsPerTier) {
    EXPECT_EQ(roundIconGlyph(BadgeArtwork::premium), VurizIcon::crownFill);
    EXPECT_EQ(badgeGlyph(BadgeArtwork::premium), VurizIcon::crownFill);
    EXPECT_EQ(roundIconGlyph(BadgeArtwork::premiumPlus), VurizIcon::crownPlusFill);
    // The tiers share a crown glyph rule only for premium: in premium plus the text badge shows
    // the diamond while the round icon shows the crown with a plus.
    EXPECT_EQ(badgeGlyph(BadgeArtwork::premiumPlus), VurizIcon::diamondFillSparkle);
    const auto premiumGlow = innerShadow(BadgeArtwork::premium);
    EXPECT_EQ(premiumGlow.layers().size(), 3u);
    for (const auto& layer : premiumGlow.layers()) EXPECT_TRUE(layer.inset);
}

TEST_F(BadgeHostTest, BetaTagUpperCasesItsTextAndIsPaddedEightByFour) {
    auto h = host(BetaTagView{});
    const ViewRef text = *h->root().findText("BETA");
    EXPECT_EQ(text.environment().font->size(), 13);
    EXPECT_EQ(text.environment().fontWeight, Font::Weight::heavy);
    const CGRect tag = *h->root().find<BetaTagView>()->frame();
    // The padding counts twice on each axis: 4 above and below add 8 to the height, and 8 on
    // either side add 16 to the width. Index 0 gives the text's frame without that padding.
    EXPECT_NEAR(tag.height() - text.frame(0)->height(), 8, 1e-9);
    EXPECT_NEAR(tag.width() - text.frame(0)->width(), 16, 1e-9);
    EXPECT_EQ(localeIndependentUppercased("straße i"), "STRASSE I");
}

}  // namespace
}  // namespace VurizUI
