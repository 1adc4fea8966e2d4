/*
 * Checks which components the ColorExt helpers resolve to in the light and dark schemes, for
 * parsed hex text, light and dark pairs and a palette entry.
 */
#include "VurizUI/ColorExt.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Environment.h"
#include "VurizUI/UIColorExt.h"

using namespace VurizUI;
using DeclarativeUI::Color;
using DeclarativeUI::ColorScheme;

TEST(ColorExt, HexWrapsTheUIKitParser) {
    EXPECT_EQ(ColorExt::hex("#1C49FF", 0.5).resolve(ColorScheme::light),
              (Color::Resolved{0x1C / 255.0, 0x49 / 255.0, 1, 0.5}));
    // Text that cannot be parsed gives opaque white instead of an error.
    EXPECT_EQ(ColorExt::hex("zz").resolve(ColorScheme::dark), (Color::Resolved{1, 1, 1, 1}));
}

TEST(ColorExt, DynamicPicksBySchemeAndKeepsOpacity) {
    const Color c = ColorExt::dynamic(Color(1, 0, 0), Color(0, 0, 1).opacity(0.5));
    EXPECT_TRUE(c.isAdaptive());
    EXPECT_EQ(c.resolve(ColorScheme::light), (Color::Resolved{1, 0, 0, 1}));
    EXPECT_EQ(c.resolve(ColorScheme::dark), (Color::Resolved{0, 0, 1, 0.5}));
    // Pairs built separately differ even when both halves are equal, so do not compare them to
    // detect a change.
    EXPECT_FALSE(ColorExt::lightDark(Color(1, 0, 0), Color(0, 0, 1)) ==
                 ColorExt::lightDark(Color(1, 0, 0), Color(0, 0, 1)));
}

TEST(ColorExt, PaletteColorEntry) {
    // Equal addresses show that repeated calls return the same object.
    EXPECT_EQ(&ColorExt::palette539AFB(), &ColorExt::palette539AFB());
    EXPECT_EQ(ColorExt::palette539AFB().resolve(ColorScheme::light),
              (Color::Resolved{0x53 / 255.0, 0x9A / 255.0, 0xFB / 255.0, 1}));
    EXPECT_EQ(UIColorExt::hexDescription(ColorExt::palette539AFB().uiColor()), "#539AFB, 1.00");
}
