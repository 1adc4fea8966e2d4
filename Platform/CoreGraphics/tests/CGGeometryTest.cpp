/*
 * Pins down rectangle arithmetic and the text form of points, sizes and rectangles. Edges are
 * derived from a standardized rectangle, so negative sizes work in unions and intersections too.
 * Null, meaning no rectangle at all, is kept distinct from merely empty throughout. Sample values
 * are mostly whole numbers, which allows exact equality.
 */
#include "CoreGraphics/CGGeometry.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace CoreGraphics;

TEST(CGRect, EdgesUseTheStandardizedForm) {
    // A negative size extends backwards from the origin: x runs from 10 + (-4) = 6 to 10, y from
    // 20 + (-8) = 12 to 20.
    const CGRect r{10, 20, -4, -8};
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 12);
    EXPECT_EQ(r.midY(), 16);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 8);
    EXPECT_EQ(r.standardized(), (CGRect{6, 12, 4, 8}));
}

TEST(CGRect, InsetAndOffset) {
    const CGRect r{0, 0, 100, 50};
    EXPECT_EQ(r.insetBy(10, 5), (CGRect{10, 5, 80, 40}));
    EXPECT_EQ(r.insetBy(-2, -2), (CGRect{-2, -2, 104, 54}));
    // Insetting by exactly half the width leaves 100 - 2 * 50 = 0, a valid empty rectangle; at 51
    // the width would be -2, and the result is null.
    EXPECT_EQ(r.insetBy(50, 0), (CGRect{50, 0, 0, 50}));
    EXPECT_TRUE(r.insetBy(51, 0).isNull());
    EXPECT_EQ(r.offsetBy(3, -4), (CGRect{3, -4, 100, 50}));
    EXPECT_TRUE(CGRect::null().offsetBy(1, 1).isNull());
}

TEST(CGRect, UnionAndIntersection) {
    struct Case {
        const char* name;
        CGRect a, b, unionRect, intersection;
        bool meets;
    };
    // Touching rectangles are the subtle case: they yield a zero-width, non-null intersection, yet
    // intersects is false. A null operand leaves a union unchanged but makes an intersection null.
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}, true},
        {"disjoint", {0, 0, 10, 10}, {20, 0, 5, 5}, {0, 0, 25, 10}, CGRect::null(), false},
        {"touching", {0, 0, 10, 10}, {10, 0, 5, 10}, {0, 0, 15, 10}, {10, 0, 0, 10}, false},
        {"nested", {0, 0, 10, 10}, {2, 2, 2, 2}, {0, 0, 10, 10}, {2, 2, 2, 2}, true},
        {"negative", {10, 10, -10, -10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}, true},
        {"with_null", {1, 2, 3, 4}, CGRect::null(), {1, 2, 3, 4}, CGRect::null(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
        EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
        const CGRect i = c.a.intersection(c.b);
        if (c.intersection.isNull()) {
            EXPECT_TRUE(i.isNull());
        } else {
            EXPECT_EQ(i, c.intersection);
        }
        EXPECT_EQ(c.a.intersects(c.b), c.meets);
    }
}

TEST(CGRect, ContainsIsHalfOpen) {
    const CGRect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(CGPoint{0, 0}));
    EXPECT_TRUE(r.contains(CGPoint{9.99, 9.99}));
    EXPECT_FALSE(r.contains(CGPoint{10, 5}));
    EXPECT_FALSE(r.contains(CGPoint{5, 10}));
    // Containing a rectangle lets the max edges coincide, unlike containing a point; the next one
    // fails because 1 + 10 = 11 passes the edge at 10.
    EXPECT_TRUE(r.contains(CGRect{0, 0, 10, 10}));
    EXPECT_FALSE(r.contains(CGRect{1, 1, 10, 1}));
    EXPECT_FALSE(CGRect::null().contains(CGPoint{}));
}

TEST(CGRect, EmptyNullInfinite) {
    EXPECT_TRUE(CGRect::zero().isEmpty());
    EXPECT_FALSE(CGRect::zero().isNull());
    EXPECT_TRUE(CGRect::null().isEmpty());
    EXPECT_TRUE(CGRect::infinite().isInfinite());
    EXPECT_TRUE(CGRect::infinite().contains(CGPoint{1e300, -1e300}));
    // Edges round outward: the minimums 0.5 and 0.2 go down to 0, the maximums 1.5 and 1.2 go up
    // to 2.
    EXPECT_EQ((CGRect{0.5, 0.2, 1, 1}).integral(), (CGRect{0, 0, 2, 2}));
}

TEST(CGGeometry, DescriptionsPrintDoubles) {
    EXPECT_EQ(describe(CGPoint{1, 2.5}), "(1.0, 2.5)");
    EXPECT_EQ(describe(CGSize{120, 80}), "(120.0, 80.0)");
    EXPECT_EQ(describe(CGRect{0, -1, 0.1, 3}), "(0.0, -1.0, 0.1, 3.0)");
    EXPECT_EQ(describe(CGPoint{0.00001, 1e16}), "(1e-05, 1e+16)");
    std::ostringstream os;
    os << CGSize{3, 4};
    EXPECT_EQ(os.str(), "(3.0, 4.0)");
}
