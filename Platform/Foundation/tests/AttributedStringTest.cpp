/*
 * Exercises conversion between two attributed string types and the way text is split into runs,
 * stretches sharing the same attributes. The first test appends in one type and reads through the
 * other; the second goes the opposite way.
 */
#include "Foundation/AttributedString.h"

#include <gtest/gtest.h>

using Foundation::AttributedString;
using Foundation::NSAttributedString;
using Foundation::NSMutableAttributedString;

TEST(AttributedString, AppendKeepsEachPartsAttributesAndConvertsBothWays) {
    AttributedString text("Hello ", {{"weight", std::string("bold")}});
    text.append(AttributedString("wörld 😀"));
    EXPECT_EQ(text.characters(), "Hello wörld 😀");
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Hello ");
    EXPECT_EQ(std::any_cast<std::string>(runs[0].attributes.at("weight")), "bold");
    EXPECT_EQ(runs[1].text, "wörld 😀");
    EXPECT_TRUE(runs[1].attributes.empty());

    const NSAttributedString& ns = text.nsAttributedString();
    EXPECT_EQ(ns.length(), 14u);  // UTF-16 units: the emoji takes two
    EXPECT_NE(ns.attribute<std::string>("weight", 0), nullptr);
    // The six units of "Hello " are 0 to 5, so unit 6 is the first of the appended part.
    EXPECT_EQ(ns.attribute<std::string>("weight", 6), nullptr);
}

TEST(AttributedString, FromAnNSAttributedStringWithRunsInTheMiddle) {
    NSMutableAttributedString source("a <b>bold</b> word");
    // Location 5, length 4 covers just "bold"; the text on either side stays plain, which makes
    // three runs.
    source.addAttribute("weight", std::string("bold"), {5, 4});
    const AttributedString text(source);
    EXPECT_EQ(text.characters(), "a <b>bold</b> word");
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "bold");
    EXPECT_EQ(AttributedString().characters(), "");
    EXPECT_TRUE(AttributedString().runs().empty());
}
