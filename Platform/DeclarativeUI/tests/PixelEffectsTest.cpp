/*
 * Checks blur, shadow, brightness, desaturation and blend routines on small in-memory images, with
 * exact pixels where the result can be worked out and limits or sums elsewhere. Pixels are 32-bit
 * values with alpha in the top byte and blue in the lowest, the colours already multiplied by
 * alpha. The effects work in place on the PixelBuffer that Image hands out, so results are read
 * back from the same Image. Variants that work only around the non-clear pixels are held to the
 * output of a whole-image blur.
 */
#include "render/PixelEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace DeclarativeUI::detail {
namespace {

// Owns its pixels in packed rows, at index y * width + x. A buffer points into the vector, so it
// is valid only while the Image lives; a copied Image has pixels of its own.
struct Image {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    PixelBuffer buffer() { return {pixels.data(), width, height, width}; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    unsigned alpha(int x, int y) { return at(x, y) >> 24; }
};

TEST(GaussianBlur, SpreadsAPointAndKeepsItsCoverage) {
    Image image(41, 41);
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x) image.at(x, y) = 0xFF000000u;
    gaussianBlur(image.buffer(), 3, BlurEdges::transparent);
    double total = 0;
    for (auto p : image.pixels) total += p >> 24;
    // Blurring moves coverage about without adding any: 25 opaque pixels sum to 6375, and 5%,
    // about 319, is allowed as error.
    EXPECT_NEAR(total, 25 * 255, 25 * 255 * 0.05);
    EXPECT_LT(image.alpha(20, 20), 255u);
    EXPECT_GT(image.alpha(20, 20), image.alpha(24, 20));
    // The square ends at x = 22, so 25 was clear before. The corner is 18 pixels off in each axis,
    // six sigmas, and must stay clear.
    EXPECT_GT(image.alpha(25, 20), 0u);
    EXPECT_EQ(image.alpha(0, 0), 0u);
    EXPECT_EQ(image.alpha(20, 16), image.alpha(16, 20));  // the same in both axes
}

TEST(GaussianBlur, TheFaintTailOfADiscStaysRound) {
    // A faint disc (4 levels, as one channel of a soft shadow) blurred far beyond its size: the pixels
    // the tail still reaches fill a disc, about π/4 of the box around them, not the box's square; and
    // the tail fades out rather than running on at one level to a hard edge.
    Image image(501, 501);
    for (int y = 0; y < 501; ++y)
        for (int x = 0; x < 501; ++x)
            if ((x - 250) * (x - 250) + (y - 250) * (y - 250) <= 36 * 36) image.at(x, y) = 0x04000000u;
    gaussianBlur(image.buffer(), 60, BlurEdges::transparent);
    // The starting values lie outside the image, so the first inked pixel sets all four limits.
    // With no ink, right - left is -502 and the assertion below ends the test.
    int left = 501, right = -1, top = 501, bottom = -1, ink = 0;
    for (int y = 0; y < 501; ++y) {
        for (int x = 0; x < 501; ++x) {
            if (image.alpha(x, y) == 0) continue;
            ++ink;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The disc itself runs from 214 to 286, a difference of 72, so the tail must reach past it.
    ASSERT_GT(right - left, 72);
    const double fill = static_cast<double>(ink) / ((right - left + 1) * (bottom - top + 1));
    EXPECT_LT(fill, 0.81);
    EXPECT_GT(fill, 0.74);
    EXPECT_LT(right - 250, 50);  // where the blur falls below half a level
}

TEST(GaussianBlur, ExtendedEdgesKeepAnOpaqueImageOpaque) {
    Image image(20, 10, 0xFF336699u);
    // With extended edges a uniform image averages only equal values and must come back exactly;
    // clear surroundings take alpha from the corner instead.
    gaussianBlur(image.buffer(), 4, BlurEdges::extend);
    for (auto p : image.pixels) EXPECT_EQ(p, 0xFF336699u);
    Image faded(20, 10, 0xFF336699u);
    gaussianBlur(faded.buffer(), 4, BlurEdges::transparent);
    EXPECT_LT(faded.alpha(0, 0), 255u);
}

TEST(GaussianBlur, ZeroSigmaChangesNothing) {
    Image image(3, 3);
    image.at(1, 1) = 0xFFFFFFFFu;
    gaussianBlur(image.buffer(), 0, BlurEdges::transparent);
    EXPECT_EQ(image.at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.at(0, 0), 0u);
}

TEST(GaussianBlur, TheOpacityIsAppliedWithOrWithoutABlur) {
    // An opacity layer right around a blur hands its opacity to the blur, so a blur of nothing must
    // still fade the image.
    for (double sigma : {0.0, 0.2, 3.0}) {
        SCOPED_TRACE(sigma);
        // The image is uniform and its edges extend, so the blur alone changes nothing. Each
        // channel is even, so halving is exact: 0xFE gives 0x7F.
        Image image(41, 41, 0xFE804020u);
        gaussianBlur(image.buffer(), sigma, BlurEdges::extend, {.opacity = 0.5});
        EXPECT_EQ(image.at(20, 20), 0x7F402010u);
    }
    Image clear(9, 9);
    clear.at(4, 4) = 0xFCFCFCFCu;
    gaussianBlurInk(clear.buffer(), 0, 0.25);
    EXPECT_EQ(clear.at(4, 4), 0x3F3F3F3Fu);
}

TEST(GaussianBlur, InkBoundsHoldEveryPixelThatIsNotClear) {
    Image image(9, 7);
    EXPECT_TRUE(inkBounds(image.buffer()).empty());
    image.at(2, 5) = 0x01000000u;
    image.at(6, 1) = 0x00000001u;  // no alpha, yet not clear
    const PixelRect ink = inkBounds(image.buffer());
    // The two pixels mark opposite corners: columns 2 to 6 and rows 1 to 5, hence 5 by 5.
    EXPECT_EQ(ink.x, 2);
    EXPECT_EQ(ink.y, 1);
    EXPECT_EQ(ink.width, 5);
    EXPECT_EQ(ink.height, 5);
    // Rows within the bounds so far, then rows that widen them on one side only.
    image.at(4, 3) = 0xFF000000u;
    image.at(0, 4) = 0x10000000u;
    image.at(8, 6) = 0x10000000u;
    const PixelRect wider = inkBounds(image.buffer());
    EXPECT_EQ(wider.x, 0);
    EXPECT_EQ(wider.y, 1);
    EXPECT_EQ(wider.width, 9);
    EXPECT_EQ(wider.height, 6);
}

struct InkBlurCase {
    const char* name;
    double sigma;
    int left, top, right, bottom;  // the content, inclusive
};

// The rectangles lie in an 80 by 80 image, so 79 is the last row or column.
constexpr InkBlurCase kInkBlur[] = {
    {"HalfPixel", 0.5, 30, 30, 34, 33},    {"OnePixel", 1, 20, 40, 21, 41},
    {"Three", 3, 25, 25, 40, 31},          {"Fractional", 7.3, 30, 28, 44, 36},
    {"TouchesTheEdges", 2.5, 0, 0, 7, 79}, {"WiderThanTheImage", 40, 35, 35, 44, 44},
    {"OddSizedPart", 1.7, 13, 9, 21, 26},  {"OneRowNearTheBottom", 2, 5, 77, 70, 77},
};

// Blurring around the content only gives the pixels that blurring the whole image gives.
TEST(GaussianBlur, AroundTheInkEqualsTheWholeImage) {
    for (const auto& c : kInkBlur) {
        SCOPED_TRACE(c.name);
        Image whole(80, 80);
        for (int y = c.top; y <= c.bottom; ++y) {
            for (int x = c.left; x <= c.right; ++x) whole.at(x, y) = (x + y) % 3 ? 0xFF204060u : 0x80102030u;
        }
        // Both copies must be taken before whole is blurred in place.
        Image part = whole, shadow = whole;
        gaussianBlur(whole.buffer(), c.sigma, BlurEdges::transparent);
        const PixelRect region = gaussianBlurInk(part.buffer(), c.sigma);
        EXPECT_EQ(part.pixels, whole.pixels);
        EXPECT_FALSE(region.empty());

        // A coloured shadow, and a black one (whose alpha alone is blurred, a pixel per lane).
        for (const double grey : {0.0, 0.2}) {
            SCOPED_TRACE(grey);
            Image cast = shadow;
            // The shadow has to match, pixel for pixel, colouring by coverage and then blurring
            // the whole image.
            castShadow(cast.buffer(), grey, 2 * grey, 3 * grey, 0.5, c.sigma);
            Image expected(80, 80);
            for (int y = c.top; y <= c.bottom; ++y) {
                for (int x = c.left; x <= c.right; ++x) expected.at(x, y) = (x + y) % 3 ? 0xFF204060u : 0x80102030u;
            }
            fillCoverage(expected.buffer(), grey, 2 * grey, 3 * grey, 0.5);
            gaussianBlur(expected.buffer(), c.sigma, BlurEdges::transparent);
            EXPECT_EQ(cast.pixels, expected.pixels);
        }
        // Nothing outside the returned part.
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool inside =
                    x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height;
                // ASSERT ends the test at the first stray pixel instead of reporting each one.
                if (!inside) ASSERT_EQ(whole.at(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST(GaussianBlur, AClearImageHasNoInkToBlur) {
    Image image(5, 5);
    EXPECT_TRUE(gaussianBlurInk(image.buffer(), 3).empty());
    EXPECT_TRUE(castShadow(image.buffer(), 0, 0, 0, 1, 3).empty());
    EXPECT_EQ(blurReach(0), 0);
}

TEST(PixelEffects, FillCoverageColoursByAlpha) {
    Image image(2, 1);
    image.at(0, 0) = 0xFF123456u;
    image.at(1, 0) = 0x80101010u;
    fillCoverage(image.buffer(), 0, 0, 1, 0.5);
    // 255 × 0.5 is 127.5, rounded up to 0x80. Blue is 1, so it equals the new alpha, and the old
    // colour is dropped.
    EXPECT_EQ(image.at(0, 0), 0x80000080u);
    EXPECT_EQ(image.at(1, 0) >> 24, 0x40u);
    EXPECT_EQ(image.at(1, 0) & 0xFF, 0x40u);
}

TEST(PixelEffects, BrightnessAddsWithinAlpha) {
    Image image(2, 1);
    image.at(0, 0) = 0xFF808080u;
    image.at(1, 0) = 0x80404040u;
    addBrightness(image.buffer(), 0.5);
    // Half of alpha is added to each channel, which may not exceed alpha: 128 + 127.5 is held at
    // 255, while 64 + 64 gives 128, just the second pixel's alpha.
    EXPECT_EQ(image.at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.at(1, 0), 0x80800000u | 0x8080u);
}

TEST(PixelEffects, DesaturateKeepsLuminanceAndAlpha) {
    Image image(1, 1);
    image.at(0, 0) = 0xFFFF0000u;
    desaturate(image.buffer());
    EXPECT_EQ(image.at(0, 0), 0xFF363636u);  // 0.2126 × 255 = 54
}

struct PlusDarkerCase {
    const char* name;
    std::uint32_t source;
    std::uint32_t destination;
    std::uint32_t expected;
};

// Between opaque pixels each channel becomes source + destination - 255: 0xC0 + 0xC0 - 0xFF is
// 0x81. Where one side is clear, the other is kept.
constexpr PlusDarkerCase kPlusDarker[] = {
    {"WhiteLeavesTheDestination", 0xFFFFFFFFu, 0xFF336699u, 0xFF336699u},
    {"BlackGivesBlack", 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u},
    {"HalfGreysSumToBlack", 0xFF808080u, 0xFF7F7F7Fu, 0xFF000000u},
    {"LightGreysDarken", 0xFFC0C0C0u, 0xFFC0C0C0u, 0xFF818181u},
    {"OverClearIsTheSource", 0xFF336699u, 0x00000000u, 0xFF336699u},
    {"ClearSourceChangesNothing", 0x00000000u, 0xFF336699u, 0xFF336699u},
};

TEST(PixelEffects, PlusDarker) {
    for (const auto& c : kPlusDarker) {
        SCOPED_TRACE(c.name);
        Image s(1, 1, c.source), d(1, 1, c.destination);
        compositePlusDarker(s.buffer(), d.buffer());
        EXPECT_EQ(d.at(0, 0), c.expected);
    }
}

}  // namespace
}  // namespace DeclarativeUI::detail
