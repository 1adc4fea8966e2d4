/*
 * Checks that fonts keep the attributes they were made with, and that metrics follow from the
 * point size. Text styles are compared with a table of default sizes and weights; system fonts are
 * built directly and read back.
 */
#include "UIKit/UIFont.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace UIKit;
using Style = UIFont::TextStyle;

TEST(UIFont, TextStylesUseTheDefaultSizes) {
    struct Case {
        const char* name;
        Style style;
        double size;
        UIFont::Weight weight;
    };
    const Case cases[] = {
        {"largeTitle", Style::largeTitle, 34, UIFont::Weight::regular},
        {"title1", Style::title1, 28, UIFont::Weight::regular},
        {"title2", Style::title2, 22, UIFont::Weight::regular},
        {"title3", Style::title3, 20, UIFont::Weight::regular},
        {"headline", Style::headline, 17, UIFont::Weight::semibold},
        {"subheadline", Style::subheadline, 15, UIFont::Weight::regular},
        {"body", Style::body, 17, UIFont::Weight::regular},
        {"callout", Style::callout, 16, UIFont::Weight::regular},
        {"footnote", Style::footnote, 13, UIFont::Weight::regular},
        {"caption1", Style::caption1, 12, UIFont::Weight::regular},
        {"caption2", Style::caption2, 11, UIFont::Weight::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIFont font = UIFont::preferredFont(c.style);
        EXPECT_EQ(font.pointSize(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.design(), UIFont::Design::standard);
        EXPECT_EQ(font.textStyle(), c.style);
    }
}

TEST(UIFont, SystemFontKeepsSizeWeightAndDesign) {
    const UIFont font = UIFont::systemFont(13, UIFont::Weight::semibold, UIFont::Design::rounded);
    EXPECT_EQ(font.pointSize(), 13);
    EXPECT_EQ(font.weight(), UIFont::Weight::semibold);
    EXPECT_EQ(font.design(), UIFont::Design::rounded);
    EXPECT_FALSE(font.textStyle().has_value());
    // Equality covers the design, so changing it afterwards gives the same font as asking for it
    // at once.
    EXPECT_EQ(font, UIFont::systemFont(13, UIFont::Weight::semibold).withDesign(UIFont::Design::rounded));
    EXPECT_NE(font, UIFont::systemFont(13, UIFont::Weight::semibold));
    // A negative size is stored unchanged, not clamped or replaced by a default.
    EXPECT_EQ(UIFont::systemFont(-2).pointSize(), -2);
    // A font resized by hand no longer counts as the body style, so its text style is dropped.
    EXPECT_EQ(UIFont::preferredFont(Style::body).withSize(20).textStyle(), std::nullopt);
    EXPECT_EQ(UIFont::boldSystemFont(9).weight(), UIFont::Weight::bold);
    EXPECT_EQ(UIFont::rawValue(UIFont::Weight::semibold), 0.3);
}

TEST(UIFont, MetricsScaleWithTheSize) {
    const UIFont font = UIFont::systemFont(17);
    EXPECT_NEAR(font.lineHeight(), 20.57, 0.01);
    // The descender is negative, so subtracting it adds the depth below the baseline to the
    // ascender, and the two make up the line height.
    EXPECT_NEAR(font.ascender() - font.descender(), font.lineHeight(), 1e-12);
    EXPECT_LT(font.descender(), 0);
    // Line height is proportional to size: about 1.21 × 17 = 20.57, and twice that at 34.
    EXPECT_NEAR(UIFont::systemFont(34).lineHeight(), 2 * font.lineHeight(), 1e-12);
    EXPECT_EQ(UIFont::systemFont(10, UIFont::Weight::regular, UIFont::Design::serif).familyName(), "Noto Serif");
    EXPECT_EQ(font.familyName(), "Inter");
    std::ostringstream os;
    os << font;
    EXPECT_EQ(os.str(), "UIFont(17pt regular default)");
}
