// The tooltip outline: the outline parser on good and malformed text, the stored outlines, the body
// and tail geometry for centred and corner tails on either edge, and the tail-side text alignment.
#include "VurizUI/Tooltip/TooltipShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "Tooltip/TooltipPathGeometry.hpp"

namespace VurizUI {
namespace {

using CoreGraphics::CGPathElement;
using CoreGraphics::CGPathElementType;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;

// "M1 2", "L3 4", "C1 2 3 4 5 6", "Z": the elements as text, for comparing whole paths.
std::string tooltipOutlineText(const CoreGraphics::CGPath& path) {
    // Elements are joined with single spaces and none leads, so an empty path gives an empty
    // string, which is what the cases for refused or empty text compare against.
    std::string out;
    // As "%g" writes it in the C locale, whatever the process's locale (the test below switches it).
    auto num = [](double v) {
        // Six significant digits in general form take at most about 13 characters, sign and
        // exponent included, so 32 is ample. to_chars writes no terminator, which is why the
        // string is built from the start and the returned end pointer.
        char b[32];
        return std::string(b, std::to_chars(b, b + sizeof b, v, std::chars_format::general, 6).ptr);
    };
    for (const CGPathElement& e : path.elements()) {
        if (!out.empty()) out += ' ';
        switch (e.type) {
            case CGPathElementType::moveToPoint:
                out += "M" + num(e.points[0].x) + "," + num(e.points[0].y);
                break;
            case CGPathElementType::addLineToPoint:
                out += "L" + num(e.points[0].x) + "," + num(e.points[0].y);
                break;
            case CGPathElementType::addCurveToPoint:
                out += "C" + num(e.points[0].x) + "," + num(e.points[0].y) + "," + num(e.points[1].x) + "," +
                       num(e.points[1].y) + "," + num(e.points[2].x) + "," + num(e.points[2].y);
                break;
            // The points are left out on purpose of comparison: no expected text holds a Q, so a
            // quadratic curve in a parsed path makes its case fail.
            case CGPathElementType::addQuadCurveToPoint:
                out += "Q";
                break;
            case CGPathElementType::closeSubpath:
                out += "Z";
                break;
        }
    }
    return out;
}

// The name becomes the suffix of the generated test's name, so it must be unique in the list and
// hold only letters, digits or underscores.
struct TooltipParseCase {
    const char* name;
    const char* outline;
    const char* expected;
};

class TooltipParseTest : public ::testing::TestWithParam<TooltipParseCase> {};

TEST_P(TooltipParseTest, ReadsTheOutline) {
    EXPECT_EQ(tooltipOutlineText(TooltipShape::parseOutline(GetParam().outline)), GetParam().expected);
}

// Numbers are taken in the order the current command needs them, and whatever is missing when a
// letter or the end arrives counts as 0. "M1.2.3" splits at the second point into 1.2 and 0.3. In
// "M1e-5 2" the e ends the move after its x, giving M1,0, and the pair -5 2 that follows is read
// as a line. After Z the last point stays 4,4 instead of returning to the start, so H9 goes to
// 9,4.
INSTANTIATE_TEST_SUITE_P(
    TooltipShape, TooltipParseTest,
    ::testing::ValuesIn(std::vector<TooltipParseCase>{
        {"MoveThenImplicitLine", "M1 2 3 4", "M1,2 L3,4"},
        {"LetterInPlaceOfY", "M10 L20 30", "M10,0 L20,30"},
        {"LowerCaseAddsNothing", "l5 5", ""},
        {"EmptyText", "", ""},
        {"TwoPointsSplitANumber", "M1.2.3", "M1.2,0.3"},
        {"HorizontalAndVerticalFromTheLastPoint", "M1 1H5V7", "M1,1 L5,1 L5,7"},
        {"CloseKeepsTheTrackedPoint", "M1 1L4 1L4 4ZH9", "M1,1 L4,1 L4,4 Z L9,4"},
        {"Curve", "M0 0C1 2 3 4 5 6", "M0,0 C1,2,3,4,5,6"},
        {"MissingArgumentsAtTheEnd", "M0 0C1 2", "M0,0 C1,2,0,0,0,0"},
        {"LoneSignsAndPointsAreZero", "M- .L3 4", "M0,0 L3,4"},
        {"ExponentIsACommandLetter", "M1e-5 2", "M1,0 L-5,2"},
        {"PlusSignsTabsAndNewlinesAreSkipped", "M+1\t2\n+3,4", "M1,2 L3,4"},
        {"NonAsciiIsSkipped", "M1\xC3\xA9 2", "M1,2"},
        {"CommasSeparate", "M1,2,3,4", "M1,2 L3,4"},
        {"HugeNumberIsZero",
         "M1 99999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999",
         "M1,0"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TooltipShape, ParsesTheSameUnderACommaDecimalLocale) {
    // Copied into a string at once, because a later setlocale call may overwrite the text its
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means the locale is not installed and the old one is still in force, so the
    // check below then runs without a comma locale.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(tooltipOutlineText(TooltipShape::parseOutline("M1.5 2.25")), "M1.5,2.25");
    // The locale belongs to the whole process, so it is put back before the skip, which leaves the
    // test body at once.
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!switched) GTEST_SKIP() << "no German locale installed";
}

// Trailing spaces change only the length, so the two halves differ by one character: one past the
// maximum yields an empty path, exactly the maximum is still parsed.
TEST(TooltipShape, RefusesAnOverlongOutline) {
    std::string outline = "M1 2";
    outline.resize(TooltipShape::maximumOutlineLength + 1, ' ');
    EXPECT_TRUE(TooltipShape::parseOutline(outline).isEmpty());
    outline.resize(TooltipShape::maximumOutlineLength);
    EXPECT_FALSE(TooltipShape::parseOutline(outline).isEmpty());
}

std::size_t tooltipCount(const CoreGraphics::CGPath& path, CGPathElementType type) {
    return static_cast<std::size_t>(std::count_if(path.elements().begin(), path.elements().end(),
                                                  [type](const CGPathElement& e) { return e.type == type; }));
}

TEST(TooltipShape, StoredOutlines) {
    const auto& curve = TooltipShape::centerTailCurve();
    // Fatal on a mismatch, since element 6 is indexed below. Twelve of the 13 elements are curves,
    // and the first one supplies the start point.
    ASSERT_EQ(curve.elements().size(), 13u);
    EXPECT_EQ(tooltipCount(curve, CGPathElementType::addCurveToPoint), 12u);
    EXPECT_EQ(curve.elements().front().points[0], (CGPoint{0, 0.00194945}));
    EXPECT_EQ(curve.elements().back().points[2], (CGPoint{56, 0.00294957}));
    // The end of the sixth curve is the tip: halfway along the 56 point width and 13 points deep.
    // The tail geometry below relies on both measures.
    EXPECT_EQ(curve.elements()[6].points[2], (CGPoint{28.0006, 13}));

    const auto& center = TooltipShape::centerTailOutline();
    EXPECT_EQ(center.elements().size(), 16u);
    EXPECT_EQ(center.boundingBoxOfPath().minY(), -3);

    const auto& corner = TooltipShape::cornerTailOutline();
    ASSERT_EQ(corner.elements().size(), 15u);
    // Eight lines, five curves and one close make 14 of the 15 elements, which leaves one for the
    // opening move.
    EXPECT_EQ(tooltipCount(corner, CGPathElementType::addLineToPoint), 8u);
    EXPECT_EQ(tooltipCount(corner, CGPathElementType::addCurveToPoint), 5u);
    EXPECT_EQ(tooltipCount(corner, CGPathElementType::closeSubpath), 1u);
    EXPECT_NEAR(corner.boundingBoxOfPath().maxY(), 32.5, 1e-9);
}

// The lowest (or, with the tail on top, highest) points of an outline, as their x range.
std::pair<double, double> tooltipTipRange(const CoreGraphics::CGPath& path, double edgeY) {
    // Starting from the infinities means that a path with no point on the edge returns an inverted
    // range. Its midpoint is then not a number and the callers' EXPECT_NEAR fails instead of
    // passing by chance.
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& e : path.elements()) {
        // Control points are looked at as well as end points, so a curve that runs flat along the
        // edge widens the range evenly and callers use its middle.
        for (std::size_t i = 0; i < e.pointCount(); ++i) {
            if (std::abs(e.points[i].y - edgeY) < 0.001) {
                lo = std::min(lo, e.points[i].x);
                hi = std::max(hi, e.points[i].x);
            }
        }
    }
    return {lo, hi};
}

struct TooltipOutlineCase {
    const char* name;
    double tailCenterX;
    bool tailOnTop;
    double tipX;  // where the tip touches the rectangle's outer edge
};

// Within 38 points of a side the corner tail is used, and its tip sits 3.5355 in from that side
// wherever the centre was: 37.9 gives 3.5355, while exactly 38 still gives a centred tail with its
// tip at 38. On the right the same distance is taken from the width, 200 - 3.5355 = 196.4645.
TEST(TooltipShape, TailTipsTouchTheOuterEdge) {
    const CGRect rect{0, 0, 200, 60};
    const TooltipOutlineCase cases[] = {
        {"centreBottom", 100, false, 100},
        {"centreTop", 100, true, 100},
        {"leftCorner", 3.5, false, 3.5355},
        {"rightCorner", 196.5, false, 196.4645},
        {"leftCornerTop", 3.5, true, 3.5355},
        {"exactlyThirtyEight", 38, false, 38},
        {"justUnderThirtyEight", 37.9, false, 3.5355},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = TooltipShape(c.tailCenterX, c.tailOnTop).path(rect);
        const auto box = path.boundingBoxOfPath();
        // Body and tail together must span the full height: one of them reaches y = 0 and the
        // other y = 60, whichever way the tail points.
        EXPECT_NEAR(box.minY(), 0, 0.01);
        EXPECT_NEAR(box.maxY(), 60, 0.01);
        const auto [lo, hi] = tooltipTipRange(path, c.tailOnTop ? 0 : 60);
        EXPECT_NEAR((lo + hi) / 2, c.tipX, 0.05);
        // The body fills the rest of the rectangle, 13 points in from the tail's edge.
        EXPECT_TRUE(TooltipGeometry::containsNonZero(path, {100, c.tailOnTop ? 14.0 : 46.0}));
        // With the tail below, the body ends at 60 - 13 = 47, so y = 54 lies in the tail's strip.
        // x = 150 is clear of every tail in the table, as the centred one at 100 covers only 72 to
        // 128.
        EXPECT_FALSE(TooltipGeometry::containsNonZero(path, {150, c.tailOnTop ? 6.0 : 54.0}));
    }
}

// The tail is 56 wide, so centred at 40 it would start at 40 - 28 = 12.
TEST(TooltipShape, CentredTailIsCutAtTheCornerSpan) {
    const auto path = TooltipShape(40, false).path({0, 0, 200, 60});
    // The tail's outline would reach x = 12; it is cut at x = 16, so nothing of it lies left of that.
    EXPECT_FALSE(TooltipGeometry::containsNonZero(path, {13, 46.8}));
    // Without the cut that point lies inside the placed tail.
    EXPECT_TRUE(TooltipGeometry::containsNonZero(TooltipShape::centerTailOutline().transformed({1, 0, 0, 1, 12, 47}),
                                                 {13, 46.8}));
    EXPECT_TRUE(TooltipGeometry::containsNonZero(path, {40, 58}));
    // Narrower than 76 points both corner tests hold: the left corner wins.
    const auto narrow = TooltipShape(37, false).path({0, 0, 60, 40});
    // A right corner tail would have its tip at 60 - 3.5355 = 56.4645, so the expected value tells
    // the two apart.
    const auto [lo, hi] = tooltipTipRange(narrow, 40);
    EXPECT_NEAR((lo + hi) / 2, 3.5355, 0.05);
}

TEST(TooltipShape, TextAlignmentLeansTowardsTheTail) {
    // The shape and its x are mirrored together right to left, so the answer is the same in both directions.
    using DeclarativeUI::LayoutDirection;
    using DeclarativeUI::TextAlignment;
    struct Case {
        double t;
        TextAlignment alignment;
    };
    // The width of 200 is split into thirds at 66.67 and 133.33, and both boundaries count as
    // centre.
    const Case cases[] = {{20, TextAlignment::leading},       {60, TextAlignment::leading},
                          {200.0 / 3, TextAlignment::center}, {100, TextAlignment::center},
                          {400.0 / 3, TextAlignment::center}, {150, TextAlignment::trailing},
                          {170, TextAlignment::trailing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        for (const auto direction : {LayoutDirection::leftToRight, LayoutDirection::rightToLeft}) {
            EXPECT_EQ(TooltipShape::textAlignment(c.t, 200, direction), c.alignment);
        }
    }
}

}  // namespace
}  // namespace VurizUI
