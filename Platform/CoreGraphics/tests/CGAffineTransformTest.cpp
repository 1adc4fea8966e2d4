/*
 * Checks affine transforms by applying them to known points and rectangles and comparing the
 * results. Composition order is the thread: each expected value depends on which step reaches the
 * point first. Trigonometric results are compared within 1e-9, while integer-valued rectangles are
 * compared exactly.
 */
#include "CoreGraphics/CGAffineTransform.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/ExpectNear.h"

using namespace CoreGraphics;
using CoreGraphics::testing::expectNear;

TEST(CGAffineTransform, BasicTransformsMapPoints) {
    expectNear(apply(CGPoint{1, 2}, CGAffineTransform::identity()), {1, 2});
    expectNear(apply(CGPoint{1, 2}, CGAffineTransform::translation(10, -1)), {11, 1});
    expectNear(apply(CGPoint{1, 2}, CGAffineTransform::scale(2, 3)), {2, 6});
    expectNear(apply(CGPoint{1, 0}, CGAffineTransform::rotation(std::numbers::pi / 2)), {0, 1});
}

TEST(CGAffineTransform, ConcatenationAppliesLeftFirst) {
    const auto t = CGAffineTransform::translation(10, 0).concatenating(CGAffineTransform::scale(2, 2));
    expectNear(apply(CGPoint{1, 1}, t), {22, 2});
    // Member builders put their step before the existing transform.
    const auto u = CGAffineTransform::scale(2, 2).translatedBy(10, 0);
    expectNear(apply(CGPoint{1, 1}, u), {22, 2});
    // The half turn runs first, taking (1, 0) to (-1, 0); the shift by 5 then gives (4, 5).
    const auto r = CGAffineTransform::translation(5, 5).rotatedBy(std::numbers::pi);
    expectNear(apply(CGPoint{1, 0}, r), {4, 5});
}

TEST(CGAffineTransform, InvertedUndoesAndSingularStays) {
    const auto t = CGAffineTransform::rotation(0.3).scaledBy(2, 5).translatedBy(-3, 7);
    const auto back = t.concatenating(t.inverted());
    expectNear(apply(CGPoint{4, -9}, back), {4, -9});
    const auto singular = CGAffineTransform::scale(0, 1);
    // Scaling x by 0 makes the determinant 0, so no inverse exists and the call hands back its
    // input unchanged; callers get no separate failure signal.
    EXPECT_EQ(singular.inverted(), singular);
    EXPECT_TRUE(CGAffineTransform::identity().isIdentity());
}

TEST(CGAffineTransform, RectMapsToBoundingBox) {
    const CGRect r{0, 0, 2, 1};
    // The corners land on x = -1 or 0 and y = 0 or 2, so width and height swap.
    const CGRect rotated = apply(r, CGAffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_NEAR(rotated.minX(), -1, 1e-9);
    EXPECT_NEAR(rotated.maxX(), 0, 1e-9);
    EXPECT_NEAR(rotated.minY(), 0, 1e-9);
    EXPECT_NEAR(rotated.maxY(), 2, 1e-9);
    EXPECT_EQ(apply(r, CGAffineTransform::translation(1, 1).scaledBy(2, 2)), (CGRect{1, 1, 4, 2}));
    EXPECT_TRUE(apply(CGRect::null(), CGAffineTransform::scale(2, 2)).isNull());
}
