/*
 * Draws into bitmaps in two ways: between begin and end calls, and through a renderer that runs a
 * closure. In both, the context is current while drawing goes on, which is how setFill on a colour
 * reaches it, and none is current afterwards. Sizes without a whole pixel give no context or an
 * empty image.
 */
#include "UIKit/UIGraphics.h"

#include <gtest/gtest.h>

#include "UIKit/UIColor.h"

using namespace UIKit;
using CoreGraphics::CGRect;
using RGBA8 = UIImagePixels::RGBA8;

TEST(UIGraphics, ImageContextFillsAndSnapshots) {
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    UIGraphicsBeginImageContext({1, 3});
    ASSERT_NE(UIGraphicsGetCurrentContext(), nullptr);
    UIColor(1, 0, 0, 1).setFill();
    UIGraphicsGetCurrentContext()->fill(CGRect{0, 0, 1, 3});
    // Must come before the end call, which takes the context away. The snapshot stays readable
    // after that.
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), (CoreGraphics::CGSize{1, 3}));
    EXPECT_EQ(image->scale(), 1);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(image->pixels()->colorAt(0, y), (RGBA8{255, 0, 0, 255}));
}

TEST(UIGraphics, NoWholePixelMeansNoContext) {
    UIGraphicsBeginImageContext({0, 5});
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext().has_value());
    UIGraphicsEndImageContext();  // harmless without a context
    UIColor::white().setFill();   // harmless without a context
    const UIImage empty = UIGraphicsImageRenderer({-1, 4}).image([](UIGraphicsImageRendererContext&) {});
    EXPECT_TRUE(empty.isEmpty());
}

TEST(UIGraphics, RendererDrawsAtItsScale) {
    const UIColor gray = UIColor::systemGray().withAlphaComponent(0.3);
    const UIImage image = UIGraphicsImageRenderer({4, 2}, {.scale = 2}).image([&](UIGraphicsImageRendererContext& c) {
        EXPECT_EQ(UIGraphicsGetCurrentContext(), &c.cgContext());
        gray.setFill();
        c.fill({0, 0, 2, 2});
        CoreGraphics::CGMutablePath path;
        path.addRect({2, 0, 2, 1});
        UIColor(0, 0, 1, 1).setFill();
        c.cgContext().fill(path);
    });
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(image.size(), (CoreGraphics::CGSize{4, 2}));
    // 4 points at scale 2 make 8 pixels.
    EXPECT_EQ(image.pixels()->width, 8);
    const RGBA8 grayPixel = image.pixels()->colorAt(1, 1);
    // 0.3 × 255 is 76.5, hence 77 give or take one. The red is read back with the alpha divided
    // out, which costs some rounding.
    EXPECT_NEAR(grayPixel.alpha, 77, 1);
    EXPECT_NEAR(grayPixel.red, 0x8E, 2);
    // The path covers points 2 to 4 across and 0 to 1 down, so pixels 4 to 7 across and rows 0 and
    // 1. Pixel (6, 0) is inside and (6, 3) is untouched.
    EXPECT_EQ(image.pixels()->colorAt(6, 0), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(image.pixels()->colorAt(6, 3), RGBA8{});
}
