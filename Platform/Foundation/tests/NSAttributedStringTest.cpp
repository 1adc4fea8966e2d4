/*
 * Checks text whose attributes cover ranges counted in UTF-16 units: setting them, looking them up
 * by type, splitting the text into runs, and replacing parts of it. Ranges outside the text must
 * end the process.
 */
#include "Foundation/NSAttributedString.h"

#include <gtest/gtest.h>

using Foundation::NSAttributedString;
using Foundation::NSMutableAttributedString;
using Foundation::NSRange;

namespace {

const std::string kBold(Foundation::NSAttributedStringKey::font);

}  // namespace

TEST(NSAttributedString, AddsAttributesOverUtf16Ranges) {
    // The emoji takes two UTF-16 units and the rest twelve, which makes 14. So "world" starts at
    // 9, not at 8 as a count of characters would give.
    NSMutableAttributedString text("\U0001F600 hello world");
    EXPECT_EQ(text.length(), 14u);
    text.addAttribute(kBold, std::string("bold"), {9, 5});
    NSRange effective;
    EXPECT_EQ(text.attribute<std::string>(kBold, 8), nullptr);
    ASSERT_NE(text.attribute<std::string>(kBold, 9), nullptr);
    EXPECT_EQ(*text.attribute<std::string>(kBold, 13), "bold");
    text.attributes(10, &effective);
    EXPECT_EQ(effective, (NSRange{9, 5}));
    // The value is a string, so asking for an int at the same place finds nothing.
    EXPECT_EQ(text.attribute<int>(kBold, 9), nullptr);
    EXPECT_EQ(text.runs().size(), 2u);
}

TEST(NSAttributedString, ReplacesCharactersWithAttributedText) {
    NSMutableAttributedString text("a <b>x</b> c");
    // The range covers the eight units of "<b>x</b>", and the one unit replacing them brings its
    // own attribute. The text after it moves from 10 to 3.
    text.replaceCharacters({2, 8}, NSAttributedString("x", {{kBold, 1}}));
    EXPECT_EQ(text.string(), "a x c");
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].range, (NSRange{0, 2}));
    EXPECT_TRUE(runs[0].attributes.empty());
    EXPECT_EQ(runs[1].range, (NSRange{2, 1}));
    EXPECT_EQ(*text.attribute<int>(kBold, 2), 1);
    EXPECT_EQ(runs[2].range, (NSRange{3, 2}));

    text.replaceCharacters({0, 0}, NSAttributedString(""));
    EXPECT_EQ(text.string(), "a x c");
    text.replaceCharacters({0, 5}, NSAttributedString(""));
    EXPECT_EQ(text.length(), 0u);
    EXPECT_TRUE(text.runs().empty());
}

TEST(NSAttributedStringDeathTest, RangeOutsideTheTextStops) {
    NSMutableAttributedString text("abc");
    // The range ends at 4 in a text of length 3. Below, index 3 is refused too, as it equals the
    // length.
    EXPECT_DEATH(text.addAttribute(kBold, 1, {2, 2}), "NSAttributedString range out of bounds");
    EXPECT_DEATH(text.attributes(3), "NSAttributedString index out of bounds");
}
