/*
 * Compares the text-style accessors with the catalogue table and pins down equality, hashing and
 * the font made from a style. Two kinds of sameness are tested: addresses show whether two
 * accessors share one object, while values and hashes show whether styles are interchangeable.
 * Expected fonts are built directly with Font::system from the same three values.
 */
#include "VurizDesignTokens/VurizTextStyle.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/TextStyleTables.h"

using namespace VurizDesignTokens;
using Font = DeclarativeUI::Font;

TEST(VurizTextStyle, CatalogueHas20StylesSpelledByTheirValues) {
    EXPECT_EQ(std::size(catalogue::kTextStyles), 20u);
    for (std::size_t i = 0; i < catalogue::kTextStyleCount; ++i) {
        const auto& spec = catalogue::kTextStyles[i];
        SCOPED_TRACE(std::string(spec.name));
        const VurizTextStyle& style = catalogue::textStyle(i);
        EXPECT_EQ(style.size(), spec.size);
        EXPECT_EQ(style.weight(), spec.weight);
        EXPECT_EQ(style.design(), spec.design);
        // A repeated lookup must return the same object, not a fresh equal one.
        EXPECT_EQ(&catalogue::textStyle(i), &style);
    }
}

TEST(VurizTextStyle, AltTokensAreEqualAndHashAlike) {
    const std::hash<VurizTextStyle> hash;
    const std::pair<const VurizTextStyle*, const VurizTextStyle*> pairs[] = {
        {&VurizTextStyle::semiboldRounded13(), &VurizTextStyle::semiboldRounded13Alt2()},
        {&VurizTextStyle::heavyRounded11(), &VurizTextStyle::heavyRounded11Alt2()},
        {&VurizTextStyle::semiboldRounded11(), &VurizTextStyle::semiboldRounded11Alt2()},
    };
    for (const auto& [a, b] : pairs) {
        // The pointers must differ although the styles are equal, so each alternate token is an
        // object of its own.
        EXPECT_NE(a, b);
        EXPECT_EQ(*a, *b);
        EXPECT_EQ(hash(*a), hash(*b));
    }
}

TEST(VurizTextStyle, EqualityComparesAllThreeFields) {
    const VurizTextStyle style(17, Font::Weight::semibold, Font::Design::standard);
    EXPECT_EQ(style, VurizTextStyle::semibold17());
    EXPECT_NE(style, VurizTextStyle::regular17());
    EXPECT_NE(style, VurizTextStyle(17, Font::Weight::semibold, Font::Design::rounded));
    const std::hash<VurizTextStyle> hash;
    // 0.0 and -0.0 compare equal but differ in their bits. Equal styles must hash alike for
    // unordered containers to find them, so the hash can't depend on the sign of zero.
    const VurizTextStyle plusZero(0.0, Font::Weight::regular, Font::Design::standard);
    const VurizTextStyle minusZero(-0.0, Font::Weight::regular, Font::Design::standard);
    EXPECT_EQ(plusZero, minusZero);
    EXPECT_EQ(hash(plusZero), hash(minusZero));
}

TEST(VurizTextStyle, FontIsTheSystemFontOfTheThreeFields) {
    EXPECT_EQ(VurizTextStyle::regular17().font(), Font::system(17, Font::Weight::regular, Font::Design::standard));
    EXPECT_EQ(VurizTextStyle::semiboldRounded13().font(),
              Font::system(13, Font::Weight::semibold, Font::Design::rounded));
    // A negative size reaches the font unchanged; it is neither clamped nor rejected.
    const VurizTextStyle negative(-4, Font::Weight::heavy, Font::Design::rounded);
    EXPECT_EQ(negative.font().size(), -4);
}
