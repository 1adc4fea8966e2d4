/*
 * Pins down the colour helpers: parsing text and integers into colours, pairing and mixing
 * colours, describing a colour as text and filling an image with it. Most checks go through a
 * colour's red, green, blue and alpha and compare them exactly, so even a small change in the
 * arithmetic shows. Text that cannot be parsed gives white instead of an error. Two tests depend
 * on ambient state, the current trait collection and the current image context, and each confines
 * it to its own body.
 */
#include "VurizUI/UIColorExt.h"

#include <gtest/gtest.h>

#include <limits>

#include "UIKit/UIGraphics.h"
#include <string>
#include "support/HostFixture.hpp"

using namespace VurizUI;
using UIKit::UIColor;
using RGBA = UIColor::RGBA;

namespace {
using VurizUI::Testing::kDarkTraits;
using VurizUI::Testing::kLightTraits;

// Builds an expected value from channel bytes, with alpha already a fraction. Equality is exact,
// so the channels are divided by 255.0 in floating point rather than written as rounded decimals.
RGBA bytes(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

}  // namespace

TEST(UIColorExt, HexParsesTheKitsColourTexts) {
    struct Case {
        const char* name;
        const char* text;
        RGBA expected;
    };
    // Refused text still keeps the alpha the caller passed, so the fallback is half-transparent
    // white here.
    const RGBA white{1, 1, 1, 0.5};
    // The text is read as one signed 64-bit hexadecimal number and its low 24 bits are the colour.
    // "F0A" is therefore 0x000F0A, not a three-digit shorthand. Negative values wrap: -1C49FF is
    // 0x1000000 - 0x1C49FF = 0xE3B601. Hash signs are dropped wherever they stand, but blanks, a
    // second sign or a 0x prefix make the text invalid, as does a value one past either 64-bit
    // limit.
    const Case cases[] = {
        {"leading_hash", "#8B61FD", bytes(0x8B, 0x61, 0xFD, 0.5)},
        {"no_hash", "8B61FD", bytes(0x8B, 0x61, 0xFD, 0.5)},
        {"hash_inside", "8B#61F#D#", bytes(0x8B, 0x61, 0xFD, 0.5)},
        {"lower_case", "8b61fd", bytes(0x8B, 0x61, 0xFD, 0.5)},
        {"plus_sign", "+1C49FF", bytes(0x1C, 0x49, 0xFF, 0.5)},
        {"short_is_a_number", "F0A", bytes(0x00, 0x0F, 0x0A, 0.5)},
        {"eight_digits_keep_last_six", "80FF0000", bytes(0xFF, 0x00, 0x00, 0.5)},
        {"leading_zeros", "00000000000000000000001C49FF", bytes(0x1C, 0x49, 0xFF, 0.5)},
        {"int64_max", "7FFFFFFFFF1C49FF", bytes(0x1C, 0x49, 0xFF, 0.5)},
        {"int64_min", "-8000000000000000", bytes(0, 0, 0, 0.5)},
        {"minus_one", "-1", bytes(0xFF, 0xFF, 0xFF, 0.5)},
        {"minus_value", "-1C49FF", bytes(0xE3, 0xB6, 0x01, 0.5)},
        {"empty", "", white},
        {"only_hash", "#", white},
        {"blank", " ", white},
        {"trailing_blank", "1C49FF ", white},
        {"lone_plus", "+", white},
        {"lone_minus", "-", white},
        {"two_signs", "+-1", white},
        {"hex_prefix", "0x1C49FF", white},
        {"non_hex", "1C49FG", white},
        {"above_int64_max", "8000000000000000", white},
        {"below_int64_min", "-8000000000000001", white},
        {"far_above", "1000000000000000000", white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIColorExt::hex(c.text, 0.5).rgba(), c.expected);
    }
    // Alpha defaults to 1, and the leading 80 is discarded, not taken as alpha.
    EXPECT_EQ(UIColorExt::hex("80FF0000").rgba(), bytes(0xFF, 0, 0, 1));
}

TEST(UIColorExt, ArgbHexReadsAlphaFromTheText) {
    struct Case {
        const char* name;
        const char* text;
        RGBA expected;
    };
    // There is no alpha argument here, so the fallback is opaque.
    const RGBA white{1, 1, 1, 1};
    // Stricter than the six-digit parser: one leading hash is accepted but not two, and the value
    // must fit 32 bits, so leading zeros pass while 180FF0000 is refused. The top byte is alpha,
    // 0x80 giving 128 / 255, so six digits leave it at 0 and the colour is fully transparent. "-0"
    // is still zero and is accepted, -1 is not.
    const Case cases[] = {
        {"argb", "80FF0000", bytes(0xFF, 0, 0, 128 / 255.0)},
        {"with_hash", "#80FF0000", bytes(0xFF, 0, 0, 128 / 255.0)},
        {"six_digits_are_transparent", "FF0000", bytes(0xFF, 0, 0, 0)},
        {"plus_sign", "+80FF0000", bytes(0xFF, 0, 0, 128 / 255.0)},
        {"leading_zeros", "0080FF0000", bytes(0xFF, 0, 0, 128 / 255.0)},
        {"lower_case", "ff00ff00", bytes(0, 0xFF, 0, 1)},
        {"minus_zero", "-0", bytes(0, 0, 0, 0)},
        {"minus_one", "-1", white},
        {"two_hashes", "##80FF0000", white},
        {"nine_digits", "180FF0000", white},
        {"empty", "", white},
        {"only_hash", "#", white},
        {"blank", "80FF 0000", white},
        {"lone_plus", "+", white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIColorExt::argbHex(c.text).rgba(), c.expected);
    }
}

TEST(UIColorExt, IntegerInitialisers) {
    EXPECT_EQ(UIColorExt::rgb(0x1C49FF, 0.7), UIColorExt::hex("1C49FF", 0.7));
    // Bits above the low 24 are ignored: the 7F does not become the alpha.
    EXPECT_EQ(UIColorExt::rgb(0x7F1C49FF).rgba(), bytes(0x1C, 0x49, 0xFF, 1));
    // Channels outside 0 to 255 are not clamped.
    EXPECT_EQ(UIColorExt::red255(300, -1, 0, 0.5).rgba(), (RGBA{300 / 255.0, -1 / 255.0, 0, 0.5}));
}

TEST(UIColorExt, LightDarkAndResolution) {
    const UIColor light = UIColorExt::hex("FFFFFF"), dark = UIColorExt::hex("000000");
    const UIColor c = UIColorExt::lightDark(light, dark);
    EXPECT_TRUE(UIColorExt::resolvedLight(c).isIdentical(light));
    EXPECT_TRUE(UIColorExt::resolvedDark(c).isIdentical(dark));
    // A trait collection that names no style resolves to the light colour.
    EXPECT_TRUE(c.resolvedColor(UIKit::UITraitCollection{}).isIdentical(light));
    EXPECT_EQ(UIColorExt::withAlpha(light, 0.25).rgba(), (RGBA{1, 1, 1, 0.25}));
}

TEST(UIColorExt, MixingKeepsTheReceiversAlpha) {
    const UIColor black = UIColorExt::hex("000000", 0.4), white = UIColorExt::hex("FFFFFF", 0.9);
    EXPECT_EQ(UIColorExt::mixed(black, white, 0).rgba(), (RGBA{0, 0, 0, 0.4}));
    EXPECT_EQ(UIColorExt::mixed(black, white, 1).rgba(), (RGBA{1, 1, 1, 0.4}));
    EXPECT_EQ(UIColorExt::mixed(black, white, 0.5).rgba(), (RGBA{0.5, 0.5, 0.5, 0.4}));
    // The fraction is not clamped: each channel is a + (b - a) * t, so 0 and 1 at t = 2 give 2.
    // The alpha stays the first colour's 0.4 throughout.
    EXPECT_EQ(UIColorExt::mixed(black, white, 2).rgba(), (RGBA{2, 2, 2, 0.4}));
    EXPECT_EQ(UIColorExt::mixedWithWhite(UIColor(0, 0.5, 1, 1), 0.5).rgba(), (RGBA{0.5, 0.75, 1, 1}));
    // Adaptive colours are read in the current trait collection; the result is fixed.
    const UIColor adaptive = UIColorExt::lightDark(UIColor(0, 0, 0, 1), UIColor(1, 1, 1, 1));
    // In dark mode the adaptive colour is white, and halfway to black is 0.5. Had the light value,
    // black, been read, the result would be 0.
    kDarkTraits.performAsCurrent([&] {
        const UIColor m = UIColorExt::mixed(adaptive, UIColor(0, 0, 0, 1), 0.5);
        EXPECT_FALSE(m.isDynamic());
        EXPECT_EQ(m.rgba(), (RGBA{0.5, 0.5, 0.5, 1}));
    });
}

TEST(UIColorExt, HexDescriptionTruncates) {
    struct Case {
        const char* name;
        UIColor color;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Channels are cut, not rounded: 0.286 * 255 = 72.93 gives 72, which is 48 in hexadecimal.
    // Alpha is rounded to two places, and 0.125, an exact tie, goes to the even digit, 0.12.
    // Values beyond 0 to 1 are clamped and a channel that is not a number prints as 00.
    const Case cases[] = {
        {"six_digits", UIColorExt::hex("1C49FF"), "#1C49FF, 1.00"},
        {"truncated", UIColor(0.286, 0, 0, 0.5), "#480000, 0.50"},
        {"alpha_rounds", UIColor(0, 0, 0, 0.125), "#000000, 0.12"},
        {"clamped", UIColor(1.5, -0.2, nan, 1), "#FF0000, 1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIColorExt::hexDescription(c.color), c.expected);
    }
}

TEST(UIColorExt, ImageIsFilledWithTheColour) {
    // A single number is the height, and the width is then one point.
    const UIKit::UIImage image = UIColorExt::image(UIColorExt::hex("1C49FF"), 3);
    EXPECT_EQ(image.size(), (CoreGraphics::CGSize{1, 3}));
    // Fatal, because the loop dereferences the pixels.
    ASSERT_NE(image.pixels(), nullptr);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(image.pixels()->colorAt(0, y), (UIKit::UIImagePixels::RGBA8{0x1C, 0x49, 0xFF, 255}));
    }
    EXPECT_EQ(UIColorExt::image(UIColor(1, 0, 0, 1), CoreGraphics::CGSize{4, 2}).size(), (CoreGraphics::CGSize{4, 2}));
    EXPECT_TRUE(UIColorExt::image(UIColor(1, 0, 0, 1), 0).isEmpty());
}

// A zero height must return before or without disturbing the context stack. Ending a context it
// had not begun would pop the caller's, and drawing would colour the caller's pixels.
TEST(UIColorExt, EmptyImageLeavesTheCallersContextAlone) {
    UIKit::UIGraphicsBeginImageContext({2, 2});
    CoreGraphics::CGContext* outer = UIKit::UIGraphicsGetCurrentContext();
    EXPECT_TRUE(UIColorExt::image(UIColor(1, 0, 0, 1), 0).isEmpty());
    EXPECT_EQ(UIKit::UIGraphicsGetCurrentContext(), outer);
    EXPECT_EQ(UIKit::UIGraphicsGetImageFromCurrentImageContext()->pixels()->colorAt(0, 0),
              UIKit::UIImagePixels::RGBA8{});
    // Ends the context begun above, so that it does not stay current for later tests.
    UIKit::UIGraphicsEndImageContext();
}
