/*
 * Checks how text styles turn into what is drawn: font weights and designs converted to UIKit
 * fonts, foreground roles resolved to light and dark colours, and the laid-out size of a styled
 * text with and without its background. The font and colour tests compare plain values, while the
 * last one lays views out in a host with fixed metrics, so that the expected widths can be worked
 * out by hand.
 */
#include "VurizUI/Text/TextStyle.h"

#include <gtest/gtest.h>

#include <functional>

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/ViewHost.h"
#include "VurizUI/Text/UIFontExt.h"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using TextExt::ForegroundColor;
using W = DeclarativeUI::Font::Weight;
using U = UIKit::UIFont::Weight;

// Because unknown values fall back to regular, a weight dropped from the mapping would not fail
// loudly; it would come out as regular, and this table catches that.
TEST(UIFontExtWeight, MapsEveryNamedWeightToItsNamesake) {
    const std::pair<W, U> cases[] = {{W::ultraLight, U::ultraLight},
                                     {W::thin, U::thin},
                                     {W::light, U::light},
                                     {W::regular, U::regular},
                                     {W::medium, U::medium},
                                     {W::semibold, U::semibold},
                                     {W::bold, U::bold},
                                     {W::heavy, U::heavy},
                                     {W::black, U::black}};
    for (const auto& [from, to] : cases) EXPECT_EQ(UIFontExt::weight(from), to);
    // A value outside the nine names falls back to regular.
    EXPECT_EQ(UIFontExt::weight(static_cast<W>(42)), U::regular);
}

TEST(UIFontExtWeight, BoldRoundedStyleKeepsItsDesignAndDefaultDesignStaysPlain) {
    using VurizDesignTokens::VurizTextStyle;
    const auto rounded = UIFontExt::textStyle(VurizTextStyle(15, W::bold, DeclarativeUI::Font::Design::rounded));
    EXPECT_EQ(rounded.design(), UIKit::UIFont::Design::rounded);
    EXPECT_EQ(rounded.pointSize(), 15);
    // Comparing the whole font, not just its design, shows that the standard design adds nothing
    // to the plain bold system font.
    EXPECT_EQ(UIFontExt::textStyle(VurizTextStyle(15, W::bold, DeclarativeUI::Font::Design::standard)),
              UIKit::UIFont::boldSystemFont(15));
}

TEST(TextForegroundColor, RolesResolveToTheirTokens) {
    struct Case {
        const char* name;
        ForegroundColor color;
        const char* light;
        const char* dark;
    };
    // The three roles change with the appearance, as primary does from near-black to white, while
    // a custom colour stays the same in both.
    const Case cases[] = {{"primary", ForegroundColor::primary(), "090A0B", "FFFFFF"},
                          {"secondary", ForegroundColor::secondary(), "363C4A", "D1D8E4"},
                          {"tertiary", ForegroundColor::tertiary(), "626E82", "B5C0D1"},
                          {"custom", ForegroundColor::custom(Color(1, 0, 0)), "FF0000", "FF0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Testing::lightHex(c.color.color()), c.light);
        EXPECT_EQ(Testing::darkHex(c.color.color()), c.dark);
    }
}

TEST(TextForegroundColor, EqualityAndHashTellCustomColoursFromRoles) {
    const std::hash<ForegroundColor> hash;
    EXPECT_EQ(ForegroundColor::custom(Color(0.2, 0.4, 0.6)), ForegroundColor::custom(Color(0.2, 0.4, 0.6)));
    // Equal values must hash alike, or a lookup in a hashed container would miss a colour that is
    // there.
    EXPECT_EQ(hash(ForegroundColor::custom(Color(0.2, 0.4, 0.6))), hash(ForegroundColor::custom(Color(0.2, 0.4, 0.6))));
    EXPECT_NE(ForegroundColor::custom(Color(0.2, 0.4, 0.6)), ForegroundColor::custom(Color(0.2, 0.4, 0.7)));
    // A custom colour with the primary role's own colour is still not the role.
    EXPECT_NE(ForegroundColor::custom(ForegroundColor::primary().color()), ForegroundColor::primary());
    EXPECT_NE(ForegroundColor::primary(), ForegroundColor::secondary());
    // The roles hash to the fixed numbers 0, 1 and 2, so renumbering them fails here.
    EXPECT_EQ(hash(ForegroundColor::primary()), 0u);
    EXPECT_EQ(hash(ForegroundColor::secondary()), 1u);
    EXPECT_EQ(hash(ForegroundColor::tertiary()), 2u);
}

TEST(TextExtTextStyle, BackgroundPadsTwelveBySixAndIgnoresItsColourWhenOff) {
    using namespace DeclarativeUI;
    const auto style = VurizDesignTokens::VurizTextStyle::regular17();
    const auto sizeOf = [](View view) {
        // The host has no useful size until update has laid the view out, so update comes before
        // size.
        ViewHost host(std::move(view), Testing::fixedMetrics());
        host.update();
        return host.size();
    };
    const CGSize plain = sizeOf(TextExt::textStyle(Text("Hola"), style, ForegroundColor::primary(),
                                                   TextExt::TextBackground::none, Color(1, 0, 0)));
    // With fixed metrics a regular letter is half the point size wide: four letters at 17 points
    // make 34. The red passed along with the switched-off background must not add any padding.
    EXPECT_DOUBLE_EQ(plain.width, 4 * 0.5 * 17);
    const CGSize padded =
        sizeOf(TextExt::textStyle(Text("Hola"), style, ForegroundColor::primary(), TextExt::TextBackground::shown));
    // Twelve points on either side turn 34 into 58, and six above and below add 12 to the height.
    EXPECT_DOUBLE_EQ(padded.width, plain.width + 24);
    EXPECT_DOUBLE_EQ(padded.height, plain.height + 12);
}

}  // namespace
}  // namespace VurizUI
